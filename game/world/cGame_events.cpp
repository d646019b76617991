// Level events: the event ring, the commands the events run, and the
// switches of game objects.
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "runtime/Array.h"

namespace {

void switchGameObject(cGame* game, int32_t i, bool on) {
    // The collision grid is rebuilt at the next occupancy update either way.
    game->collisionGridDirty = true;
    if (i < 0 || i >= game->gameObjectCount) return;
    auto* object = Array::elementOr<cGame_GameObject>(game->gameObjects, i);
    if (object == nullptr) return;
    object->isOn = on;
    auto* kind = Array::elementOr<ShortArray>(game->objectKinds, object->kind);
    if (kind != nullptr && kind->m_length > 6 && kind->data()[6] == 1) game->sceneDirty = true;
}

}  // namespace

void cGame::resetEventRing() {
    UNBUILT("cGame::resetEventRing");
}
void cGame::runEventCommands() {
    UNBUILT("cGame::runEventCommands");
}

void cGame::setGameObjectOn(int32_t i) {
    switchGameObject(this, i, true);
}
void cGame::setGameObjectOff(int32_t i) {
    switchGameObject(this, i, false);
}
