#include "game/scripts/KVXCode_04.h"

#include "game/scripts/KVXCode_Statics.h"
#include "game/scripts/ScriptSteps.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"

cGame* KVXCode_04::game() { return static_cast<cGame*>(KVXCodeStatics().KVXCode_04_game); }
void KVXCode_04::setGame(cGame* game) { KVXCodeStatics().KVXCode_04_game = game; }

void KVXCode_04::advanceScript(bool end) { ScriptSteps::advanceScriptCopy(game(), end); }

void KVXCode_04::moveObjectColumn(int32_t x, int32_t y) {
    ScriptTrace::Call trace("moveObjectColumn", x, y);
    cGame* g = game();
    auto place = [g](int32_t object, int32_t cx, int32_t row, int32_t limit) {
        g->setGameObjectCell(object, cx, row);
        if (row <= limit) {
            g->setGameObjectOn(object);
        } else {
            g->setGameObjectOff(object);
        }
    };
    constexpr int32_t kRightLimit = 46;
    constexpr int32_t kLeftLimit = 44;
    place(222, x + 3, y, kRightLimit);
    for (int32_t k = 0; k < 15; ++k) place(190 + k, x + 3, y + 1 + k, kRightLimit);
    place(223, x, y - 2, kLeftLimit);
    place(205, x, y - 1, kLeftLimit);
    for (int32_t k = 0; k < 14; ++k) place(206 + k, x, y + k, kLeftLimit);
    place(226, x, y + 16, kRightLimit);
}

// One case per script id, each calling the script's method (script<id>,
// in the file of its stretch named in the header).
int32_t KVXCode_04::runScript() {
    [[maybe_unused]] const ScriptSteps::Run run(game(), true);
    switch (cGameStatics().scriptId) {
        default:
            break;
    }
    // The class's ids (530, 640 to 870) come with the scripts.
    UNBUILT("KVXCode_04 scripts");
    return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
}
