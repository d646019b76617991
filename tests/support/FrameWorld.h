// The world of the unit tests (UnitWorld) made ready for whole world
// frames: every animation record gets a speed, the five effects and ten
// projectiles exist with an effect animation table of n frames per id, the
// event ring is empty, the level has no zones, events or objects, and the
// world runs in free play.
#pragma once

#include <cstdint>
#include <string>

class cGame;
class cGame_Event;
class cGame_GameObject;

namespace frame_world {

constexpr int32_t kEffectIds = 48;

void build(cGame* game, int32_t width, int32_t height);
// Speed of every unit record (the build gives 16: a 4-frame cycle in 256 ms).
void setUnitSpeed(int32_t type, int32_t action, int32_t speed);
void setEffect(int32_t id, int32_t frames, int32_t speed);
// The level's events and objects: count new ones, all zero.
void makeEvents(cGame* game, int32_t count);
cGame_Event* event(cGame* game, int32_t i);
void makeObjects(cGame* game, int32_t count, int32_t kinds);
cGame_GameObject* object(cGame* game, int32_t i);
// Kind record k: its nine values.
void setKind(cGame* game, int32_t k, const int16_t (&values)[9]);
// One world frame of frameDelta ms: the clock moves on, then the world
// passes run in their order; without enemies the enemy pass is left out, for
// the units' own steps.
void step(cGame* game, int32_t frameDelta, bool enemies = true);
// What is out of bounds after a frame: the ring's indices and state, an
// active unit off the map or an animation time past its end; empty when
// nothing is.
std::string boundsFault(cGame* game);

}  // namespace frame_world
