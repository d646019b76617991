#include "game/scripts/KVXCode_02.h"

#include "game/scripts/KVXCode_Statics.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/Unbuilt.h"

cGame* KVXCode_02::game() { return static_cast<cGame*>(KVXCodeStatics().KVXCode_02_game); }
void KVXCode_02::setGame(cGame* game) { KVXCodeStatics().KVXCode_02_game = game; }

// One case per script id, each calling the script's method (script<id>,
// in the file of its stretch named in the header).
int32_t KVXCode_02::runScript() {
    switch (cGameStatics().scriptId) {
        default:
            break;
    }
    // The class's ids (0 to 390, 800 and 820) come with the scripts.
    UNBUILT("KVXCode_02 scripts");
    return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
}
