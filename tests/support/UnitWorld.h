// A small world for the unit, grid and path tests, built directly: the 25
// unit slots (the characters' units in 0 and 1, character 1 controlled),
// the 150 path nodes, a map of w x h cells in zone 0 without walls or
// objects, and an animation table in which every action of every type has
// four frames and only the walks (1, 12, 13) carry the unit to the next cell.
#pragma once

#include <cstdint>

class cGame;
class cGame_Unit;

namespace unit_world {

constexpr int32_t kTypes = 12;
constexpr int32_t kActions = 15;

void build(cGame* game, int32_t width, int32_t height);
// The record of (type, action): its frame count and step frame.
void setAnimation(int32_t type, int32_t action, int32_t frames, int32_t stepFrame);
// Cuts the row of a type to its first n actions.
void cutRow(int32_t type, int32_t n);
cGame_Unit* unitAt(cGame* game, int32_t slot);
// Also grows the zone count to hold the zone.
void setZone(cGame* game, int32_t x, int32_t y, int32_t zone);
// Sets every byte of both grids' map cells; cells off the map keep theirs.
void fillGrids(cGame* game, int32_t value);

}  // namespace unit_world
