// The characters' inventories and item use on a small world: giving and
// taking, ammunition caps, first aid, the item events run on an object and
// the refusal texts of bare hands, acting on a neighbour, walls between cells.
#include <gtest/gtest.h>

#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"
#include "tests/support/ItemFixture.h"
#include "tests/support/UnitWorld.h"

namespace {

using item_world::owns;

class Inventory : public ItemFixture {
protected:
    // Returns a reference, so a test sets and reads a count through the same call. The counts are
    // signed bytes, and the cap of 100 fits below the 127 such a byte can hold.
    int8_t& ammo(cGame_Players* p, int slot) { return p->ammo->data()[slot]; }
    static cGame_Statics& s() { return cGameStatics(); }
    // One usable free-standing object 0 of kind 3 at cell (x, y).
    cGame_GameObject* placeObject(int x, int y) {
        // The fifth and sixth of the nine kind values are the footprint, here 1 x 1, so the object
        // covers (x, y) and no neighbouring cell.
        frame_world::makeObjects(game, 1, 4);
        frame_world::setKind(game, 3, {0, 0, 0, 0, 1, 1, 0, 0, 0});
        cGame_GameObject* o = frame_world::object(game, 0);
        o->kind = 3;
        o->cellX = static_cast<int8_t>(x);
        o->cellY = static_cast<int8_t>(y);
        o->isOn = o->usable = true;
        return o;
    }
};

TEST_F(Inventory, GivingAndTakingItemsAndAmmunition) {
    cGame_Players* p = game->player1;
    // First aid counts charges apart from ownership; the charges stop at 100.
    game->addInventoryItem(6, 1);
    game->addInventoryItem(6, 1);
    EXPECT_EQ(ammo(p, 5), 2);
    EXPECT_EQ(p->ownedItemCount, 1);
    // Set straight to the cap: one more charge would make 101, and the next call has to leave 100.
    ammo(p, 5) = 100;
    game->addInventoryItem(6, 1);
    EXPECT_EQ(ammo(p, 5), 100);

    struct Case {
        int kind, before, slot, after;
    };
    // From 0 the result is the size of one pack: 25, 20, 20 and 10 for kinds 2 to 5. Near the top
    // the sum is cut: 90 + 25 = 115 and 95 + 10 = 105 both end at 100. Kinds 1 and 6 add nothing,
    // so 7 stays 7; first aid charges come through addInventoryItem instead.
    for (const Case& c : {Case{2, 0, 1, 25}, Case{3, 0, 2, 20}, Case{4, 0, 3, 20},
                          Case{5, 0, 4, 10}, Case{2, 90, 1, 100}, Case{5, 95, 4, 100},
                          Case{1, 7, 1, 7}, Case{6, 7, 5, 7}}) {
        // All six slots start at the case's own value, so a count left by the case before cannot
        // reach this one.
        for (int k = 0; k < 6; ++k) ammo(p, k) = static_cast<int8_t>(c.before);
        game->addAmmunition(c.kind);
        EXPECT_EQ(ammo(p, c.slot), c.after) << "kind " << c.kind;
    }

    item_world::own(p, {9, 34});
    p->selectedItem = 9;
    // Reading the sounds also empties the list, so this call drops what was played so far and the
    // next check sees the removal alone.
    sounds();
    game->removeInventoryItem(9, 1);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{18}));
    game->removeInventoryItem(9, 1);  // no longer owned: nothing
    EXPECT_EQ(sounds(), (std::vector<int32_t>{}));
    game->removeInventoryItem(34, 1);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{29}));
    EXPECT_FALSE(owns(p, 9));
    // Item 9 was in hand when it was taken, so the selection has to be back at 0, the bare hands,
    // and not name an item that is gone.
    EXPECT_EQ(p->selectedItem, 0);
}

TEST_F(Inventory, ItemNumbersOutsideTheListDoNothing) {
    cGame_Players* p = game->player1;
    const int before = p->ownedItemCount;
    testing::internal::CaptureStdout();
    // One below the list, the first number past it, and the largest signed byte. The position
    // asked for comes back as 0, which is also the place of the bare hands.
    for (int item : {-1, kItems, 127}) {
        game->addInventoryItem(item, 1);
        game->removeInventoryItem(item, 2);
        EXPECT_EQ(game->getInventoryPosition(item, 1), 0);
    }
    game->addInventoryItem(3, 7);  // no such character
    EXPECT_EQ(p->ownedItemCount, before);
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    // Logged once.
    EXPECT_EQ(log.find("outside the item list"), log.rfind("outside the item list"));
    EXPECT_NE(log.find("outside the item list"), std::string::npos);
}

TEST_F(Inventory, ListPositionCountsOwnedItemsListedBefore) {
    // After the bare hands a higher item number is listed earlier.
    item_world::own(game->player1, {0, 4, 9, 30});
    // Owned items 0, 4, 9 and 30 are listed as 0, 30, 9, 4, which gives the positions 0, 1, 2 and
    // 3.
    EXPECT_EQ(game->getInventoryPosition(0, 1), 0);
    EXPECT_EQ(game->getInventoryPosition(30, 1), 1);
    EXPECT_EQ(game->getInventoryPosition(9, 1), 2);
    EXPECT_EQ(game->getInventoryPosition(4, 1), 3);
    // The count runs over the items of the character asked for. The second one was given none of
    // these, so nothing pushes item 9 down.
    EXPECT_EQ(game->getInventoryPosition(9, 2), 0);
}

TEST_F(Inventory, FirstAid) {
    struct Case {
        const char* what;
        int character, hp, charges;
        // A text of -1 means that no message box opens, and the play state then has to stay as it
        // was.
        int hpAfter, chargesAfter, text;
        std::vector<int32_t> sounds;
    };
    const Case cases[] = {
        {"hurt, first character", 1, 10, 2, 20, 1, 34, {18}},
        {"hurt, second character", 2, 3, 1, 20, 0, 35, {18}},
        {"full health uses no charge", 1, 20, 2, 20, 2, 28, {}},
        {"no charge", 1, 10, 0, 10, 0, -1, {}},
    };
    for (const Case& c : cases) {
        s().subState = cGame::SUBSTATE_PLAY;
        game->activeCharacter = static_cast<int8_t>(c.character);
        // The active character's number and record have to agree: the record supplies the hit
        // points and charges, while the text differs by character, 34 for the first and 35 for the
        // second.
        game->activePlayer = c.character == 1 ? game->player1 : game->player2;
        cGame_Unit* u = game->activePlayer->unit;
        u->hp = static_cast<int8_t>(c.hp);
        ammo(game->activePlayer, 5) = static_cast<int8_t>(c.charges);
        // Without this reset the last case, which shows no text, would still find text 28 from the
        // case before it.
        game->messageObject = nullptr;
        sounds();
        game->useFirstAid();
        EXPECT_EQ(u->hp, c.hpAfter) << c.what;
        EXPECT_EQ(ammo(game->activePlayer, 5), c.chargesAfter) << c.what;
        EXPECT_EQ(item_world::shownText(game), c.text) << c.what;
        EXPECT_EQ(s().subState, c.text < 0 ? cGame::SUBSTATE_PLAY : cGame::SUBSTATE_DIALOG) << c.what;
        EXPECT_EQ(sounds(), c.sounds) << c.what;
    }
}

TEST_F(Inventory, AQueryNamesTheKindAndAnApplicationRunsTheEventOnce) {
    placeObject(6, 5);
    frame_world::makeEvents(game, 0);
    const int plain = item_world::addItemEvent(game, 7, 0, 4);
    // With false as the last argument the call is a query: it reports whether an event is due and
    // leaves its kind in queriedEventKind. The event stays unused, which the application further
    // down relies on.
    EXPECT_TRUE(game->useItemOnObject(7, 0, false));
    EXPECT_EQ(s().queriedEventKind, 4);
    EXPECT_FALSE(game->useItemOnObject(8, 0, false));

    // Kind 8 with 190, and objects 175 and 499, count as kind 1.
    frame_world::event(game, plain)->kind = 8;
    frame_world::event(game, plain)->param1 = 190;
    game->useItemOnObject(7, 0, false);
    EXPECT_EQ(s().queriedEventKind, 1);
    // Back to the plain kind, so that the application below runs the event as it was added.
    frame_world::event(game, plain)->kind = 4;

    EXPECT_TRUE(game->useItemOnObject(7, 0, true));
    EXPECT_TRUE(frame_world::event(game, plain)->used);
    EXPECT_EQ(game->eventQueueState, cGame::QUEUE_READY);
    // The queue holds the event object itself and no copy, so the two pointers are equal.
    EXPECT_EQ(Array::loadReference(game->eventQueue, 0), frame_world::event(game, plain));
    EXPECT_FALSE(game->useItemOnObject(7, 0, true)) << "a used event runs once";

    // Repeatable: it stays due.
    const int again = item_world::addItemEvent(game, 8, 0, 10);
    // A repeatable event is not marked used when it runs, so both rounds of the loop find it due
    // and play sound 19 again.
    frame_world::event(game, again)->repeatable = true;
    for (int i = 0; i < 2; ++i) {
        sounds();
        EXPECT_TRUE(game->useItemOnObject(8, 0, true));
        EXPECT_EQ(sounds(), (std::vector<int32_t>{19}));
    }
    EXPECT_FALSE(frame_world::event(game, again)->used);
}

TEST_F(Inventory, ItemThirteenIsSpentAndAKindTwoEventRetiresTheBareHandEvents) {
    placeObject(6, 5);
    frame_world::makeEvents(game, 0);
    item_world::addItemEvent(game, 13, 0, 2);
    const int bare = item_world::addItemEvent(game, 0, 0, 4);
    // An ordinary run leaves a repeatable event unused, as the test before this one shows. If this
    // one ends up used, the kind 2 event on the same object retired it.
    frame_world::event(game, bare)->repeatable = true;
    game->player1->selectedItem = 13;
    EXPECT_TRUE(game->useItemOnObject(13, 0, true));
    EXPECT_EQ(game->player1->selectedItem, 0);
    EXPECT_TRUE(frame_world::event(game, bare)->used);
}

TEST_F(Inventory, BareHandsWithNothingToDoAnswerWithTheRefusalTextOfLevelAndCharacter) {
    struct Case {
        int level, character, base;
    };
    // The text number is a base plus the object kind. The bases lie 72 apart for level 0, 57 for
    // level 1, 34 for level 2 and 14 for level 3, the numbers LevelData_test.cpp expects in
    // levelParamA.
    const Case cases[] = {{0, 1, 547}, {0, 2, 619}, {1, 1, 691}, {1, 2, 748},
                          {2, 1, 805}, {2, 2, 839}, {3, 1, 873}, {3, 2, 887}};
    for (const Case& c : cases) EXPECT_EQ(cGame::refusalText(c.level, c.character, 3), c.base + 3);

    cGame_GameObject* o = placeObject(6, 5);
    o->kind = 3;
    // Level 2 and the first character have base 805, and the object is of kind 3, so the box shows
    // 805 + 3 = 808.
    game->level = 2;
    game->useItemOnObject(0, 0, true);
    EXPECT_EQ(item_world::shownText(game), 808);
    // No such text: no box.
    s().subState = cGame::SUBSTATE_PLAY;
    game->messageObject = nullptr;
    item_world::dropText(808);
    EXPECT_FALSE(game->useItemOnObject(0, 0, true));
    EXPECT_EQ(s().subState, cGame::SUBSTATE_PLAY);
    // Another item than the bare hands is refused in silence.
    game->useItemOnObject(5, 0, true);
    EXPECT_EQ(s().subState, cGame::SUBSTATE_PLAY);
}

TEST_F(Inventory, ActingOnTheNeighbour) {
    struct Case {
        const char* what;
        int partnerX, partnerY, d;
        int zoneThere;    // zone of the partner's cell
        bool wallB;       // wall B at the partner's cell
        bool disabled;
        bool exchange;
    };
    // The acting character stands at (5, 5). Direction 1 leads to (6, 5) and direction 7 to (5,
    // 6), so a partner at (7, 5) is two cells off and out of reach.
    const Case cases[] = {
        {"partner ahead", 6, 5, 1, 0, false, false, true},
        {"partner behind along y", 5, 6, 7, 0, false, false, true},
        {"another zone", 6, 5, 1, 1, false, false, false},
        {"a wall between", 5, 6, 7, 0, true, false, false},
        {"the partner disabled", 6, 5, 1, 0, false, true, false},
        {"partner not there", 7, 5, 1, 0, false, false, false},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, because the zone and the wall set below would otherwise
        // carry over into the next one.
        frame_world::build(game, 12, 10);
        s().subState = cGame::SUBSTATE_PLAY;
        partner->cellX = static_cast<int8_t>(c.partnerX);
        partner->cellY = static_cast<int8_t>(c.partnerY);
        unit_world::setZone(game, c.partnerX, c.partnerY, c.zoneThere);
        if (c.wallB) {
            // A layer is a list of columns indexed by x, so column 5, element 6 is the cell (5,
            // 6), where the partner of this case stands.
            auto* column = static_cast<ShortArray*>(Array::loadReference(game->wallLayerB, 5));
            column->data()[6] = 1;
        }
        game->playerDisabled = c.disabled;
        // 9 is a value the opening does not produce here, so the 1 expected below must have been
        // written by the call.
        game->exchangeState[0] = game->exchangeState[1] = 9;
        EXPECT_EQ(game->interactInDirection(c.d), c.exchange) << c.what;
        EXPECT_EQ(s().subState == cGame::SUBSTATE_ITEM_EXCHANGE, c.exchange) << c.what;
        if (c.exchange) {
            EXPECT_EQ(game->exchangeFlags, 0) << c.what;
            EXPECT_EQ(game->exchangeState[0], 1) << c.what;
            EXPECT_EQ(game->exchangeState[4], 0) << c.what;
        }
    }
}

TEST_F(Inventory, TheExchangeOpensOnTheSelectedItems) {
    item_world::own(game->player1, {0, 5, 20, 30});
    game->player1->selectedItem = 20;
    partner->cellX = 6;
    partner->cellY = 5;
    EXPECT_TRUE(game->interactInDirection(1));
    // Position 0 is the bare hands and the rest run downwards from the highest number: item kItems
    // - 1 is at 1, and item 20 at kItems - 20. Of the owned items, 0 and 30 come before it.
    EXPECT_EQ(game->exchangeState[0], kItems - 20);  // the item's list position
    EXPECT_EQ(game->exchangeState[2], 2);            // two owned items listed before it
    // The bare hands, at position 0, open the list on its first row.
    EXPECT_EQ(game->exchangeState[1], 1);
    EXPECT_EQ(game->exchangeState[3], 1);
}

TEST_F(Inventory, ActingOnAnObject) {
    // Object 0 in zone 1 beside the character standing in zone 0.
    cGame_GameObject* o = placeObject(6, 5);
    unit_world::setZone(game, 6, 5, 1);
    item_world::addItemEvent(game, 0, 0, 4);
    EXPECT_FALSE(game->interactInDirection(1)) << "another zone";
    // An object with wallGroup set can be used from the neighbouring zone; the same call was
    // refused before the flag was set.
    o->wallGroup = true;
    sounds();
    EXPECT_TRUE(game->interactInDirection(1));
    EXPECT_EQ(sounds(), (std::vector<int32_t>{17}));
    EXPECT_FALSE(game->interactInDirection(5)) << "nothing there";

    // The second character cannot use item 13.
    game->activeCharacter = 2;
    game->activePlayer = game->player2;
    // The partner is swapped along with the active character, so that the two records do not name
    // the same person.
    game->partnerPlayer = game->player1;
    game->player2->selectedItem = 13;
    // Direction 5 held nothing a moment ago, yet this returns true: the refusal for item 13 does
    // not depend on what is in the cell.
    EXPECT_TRUE(game->interactInDirection(5));
    EXPECT_EQ(item_world::shownText(game), 140);

    // First aid selected: a charge is used and nothing counts as done.
    s().subState = cGame::SUBSTATE_PLAY;
    game->player2->selectedItem = 6;
    ammo(game->player2, 5) = 1;
    EXPECT_FALSE(game->interactInDirection(1));
    EXPECT_EQ(ammo(game->player2, 5), 0);
}

TEST_F(Inventory, WallsBetweenCells) {
    auto set = [this](ObjectArray* layer, int x, int y) {
        static_cast<ShortArray*>(Array::loadReference(layer, x))->data()[y] = 2;
    };
    set(game->wallLayerA, 4, 3);
    set(game->wallLayerB, 6, 6);
    struct Case {
        int x1, y1, x2, y2;
        bool wall;
    };
    const Case cases[] = {
        {3, 3, 4, 3, true},  {4, 3, 3, 3, true},   // A at the cell further along x
        {4, 3, 5, 3, false}, {6, 5, 6, 6, true},   // B at the cell further along y
        {6, 6, 6, 5, true},  {6, 6, 6, 7, false},
        {5, 5, 6, 6, false},                        // diagonal
        {2, 3, 4, 3, false},                        // two cells apart
        {4, 3, 4, 3, false},
    };
    // A wall is looked up at the cell with the larger coordinate, whichever way the pair is given.
    // (3, 3) and (4, 3) meet the A wall at (4, 3), while (4, 3) and (5, 3) ask the cell (5, 3),
    // which has none. Pairs that are not direct neighbours get false even with a wall at one end.
    for (const Case& c : cases) {
        EXPECT_EQ(game->isWallBetween(c.x1, c.y1, c.x2, c.y2), c.wall)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

}  // namespace
