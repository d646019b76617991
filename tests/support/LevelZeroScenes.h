// Scenes of level-0 scripts on the stage level that the play tables and
// the script benchmark share.
#pragma once

class cGame;
class ScriptPlay;

namespace level_zero_scenes {

// Both characters on level 0, character 1 on (x1, y1), character 2 on (x2, y2).
void placeCharacters(cGame* game, int x1, int y1, int x2, int y2);

// The type-3 unit's chain (180 to 182): character 1 where the unit comes
// to meet it, character 2 on its way in the zone on screen (so 180 sends it
// back), and the unit's walk long enough for the frame 182 waits for.
void typeThreeArrives(cGame* game, ScriptPlay& play);
// The same with the unit already come and standing beside character 1, for
// a start within the chain (181, 182).
void typeThreeArrived(cGame* game, ScriptPlay& play);

}  // namespace level_zero_scenes
