// Scenes of level-1 scripts on the stage level that the play tables and
// the script benchmark share.
#pragma once

#include <cstdint>

class cGame;
class ScriptPlay;

namespace level_one_scenes {

// Both characters on the stage's level, character 1 controlled.
void together(cGame* game, int32_t level);
// The level's fighters lose their weapon stances and raised walks (their
// rows end before action 8), as the sample set has them; the figures keep
// theirs.
void fightersWithoutStances(cGame* game);
// 540's fight north of the gallery, entered by the active character.
void fightRoom(cGame* game, ScriptPlay& play);

}  // namespace level_one_scenes
