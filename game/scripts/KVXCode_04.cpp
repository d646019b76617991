#include "game/scripts/KVXCode_04.h"

#include "game/scripts/KVXCode_Statics.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/Unbuilt.h"

cGame* KVXCode_04::game() { return static_cast<cGame*>(KVXCodeStatics().KVXCode_04_game); }
void KVXCode_04::setGame(cGame* game) { KVXCodeStatics().KVXCode_04_game = game; }

// One case per script id, each calling the script's method (script<id>,
// in the file of its stretch named in the header).
int32_t KVXCode_04::runScript() {
    switch (cGameStatics().scriptId) {
        default:
            break;
    }
    // The class's ids (530, 640 to 870) come with the scripts.
    UNBUILT("KVXCode_04 scripts");
    return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
}
