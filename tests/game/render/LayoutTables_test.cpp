// The constant and touch layout tables, checked against values taken from the
// game's layout description rather than from the code that builds them.
#include <gtest/gtest.h>

#include <vector>

#include "game/render/IDefines.h"
#include "game/render/ITouch.h"
#include "runtime/Array.h"
#include "runtime/ObjectManager.h"
#include "runtime/String.h"
#include "tests/support/GameFixture.h"
#include "tests/support/StringLiteralsFixture.h"

namespace {

// Takes and returns plain objects so that calls can be nested to walk down a table, one level per
// call. The caller has to know that the object really is an array of references.
Object* at(Object* array, int32_t i) { return Array::loadReference(static_cast<Array*>(array), i); }
int32_t length(Object* array) { return ObjectRuntime::arrayLength(static_cast<Array*>(array)); }
// Copies the numbers out, so the result can be compared with a literal vector and no longer
// depends on the array.
std::vector<int32_t> ints(Object* array) {
    auto* a = static_cast<IntArray*>(array);
    return std::vector<int32_t>(a->data(), a->data() + a->m_length);
}

class LayoutTables : public StringLiteralsFixture {
protected:
    void SetUp() override {
        // The tables hang off the statics block, whose group fields are roots.
        StaticClass::registerGroup(IDefines::kStaticGroup);
        StringLiteralsFixture::SetUp();
        // The literals have to be in place before the fill, which takes the store names from them:
        // 0 to 3 for the levels, 4 to 7 for the temporary ones.
        installStringLiterals({{0, "lvl0"}, {1, "lvl1"}, {2, "lvl2"}, {3, "lvl3"},
                               {4, "tmp0"}, {5, "tmp1"}, {6, "tmp2"}, {7, "tmp3"}});
        ASSERT_TRUE(IDefines::fill(IDefinesStatics(), 480));
        // What the tests read must survive a collection.
        ObjectManager::instance()->gc(ObjectManager::kCollectNow);
    }
    IDefines_Statics& defines() { return IDefinesStatics(); }
};

TEST(TouchLayout, ValuesAt480x800AndTheDesignWidthRule) {
    ITouch_Statics t{};
    ITouch::fill(t, 480, 800);
    const int32_t expected[] = {100, 100, 103, 697, 80, 80, 420, 80, 80, 260, 715, 80, 444, -44, 60, 160};
    // Reads the fields as one array starting at the first. This holds as long as the sixteen
    // values are neighbouring 32-bit fields in this order; a field added or moved in between
    // shifts the expected values.
    const int32_t* got = &t.padOffsetX;
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(got[i], expected[i]) << "field " << i;

    // At another width the design values truncate toward zero, negatives too.
    ITouch::fill(t, 250, 800);
    // Rounding down would give -23 here, so the negative value is what tells truncation from
    // flooring.
    EXPECT_EQ(t.messageIndicatorOffsetY, -22);  // -22 * 250 / 240 = -22.9
    EXPECT_EQ(t.padOffsetX, 52);                // 50 * 250 / 240 = 52.08
    EXPECT_EQ(t.dialOuterRadius, 83);
    // The gauge keeps its distance from the right edge instead of scaling: 480 - 36 = 444 and 250
    // - 36 = 214.
    EXPECT_EQ(t.gaugeX, 214);
}

TEST_F(LayoutTables, ScalarsPairsAndStepTables) {
    EXPECT_EQ(defines().scriptBarHeight, 100);
    EXPECT_EQ(defines().dialCenterY, 300);
    const int32_t pairs[4][2] = {{11, 7}, {13, 11}, {10, 8}, {7, 5}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(Array::loadByte(static_cast<Array*>(at(defines().bytePairs, i)), j), pairs[i][j]);
        }
    }
    EXPECT_EQ(Array::loadShort(static_cast<Array*>(defines().shortPair), 1), 1280);
    EXPECT_EQ(length(defines().bytePairZero), 2);
    EXPECT_EQ(ints(defines().stepTimesA), (std::vector<int32_t>{50, 50, 50, 50, 50, 50, 600, 50, 100}));
    EXPECT_EQ(ints(defines().stepTimesB), (std::vector<int32_t>{300, 300, 300, 300, 150, 150, 150, 150}));
    // A step is a cell offset, x before y, so direction 0 goes one cell up in y and direction 3
    // one cell on in x.
    EXPECT_EQ(ints(at(defines().directionSteps, 0)), (std::vector<int32_t>{0, -1}));
    EXPECT_EQ(ints(at(defines().directionSteps, 3)), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(ints(at(defines().unitExtents, 10)), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(ints(at(defines().unitTargetInfo, 5)), (std::vector<int32_t>{1, 8}));
    EXPECT_EQ(ints(at(defines().unitTargetInfo, 11)), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ints(at(defines().unitTargetInfo, 10)), (std::vector<int32_t>{0, 0}));

    // Effect sprites at the boundaries of their runs.
    const std::pair<int, int> effects[] = {{0, 0}, {4, 0}, {5, 2}, {20, 2}, {21, 3},
                                           {36, 3}, {37, 1}, {39, 1}, {40, 4}};
    // Fatal, because the loop below indexes a plain vector with ids up to 40.
    ASSERT_EQ(length(defines().effectSprites), 41);
    for (auto [id, sprite] : effects) EXPECT_EQ(ints(defines().effectSprites)[id], sprite) << id;
}

TEST_F(LayoutTables, StoreNamesAreTheLiterals) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(textOf(static_cast<String*>(at(defines().levelSaveNames, i))), "lvl" + std::to_string(i));
        EXPECT_EQ(textOf(static_cast<String*>(at(defines().levelTempSaveNames, i))), "tmp" + std::to_string(i));
    }
}

// Walks the nested tables by type, set and list. The shapes are checked first, with fatal checks
// at the upper levels, so that the lookups of single leaves after them stay within the arrays.
TEST_F(LayoutTables, FrameTablesShapesAndLeaves) {
    // Sets per unit type.
    const int32_t sets[12] = {9, 9, 6, 7, 6, 8, 6, 6, 7, 1, 4, 4};
    ASSERT_EQ(length(defines().bodyFramesByType), 12);
    for (int type = 0; type < 12; ++type) {
        Object* table = at(defines().bodyFramesByType, type);
        ASSERT_EQ(length(table), sets[type]) << "type " << type;
        // A set holds two frame lists, which the lookups below pick with their last index, 0 or 1.
        for (int s = 0; s < sets[type]; ++s) EXPECT_EQ(length(at(table, s)), 2);
    }
    auto body = [&](int type, int set, int f) {
        return ints(at(at(at(defines().bodyFramesByType, type), set), f));
    };
    using V = std::vector<int32_t>;
    EXPECT_EQ(body(0, 7, 0), (V{48, 47}));
    EXPECT_EQ(body(1, 7, 1), (V{50, 47}));
    EXPECT_EQ(body(2, 2, 1), (V{33, 32, 31, 30, 29, 28, 27, 26, 25, 24}));
    EXPECT_EQ(body(4, 3, 0), (V{9, 35, 34}));
    // Both lists of this set hold the same frames, so comparing them here and one with literals
    // below covers the two.
    EXPECT_EQ(body(3, 5, 0), body(3, 5, 1));
    EXPECT_EQ(body(3, 5, 1), (V{21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
    EXPECT_EQ(body(5, 6, 1), (V{14, 15, 16, 16, 17, 18, 19, 20, 21, 22}));
    EXPECT_EQ(body(5, 7, 0), (V{1, 35, 37, 35, 34, 1}));
    EXPECT_EQ(body(6, 3, 1), (V{0, 24, 25}));
    EXPECT_EQ(body(7, 3, 0), (V{11, 12, 13, 14}));
    EXPECT_EQ(body(8, 6, 0), (V{23, 26, 27, 25}));
    // With round brackets this is seven zeros; braces would make it the two numbers 7 and 0.
    EXPECT_EQ(body(9, 0, 1), V(7, 0));
    EXPECT_EQ(body(10, 1, 0), (V{3, 4}));
    EXPECT_EQ(body(11, 0, 0), (V{14, 15, 16, 17}));
    EXPECT_EQ(body(11, 3, 1), (V{8}));

    // Overlays have no level for the type, so one lookup less leads to the leaf.
    auto overlay = [&](int set, int f) { return ints(at(at(defines().overlayFramesByFacing, set), f)); };
    ASSERT_EQ(length(defines().overlayFramesByFacing), 8);
    EXPECT_EQ(overlay(3, 0), (V{15, 16, 17}));
    EXPECT_EQ(overlay(3, 1), (V{9, 10, 11}));
    EXPECT_EQ(overlay(5, 1), (V{4, 5}));

    auto byDirection = [&](int set, int d) { return ints(at(at(defines().framesByDirection, set), d)); };
    ASSERT_EQ(length(defines().framesByDirection), 6);
    EXPECT_EQ(byDirection(0, 2), (V{22}));
    EXPECT_EQ(byDirection(4, 1), (V{39}));
    EXPECT_EQ(byDirection(5, 4), (V{31, 32}));

    // Every number of the tables once: the frame leaves hold 599, the rest 144.
    auto countLeaves = [&](auto&& self, Object* node, int depth) -> int32_t {
        // The depth is the number of reference levels left above the number arrays. At 0 the node
        // is such an array and its length is its count of numbers. The lambda gets itself as an
        // argument because it cannot name itself.
        if (depth == 0) return length(node);
        int32_t n = 0;
        for (int32_t i = 0; i < length(node); ++i) n += self(self, at(node, i), depth - 1);
        return n;
    };
    const int32_t frames = countLeaves(countLeaves, defines().bodyFramesByType, 3) +
                           countLeaves(countLeaves, defines().overlayFramesByFacing, 2) +
                           countLeaves(countLeaves, defines().framesByDirection, 2);
    // Kept by hand, in order: the two scalars, four byte pairs, the short pair, the zero pair, the
    // step times of 9 and 8, and so on, 144 in total. A table that gains or loses entries needs
    // its term changed here.
    const int32_t others = 2 + 8 + 2 + 2 + 9 + 8 + 24 + 24 + 41 + 8 + 16 /* ITouch */;
    EXPECT_EQ(frames, 599);
    EXPECT_EQ(frames + others, 743);
}

// Through the game layer's start-up: the initialisers run after cGame has set
// the canvas size.
class LayoutTablesAtStartUp : public GameFixture {};

// The centre (103, 697) is the result for a 480 x 800 canvas, so these values also show that the
// canvas size was known when the touch table was filled.
TEST_F(LayoutTablesAtStartUp, FilledByTheirInitialisers) {
    EXPECT_EQ(ITouchStatics().padCenterX, 103);
    EXPECT_EQ(ITouchStatics().padCenterY, 697);
    EXPECT_EQ(ITouchStatics().gaugeX, 444);
    EXPECT_EQ(IDefinesStatics().dialCenterY, 300);
    ASSERT_NE(IDefinesStatics().levelTempSaveNames, nullptr);
    // The last entry is looked at, as a fill that stopped early would leave it null.
    EXPECT_NE(at(IDefinesStatics().levelTempSaveNames, 3), nullptr);
    EXPECT_EQ(length(IDefinesStatics().bodyFramesByType), 12);
}

}  // namespace
