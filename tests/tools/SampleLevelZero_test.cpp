// The sample set's level 0 loaded into a direct-mode game: the holders, the
// lock and the dial its scripts name are there, and the items used on them
// start those scripts; walking into a room or using an object queues the
// start it carries, and the script then plays there to its end (or, where
// it hands over to the player, to that wait); every start cell is reached
// on foot from the start room.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/scripts/KVXCode_02.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/StringBuffer.h"
#include "tests/support/DemoLevelGame.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/UnitWorld.h"

namespace {

class SampleLevelZero : public DemoLevelGame {
protected:
    cGame_GameObject* object(int i) { return frame_world::object(game, i); }
    // The item used on the object, as the item list does, then the script
    // it starts run to its end.
    void use(int item, int o) {
        ASSERT_TRUE(game->useItemOnObject(item, o, true)) << item << " on " << o;
        ASSERT_TRUE(runToEnd(50)) << item << " on " << o;
    }
};

TEST_F(SampleLevelZero, TheRightItemsInTheHoldersThenTheCodeOpenTheWestRoom) {
    for (int item : {23, 24, 25}) game->addInventoryItem(item, 1);
    // Empty holders, as a new game leaves them.
    for (int g = 0; g < 3; ++g) Array::storeByte(game->storyFlags, g, -1);
    ASSERT_TRUE(object(506)->isOn);
    // A wrong item first: it blocks holder 0 until taken out by hand.
    use(24, 501);
    EXPECT_EQ(Array::loadByte(game->storyFlags, 0), 24);
    use(0, 501);
    EXPECT_EQ(Array::loadByte(game->storyFlags, 0), -1);
    use(25, 502);
    use(23, 501);
    use(24, 505);
    for (int g = 0; g < 3; ++g) EXPECT_EQ(Array::loadByte(game->storyFlags, g), -2) << g;
    EXPECT_FALSE(object(506)->isOn);
    ASSERT_TRUE(object(531)->isOn);

    // The lock asks for its code; the code from its prompt opens it.
    ASSERT_TRUE(game->useItemOnObject(0, 531, true));
    for (int i = 0; i < 5 && cGameStatics().subState != cGame::SUBSTATE_CODE_ENTRY; ++i) {
        frame_world::step(game, 40, false);
    }
    ASSERT_EQ(cGameStatics().subState, cGame::SUBSTATE_CODE_ENTRY);
    game->messageBuffer->setLength(0);
    for (const char16_t* p = KVXCode_02::kFourSymbolCode; *p != 0; ++p) {
        game->messageBuffer->append(static_cast<uint16_t>(*p));
    }
    cGameStatics().subState = cGame::SUBSTATE_PLAY;
    ASSERT_TRUE(runToEnd(50));
    EXPECT_FALSE(object(531)->isOn);
    EXPECT_TRUE(object(530)->isOn);
}

TEST_F(SampleLevelZero, TheDialIsStartedByTheEventItMarksUsed) {
    auto* start = static_cast<cGame_Event*>(Array::loadReference(game->events, 119));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->kind, cGame::EVENT_START_SCRIPT);
    EXPECT_EQ(start->param1, 360);
    for (int h : {501, 502, 505}) EXPECT_EQ(object(h)->doodadCount, 3) << h;
}

}  // namespace

namespace {

using Cell = std::pair<int, int>;

// The cells the scripts name, one of each room they play in.
constexpr Cell kHall = {33, 20};
constexpr Cell kNorth = {33, 19};
constexpr Cell kEast = {57, 24};
constexpr Cell kDark = {58, 24};
constexpr Cell kAlcove = {55, 27};
constexpr Cell kPassage = {68, 16};
constexpr Cell kTunnel = {69, 16};
constexpr Cell kArrival = {66, 16};
constexpr Cell kGallery = {39, 5};
constexpr Cell kStairs = {36, 17};
constexpr Cell kStairsFoot = {36, 18};

// A level-0 game played in world frames: the characters put on cells, the
// player's part (closing boxes, the lock's code) taken by the test.
class SampleLevelZeroPlay : public DemoLevelGame {
public:
    // The tables' scenes and checks reach into the game.
    using DemoLevelGame::game;
    using DemoLevelGame::hero;

    void SetUp() override {
        DemoLevelGame::SetUp();
        if (HasFatalFailure()) return;
        partner = game->player2->unit;
        cGameStatics().currentState = cGame::STATE_GAME;
    }
    int zone(Cell c) { return game->cellZone(c.first, c.second); }
    static Cell cell(const cGame_Unit* u) { return {u->cellX, u->cellY}; }
    cGame_GameObject* object(int i) { return frame_world::object(game, i); }

    // The active character on the cell as the zone's current one, the
    // queue then emptied of what that entry started.
    void standIn(Cell c) {
        hero->cellX = static_cast<int8_t>(c.first);
        hero->cellY = static_cast<int8_t>(c.second);
        hero->direction = 3;
        game->enterZone(false);
        game->buildCollisionGrid();
        game->updateOccupancyGrid();
        game->resetEventRing();
    }
    // The level's start event of the script.
    cGame_Event* startOf(int id) {
        for (int i = 0; i < game->eventCount; ++i) {
            auto* e = frame_world::event(game, i);
            if (e != nullptr && e->kind == cGame::EVENT_START_SCRIPT && e->param1 == id) return e;
        }
        return nullptr;
    }
    void spend(std::initializer_list<int> ids) {
        for (int id : ids) {
            cGame_Event* e = startOf(id);
            ASSERT_NE(e, nullptr) << id;
            e->used = true;
        }
    }
    // The scripts of the queued start events, the running one first.
    std::vector<int> queued() {
        std::vector<int> ids;
        if (game->eventQueueState == cGame::QUEUE_EMPTY) return ids;
        int i = game->eventReadIndex;
        do {
            auto* e = Array::elementOr<cGame_Event>(game->eventQueue, i);
            if (e != nullptr && e->kind == cGame::EVENT_START_SCRIPT) ids.push_back(e->param1);
            i = (i + 1) % cGame::kEventRingSize;
        } while (i != game->eventWriteIndex);
        return ids;
    }
    // Walks the active character from its cell to the next one, frame by
    // frame, until it stands there; what the step into it queued.
    std::vector<int> walkTo(Cell to) {
        game->moveUnitTo(hero, to.first, to.second);
        for (int i = 0; i < 100 && cell(hero) != to; ++i) frame_world::step(game, 40);
        EXPECT_EQ(cell(hero), to);
        return queued();
    }
    // Frames with the player's part played until the queue is empty, or,
    // with untilWait, until the script hands over to the player; false when
    // neither came within the bound. What the game logged goes to *log.
    bool play(int id, bool untilWait, std::string* log) {
        bool reached = false;
        *log = logOf([&] {
            cGame_Statics& s = cGameStatics();
            for (int i = 0; i < 3000 && !reached; ++i) {
                if (s.subState == cGame::SUBSTATE_DIALOG) s.subState = cGame::SUBSTATE_PLAY;
                if (s.subState == cGame::SUBSTATE_CODE_ENTRY) {
                    game->messageBuffer->setLength(0);
                    for (const char16_t* p = KVXCode_02::kHallLockCode; *p != 0; ++p)
                        game->messageBuffer->append(static_cast<uint16_t>(*p));
                    s.subState = cGame::SUBSTATE_PLAY;
                }
                frame_world::step(game, 40);
                if (untilWait && s.scriptId == id && s.scriptPhase == cGame::SCRIPT_PHASE_WAITING)
                    reached = true;
                if (s.scriptPhase == cGame::SCRIPT_PHASE_IDLE && game->eventQueueState == cGame::QUEUE_EMPTY)
                    reached = true;
            }
        });
        return reached;
    }
    // The script plays through (see play) and reports no null.
    void expectPlays(int id, bool untilWait) {
        std::string log;
        EXPECT_TRUE(play(id, untilWait, &log))
            << "script " << cGameStatics().scriptId << " at step " << game->scriptStep;
        EXPECT_EQ(occurrences(log, "NullPointer"), 0u) << log;
    }
    void openLockWall() {
        world::setCellShort(game->wallLayerB, object(545)->cellX, object(545)->cellY, -1);
        game->buildCollisionGrid();
    }

    cGame_Unit* partner = nullptr;
};

// A start by walking: the character steps from one cell into the next (or,
// where from equals to, stands there as a level entry puts it), the entry
// queues the script, which then plays.
struct WalkedStart {
    int script;
    Cell from, to;
    bool untilWait;  // played to its hand-over to the player, not its end
    void (*scene)(SampleLevelZeroPlay&);
    // What the script leaves; "" when all is as it should be.
    std::string (*after)(SampleLevelZeroPlay&);
};
void PrintTo(const WalkedStart& row, std::ostream* os) { *os << "script " << row.script; }

}  // namespace

namespace {

std::string expect(bool holds, const std::string& what) { return holds ? "" : what + "; "; }

const WalkedStart kWalkedStarts[] = {
    // Into the north room from the hall: the fight, up to the player's part.
    {70, kHall, kNorth, true, nullptr,
     [](SampleLevelZeroPlay& t) {
         return expect(t.game->type3Unit != nullptr && t.cell(t.game->type3Unit) == kNorth,
                       "the type-3 unit on (33, 19)") +
                expect(t.game->scriptUnit != nullptr && t.game->scriptUnit2 != nullptr &&
                           t.zone(t.cell(t.game->scriptUnit)) == t.zone(kStairs),
                       "the two type-11 units, one on the way east");
     }},
    // The dark room's first entry switches 521 on; the type-3 unit's
    // passage, queued after it, refuses.
    {80, kEast, kDark, false, nullptr,
     [](SampleLevelZeroPlay& t) { return expect(t.object(521)->isOn, "521 on"); }},
    // Its second entry: the type-5 unit's visit, up to the fight.
    // (The type-5 unit has no stances, as in the sample set: its idle stays
    // idle while the weapon is up.)
    {90, kEast, kDark, true,
     [](SampleLevelZeroPlay& t) {
         t.spend({80});
         unit_world::cutRow(cGame::TYPE_CHARGER, cGame::ACTION_STANCE);
     },
     [](SampleLevelZeroPlay& t) {
         return expect(t.cell(t.hero) == Cell(64, 20), "character 1 on (64, 20)") +
                expect(t.game->type5Unit != nullptr && t.game->type5Unit->active, "the type-5 unit");
     }},
    // Back into the east room after the visit: the type-5 unit is taken away.
    {20, kDark, kEast, false,
     [](SampleLevelZeroPlay& t) {
         t.spend({90, 170, 180, 190});
         t.game->type5Unit = t.game->spawnUnit(cGame::TYPE_CHARGER, 50, 22, 3);
     },
     [](SampleLevelZeroPlay& t) {
         return expect(t.game->type5Unit != nullptr && !t.game->type5Unit->active &&
                           t.cell(t.game->type5Unit) == Cell(5, 0),
                       "the type-5 unit gone to (5, 0)");
     }},
    // Into the alcove at (55, 27) with the remains' story byte set.
    {110, {55, 26}, kAlcove, false, [](SampleLevelZeroPlay& t) { t.game->storyState[7] = 1; },
     [](SampleLevelZeroPlay& t) {
         return expect(t.game->storyState[7] == 2, "story byte 7 at 2") +
                expect(t.cell(t.hero) == Cell(53, 29), "the character on (53, 29)");
     }},
    // Into the dark room on (58, 24) once the type-3 unit waits there.
    {130, kEast, kDark, false,
     [](SampleLevelZeroPlay& t) {
         t.spend({80, 90});
         t.game->storyState[8] = 1;
     },
     [](SampleLevelZeroPlay& t) {
         return expect(t.game->storyState[8] == 2 && t.game->storyState[9] == 1, "story bytes 8 and 9") +
                expect(frame_world::event(t.game, 165)->used, "event 165 spent");
     }},
    // Through the opened lock wall into the tunnel: to level 1.
    {380, kPassage, kTunnel, false, [](SampleLevelZeroPlay& t) { t.openLockWall(); },
     [](SampleLevelZeroPlay& t) {
         return expect(t.game->nextLevel == 1 && t.cell(t.hero) == Cell(44, 3), "on level 1's (44, 3)") +
                expect(t.game->areaSide() == 1, "the far side");
     }},
    // Arrived back from level 1 in the passage room: the partner left by
    // level 1's passage comes along.
    {800, kArrival, kArrival, false,
     [](SampleLevelZeroPlay& t) {
         t.game->areaSide() = 1;
         t.game->setGameObjectOn(545);
         t.game->player2->level = 1;
         t.partner->cellX = 45;
         t.partner->cellY = 3;
     },
     [](SampleLevelZeroPlay& t) {
         return expect(t.game->player2->level == 0 && t.cell(t.partner) == Cell(67, 16),
                       "the partner on (67, 16)") +
                expect(t.game->areaSide() == 0 && !t.object(545)->isOn, "this side, 545 off");
     }},
};

class SampleLevelZeroWalkedStarts : public SampleLevelZeroPlay,
                                    public testing::WithParamInterface<WalkedStart> {};

TEST_P(SampleLevelZeroWalkedStarts, QueueTheScriptWhichThenPlaysThere) {
    const WalkedStart& row = GetParam();
    standIn(row.from);
    if (row.scene != nullptr) row.scene(*this);
    if (HasFatalFailure()) return;
    std::vector<int> ids;
    if (row.from == row.to) {
        game->enterZone(true);
        ids = queued();
    } else {
        ids = walkTo(row.to);
    }
    ASSERT_FALSE(ids.empty()) << "nothing queued";
    EXPECT_EQ(ids.front(), row.script);
    expectPlays(row.script, row.untilWait);
    EXPECT_EQ(row.after(*this), "");
}

INSTANTIATE_TEST_SUITE_P(Scripts, SampleLevelZeroWalkedStarts, testing::ValuesIn(kWalkedStarts),
                         [](const testing::TestParamInfo<WalkedStart>& info) {
                             return "script_" + std::to_string(info.param.script);
                         });

}  // namespace

namespace {

// A start by using an object with the bare hands, from a cell of its room.
struct UsedStart {
    int script;
    Cell standing;
    int object;
    void (*scene)(SampleLevelZeroPlay&);
    std::string (*after)(SampleLevelZeroPlay&);
};
void PrintTo(const UsedStart& row, std::ostream* os) { *os << "script " << row.script; }

const UsedStart kUsedStarts[] = {
    // The lock at the dark room's wall: its code takes the wall out.
    {40, {67, 20}, 544, nullptr,
     [](SampleLevelZeroPlay& t) {
         const cGame_GameObject* wall = t.object(545);
         return expect(world::cellShort(t.game->wallLayerB, wall->cellX, wall->cellY) == -1,
                       "the lock's wall out") +
                expect(wall->isOn && t.game->storyFlag == 1, "545 on, the story flag set");
     }},
    // The platform's lever, the partner standing on the platform.
    {120, {31, 13}, 533,
     [](SampleLevelZeroPlay& t) {
         t.partner->cellX = 29;
         t.partner->cellY = 12;
     },
     [](SampleLevelZeroPlay& t) {
         return expect(t.cell(t.partner) == Cell(29, 13), "the partner off the platform") +
                expect(!t.object(532)->isOn && t.object(74)->isOn && t.object(536)->isOn,
                       "532 off, 74 and 536 on") +
                expect(t.game->storyState[0] == 1, "story byte 0 set");
     }},
    // The lowered platform's end: the climb to the gallery.
    {150, {27, 16}, 536, [](SampleLevelZeroPlay& t) { t.game->setGameObjectOn(536); },
     [](SampleLevelZeroPlay& t) {
         // Put on (36, 9), it walks on for the script's last second.
         return expect(t.hero->cellX == 36 && t.game->currentZone == t.zone(kGallery) &&
                           t.zone(t.cell(t.hero)) == t.zone(kGallery),
                       "in the gallery from (36, 9)");
     }},
    // The gallery's crate: the way down.
    // (The north room's fight has been fought.)
    {160, kGallery, 537, [](SampleLevelZeroPlay& t) { t.spend({70}); },
     [](SampleLevelZeroPlay& t) {
         return expect(t.hero->cellX == 29 && t.game->currentZone == t.zone(kNorth) &&
                           t.zone(t.cell(t.hero)) == t.zone(kNorth),
                       "in the north room from (29, 12)");
     }},
};

class SampleLevelZeroUsedStarts : public SampleLevelZeroPlay,
                                  public testing::WithParamInterface<UsedStart> {};

TEST_P(SampleLevelZeroUsedStarts, QueueTheScriptWhichThenPlaysThere) {
    const UsedStart& row = GetParam();
    standIn(row.standing);
    if (row.scene != nullptr) row.scene(*this);
    ASSERT_TRUE(game->useItemOnObject(sample::kBareHands, row.object, true));
    const std::vector<int> ids = queued();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids.front(), row.script);
    expectPlays(row.script, false);
    EXPECT_EQ(row.after(*this), "");
}

INSTANTIATE_TEST_SUITE_P(Scripts, SampleLevelZeroUsedStarts, testing::ValuesIn(kUsedStarts),
                         [](const testing::TestParamInfo<UsedStart>& info) {
                             return "script_" + std::to_string(info.param.script);
                         });

// The stairs' cell starts the change to level 1 as the character stands
// there; the way back from level 1 puts it at the stairs' foot, its partner
// beside it, and shows that cell.
TEST_F(SampleLevelZeroPlay, TheStairsCellStartsTheClimbAndTheWayBackEndsAtItsFoot) {
    standIn(kStairs);
    for (int i = 0; i < 20 && queued().empty(); ++i) frame_world::step(game, 40);
    EXPECT_EQ(queued(), std::vector<int>{140});

    standIn(kHall);
    partner->cellX = 36;
    partner->cellY = 18;
    game->queueWaitScriptEvent(false, 390, 0);
    expectPlays(390, false);
    EXPECT_EQ(cell(hero), kStairsFoot);
    EXPECT_EQ(cell(partner), Cell(35, 18));
    EXPECT_EQ(game->currentZone, zone(kStairs));
    EXPECT_EQ(game->cameraY, 1458 - cGameStatics().screenCentreY / 2);
}

// The way back starts on level 1's landing, on (14, 4).
class SampleLevelOneLanding : public SampleLevelZeroPlay {
protected:
    int sampleLevel() const override { return 1; }
};

TEST_F(SampleLevelOneLanding, StandingOnTheWayBackStartsIt) {
    standIn({14, 4});
    for (int i = 0; i < 20 && queued().empty(); ++i) frame_world::step(game, 40);
    EXPECT_EQ(queued(), std::vector<int>{390});
}

// Every cell a start needs is reached on foot from the start cell (the
// tunnel once the lock is open); the gallery only by the climb, and its
// crate from where the climb ends.
TEST_F(SampleLevelZeroPlay, EveryStartIsReachedOnFootFromTheStartRoom) {
    auto reachable = [this](Cell from) {
        game->buildCollisionGrid();
        game->updateOccupancyGrid();
        std::vector<std::vector<bool>> seen(game->mapWidth, std::vector<bool>(game->mapHeight));
        std::deque<Cell> open = {from};
        seen[from.first][from.second] = true;
        constexpr int kSteps[4][3] = {{1, 0, 1}, {0, -1, 3}, {-1, 0, 5}, {0, 1, 7}};
        while (!open.empty()) {
            const Cell c = open.front();
            open.pop_front();
            for (const auto& s : kSteps) {
                const int x = c.first + s[0], y = c.second + s[1];
                if (!game->canStep(c.first, c.second, s[2], false) || seen[x][y]) continue;
                seen[x][y] = true;
                open.push_back({x, y});
            }
        }
        return seen;
    };
    const Cell start = {29, 47};
    hero->active = false;
    partner->active = false;
    const Cell starts[] = {kHall,  kNorth, {31, 13}, {27, 16}, {29, 13}, kStairs, kStairsFoot,
                           {35, 18}, kEast, {55, 26}, kAlcove,  kDark,    {67, 20}, {67, 18},
                           {64, 20}, {58, 25}};
    auto seen = reachable(start);
    for (const Cell& c : starts) EXPECT_TRUE(seen[c.first][c.second]) << c.first << ", " << c.second;
    EXPECT_FALSE(seen[kArrival.first][kArrival.second]) << "the passage room before the lock";
    EXPECT_FALSE(seen[36][8]) << "the gallery";

    openLockWall();
    seen = reachable(start);
    for (const Cell& c : {kArrival, kPassage, kTunnel, Cell(70, 15)})
        EXPECT_TRUE(seen[c.first][c.second]) << c.first << ", " << c.second;
    EXPECT_TRUE(reachable({36, 9})[36][8]);
}

}  // namespace
