// A small world built straight into a constructed game's fields: map layers
// with zones, object kinds and objects with their drawing groups, units,
// effects, projectiles and animation records, drawn from sprites whose
// frames are solid rectangles of their own colour at a known offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ASprite;
class ByteArray;
class ObjectArray;
class cGame;
class cGame_GameObject;
class cGame_Unit;

namespace world {

// A frame: w x h at (x, y) from the anchor.
struct Box {
    int w, h, x, y;
};
inline std::vector<Box> same(int n, Box b) {
    return std::vector<Box>(static_cast<std::size_t>(n), b);
}

enum WorldBank {
    kLevelBank = 20,
    kUnitBank,
    kAnimatedBank,
    kEffectBank,
    kWeaponBank,
    kOverlayBank,
    kGaugeBank
};

// Level sprite: frames 0..3 objects (30 x 30), floors from kFloorFrame (20 x
// 10 in the middle of the cell box), walls from kWallFrame (108 x 87: each
// half of the cell shows its half).
inline constexpr int kFloorFrame = 4;
inline constexpr int kWallFrame = 8;
inline constexpr Box kFloor{20, 10, 44, 22};
inline constexpr Box kBody{30, 60, 39, -20};

// Frame f in the colour screens::frameColour(bank, f).
ASprite* boxSprite(int bank, const std::vector<Box>& frames);
// The same with an animation of one long AFrame per frame, for players.
ASprite* animatedSprite(int bank, int n, Box box);

// The world's sprites and tables: level sprite, unit bodies, animated
// graphics, effects, weapons and overlays; animation records; effect
// animation a starting at frame a (39 at 62).
void installWorldSprites(cGame* game);
// Records {0, 0, entry frame, style, body set, overlay set} for every type
// and action: set 1 of the five-direction table; actions 1 and 12 move.
void installAnimTable();
// Empty units, effects and projectiles in their slots.
void installSlots(cGame* game);
// A w x h map: floor value (x + y) % 3, no walls, zone 1 on the cells with
// x < 3 and y < 3 and zone 2 elsewhere; zone 1 shown, no objects.
void installMap(cGame* game, int w, int h);
void setCell(ObjectArray* layer, int x, int y, int value);
// Object kinds: {w, h, box x, box y, extent x, extent y, wall-bound, -, flat}.
void setKinds(cGame* game, const std::vector<std::vector<int>>& kinds);
cGame_GameObject* addObject(cGame* game, int kind, int x, int y, bool on = true,
                            bool mirrored = false);
// The six drawing groups as lists of object indices.
void setGroups(cGame* game, const std::vector<std::vector<int>>& groups);
cGame_Unit* placeUnit(cGame* game, int slot, int type, int x, int y, int direction = 2,
                      int action = 0);

}  // namespace world
