#include "tools/make_sample_levels_one.h"

namespace sample {

namespace {

LevelBuilder::GameObject crate(int x, int y) {
    return {kCrateKind, x, y, false, true, true, false, {}, {}};
}
LevelBuilder::GameObject rug(int x, int y, bool on) {
    return {kRugKind, x, y, false, on, false, false, {}, {}};
}

}  // namespace

// The encounters, item puzzles and notices of level 1: the rooms they play
// in, the objects they switch, and the crates and uses that start them or
// hand out the items they ask for.
void addLevelOneEncounters(LevelOne& level) {
    constexpr int kTalk = 11, kFight = 12, kGrip = 13;
    // The fight north of the gallery: unit 5 comes up from (36, 9) to (36, 7).
    level.room(34, 3, 39, 7, kFight, 6);
    level.zoneEvents(kFight, {{-1, level.event({kStartScript, 0, false, 540, 0})}});
    level.object(31, rug(37, 9, true));
    // The talk: the character comes up from the south room to (33, 40),
    // unit 7 from (33, 35) to (33, 37).
    level.room(31, 36, 36, 46, kTalk, 7);
    level.zoneEvents(kTalk, {{-1, level.event({kStartScript, 0, true, 550, 0})}});
    // Unit 10's grip, below the cell where the switch pair brings it out.
    level.room(32, 33, 33, 35, kGrip, 8);
    level.zoneEvents(kGrip, {{-1, level.event({kStartScript, 0, true, 570, 0})}});

    // The two spots of 560's scene, one crate beside each.
    const int scene = level.event({kStartScript, 0, true, 560, 0});
    level.object(5, crate(30, 45));
    level.object(6, crate(39, 45));
    level.use(kBareHands, 5, scene);
    level.use(kBareHands, 6, scene);
    // Item 36 for the scene, in the south room.
    level.object(23, crate(28, 44));
    level.use(kBareHands, 23, level.event({kGiveItem, 0, false, 36, 0}));

    // The closed passage's notice, by the hall's north wall.
    level.object(284, crate(34, 24));
    level.use(kBareHands, 284, level.event({kStartScript, 0, true, 580, 0}));
    // A notice in the hall.
    level.object(275, crate(40, 36));
    level.use(kBareHands, 275, level.event({kStartScript, 0, true, 830, 0}));

    // The three-part puzzle in the west room: items 28, 30 and 29 go into
    // objects 7, 21 and 285; 174 shows once all three are in.
    level.object(7, crate(8, 20));
    level.object(21, crate(10, 20));
    level.object(285, crate(12, 20));
    level.object(174, rug(14, 20, false));
    level.use(28, 7, level.event({kStartScript, 0, false, 600, 0}));
    level.use(30, 21, level.event({kStartScript, 0, false, 610, 0}));
    level.use(29, 285, level.event({kStartScript, 0, false, 620, 0}));
    const int puzzleGifts[][3] = {{286, 28, 8}, {287, 29, 10}, {288, 30, 12}};
    for (const auto& g : puzzleGifts) {
        level.object(g[0], crate(g[2], 30));
        level.use(kBareHands, g[0], level.event({kGiveItem, 0, false, g[1], 0}));
    }

    // In the east room: the three parts, the bench that joins them into
    // item 22, and item 18 for the shot.
    const int partGifts[][3] = {{270, 19, 48}, {271, 20, 50}, {272, 21, 52}, {274, 18, 56}};
    for (const auto& g : partGifts) {
        level.object(g[0], crate(g[2], 30));
        level.use(kBareHands, g[0], level.event({kGiveItem, 0, false, g[1], 0}));
    }
    level.object(273, crate(54, 30));
    level.use(kBareHands, 273, level.event({kStartScript, 0, true, 590, 0}));

    // The shot at unit 10 is taken from the crate west of its cell; the
    // script refuses without item 18 and spends the event once it is done.
    const int shot = level.event({kStartScript, 0, true, 630, 0});
    level.object(134, crate(30, 33));
    level.use(18, 134, shot);
    level.use(kBareHands, 134, shot);
    level.object(80, rug(34, 31, true));
}

}  // namespace sample
