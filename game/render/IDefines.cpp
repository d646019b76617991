/*
 * Builds the shared lookup tables as managed arrays out of constant data, once, when the
 * registered initialiser runs. That initialiser hands the static block and the canvas width to
 * fill, which allocates one table after another and gives up at the first failed allocation. Small
 * helpers turn the constant lists into int arrays, pairs, facing tables and string arrays. The
 * results hang off the static block, whose reference offsets are declared with its group.
 */
#include "game/render/IDefines.h"

#include <initializer_list>
#include <iterator>

#include "game/render/IDefinesFrames.h"
#include "game/render/ITouch.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"

namespace {

using namespace IDefinesFrames;

const int32_t kUnitExtents[12][2] = {{1, 2}, {1, 2}, {1, 2}, {1, 1}, {1, 2}, {1, 1},
                                     {1, 2}, {1, 2}, {1, 1}, {1, 1}, {3, 5}, {1, 1}};
const int32_t kUnitTargetInfo[12][2] = {{0, 0}, {0, 0}, {1, 4}, {0, 0}, {1, 4}, {1, 8},
                                        {1, 8}, {0, 0}, {1, 5}, {1, 4}, {0, 0}, {1, 2}};
const int32_t kBytePairs[4][2] = {{11, 7}, {13, 11}, {10, 8}, {7, 5}};
// Opposite directions lie two indices apart: entry 0 is (0, -1) and entry 2 is (0, 1).
const int32_t kDirectionSteps[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
// The nine steps add up to 1050 ms, of which the seventh alone takes 600.
const Frames kStepTimesA = {50, 50, 50, 50, 50, 50, 600, 50, 100};
const Frames kStepTimesB = {300, 300, 300, 300, 150, 150, 150, 150};

// Each builder stores the new array into its parent slot before filling it,
// so that everything made so far is reachable from the statics when the next
// allocation collects.
IntArray* intArray(Frames values) {
    IntArray* array = ObjectRuntime::newIntArray(static_cast<int32_t>(values.size()));
    if (array == nullptr) return nullptr;
    int32_t i = 0;
    for (int32_t v : values) array->data()[i++] = v;
    return array;
}

// N is deduced from the constant table, so the outer array's length follows its rows: 12 for the
// unit tables, 4 for the directions. Null means some allocation failed; the slot may then hold a
// partly filled table.
template <size_t N>
ObjectArray* intPairs(Object*& slot, const int32_t (&pairs)[N][2]) {
    ObjectArray* outer = ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(N));
    slot = outer;
    if (outer == nullptr) return nullptr;
    for (size_t i = 0; i < N; ++i) {
        IntArray* pair = intArray({pairs[i][0], pairs[i][1]});
        if (pair == nullptr) return nullptr;
        Array::storeReference(outer, static_cast<int32_t>(i), pair);
    }
    return outer;
}

// int[set][facing][] for one table of sets.
ObjectArray* facingTable(const Sets& sets) {
    // The outer length is the number of sets, which differs between unit types: nine for types 0
    // and 1, a single one for type 9. An index valid for one type can therefore be out of range
    // for another.
    ObjectArray* table = ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(sets.size()));
    if (table == nullptr) return nullptr;
    int32_t s = 0;
    for (const Facings& facings : sets) {
        ObjectArray* pair = ObjectRuntime::newObjectArray(nullptr, 2);
        if (pair == nullptr) return nullptr;
        Array::storeReference(table, s++, pair);
        IntArray* f0 = intArray(facings.f0);
        if (f0 == nullptr) return nullptr;
        Array::storeReference(pair, 0, f0);
        IntArray* f1 = intArray(facings.f1);
        if (f1 == nullptr) return nullptr;
        Array::storeReference(pair, 1, f1);
    }
    return table;
}

// Takes four consecutive literal ids starting at first, so the ids of one group of names must stay
// adjacent and in order.
ObjectArray* literalNames(Object*& slot, int32_t first) {
    ObjectArray* names = ObjectRuntime::newObjectArray(nullptr, 4);
    slot = names;
    if (names == nullptr) return nullptr;
    for (int32_t i = 0; i < 4; ++i) {
        Array::storeReference(names, i, ObjectRuntime::stringLiteral(first + i));
    }
    return names;
}

constexpr int kStaticInitStep = 8;

}  // namespace

void IDefines::registerStatics() {
    StaticClass::registerGroup(kStaticGroup);
    StaticClass::registerInitializer(kStaticInitStep, staticInit);
}

void IDefines::staticInit(StaticClass*) {
    // Running out of memory is only logged here. The tables after the failed one are then not
    // built, and no result reaches the caller.
    if (!fill(IDefinesStatics(), cGameStatics().canvasWidth)) {
        logMessage("IDefines::staticInit(): out of memory building the tables");
    }
}

bool IDefines::fill(IDefines_Statics& s, int32_t w) {
    // Only the first part scales: width 240 gives 30 + 40 = 70, width 480 gives 60 + 40 = 100.
    s.scriptBarHeight = scaleDesignUnits(30, w) + 40;
    s.dialCenterY = scaleDesignUnits(150, w);

    ObjectArray* bytePairs = ObjectRuntime::newObjectArray(nullptr, 4);
    s.bytePairs = bytePairs;
    if (bytePairs == nullptr) return false;
    for (int32_t i = 0; i < 4; ++i) {
        ByteArray* pair = ObjectRuntime::newByteArray(2);
        if (pair == nullptr) return false;
        Array::storeReference(bytePairs, i, pair);
        // The pair is already reachable through bytePairs when its two values are written.
        Array::fillByteLiteral(pair, 2, kBytePairs[i][0], kBytePairs[i][1]);
    }
    ShortArray* shortPair = ObjectRuntime::newShortArray(2);
    s.shortPair = shortPair;
    if (shortPair == nullptr) return false;
    Array::fillShortLiteral(shortPair, 2, 0, 1280);
    s.bytePairZero = ObjectRuntime::newByteArray(2);
    if (s.bytePairZero == nullptr) return false;

    // The assignment comes before the test, so the field holds null when the allocation fails.
    if ((s.stepTimesA = intArray(kStepTimesA)) == nullptr) return false;
    if ((s.stepTimesB = intArray(kStepTimesB)) == nullptr) return false;
    if (intPairs(s.unitExtents, kUnitExtents) == nullptr) return false;
    if (intPairs(s.unitTargetInfo, kUnitTargetInfo) == nullptr) return false;

    IntArray* effects = ObjectRuntime::newIntArray(kEffectCount);
    s.effectSprites = effects;
    if (effects == nullptr) return false;
    // id carries on from run to run: {4, 0} fills 0 to 4 with sprite 0, then {20, 2} fills 5 to 20
    // with sprite 2. The last run has to end at kEffectCount - 1, here 40; a larger id would write
    // past the array.
    int32_t id = 0;
    for (const auto& run : kEffectSpriteRuns) {
        for (; id <= run[0]; ++id) effects->data()[id] = run[1];
    }

    if (intPairs(s.directionSteps, kDirectionSteps) == nullptr) return false;
    if (literalNames(s.levelSaveNames, LiteralId::kLevelStores) == nullptr) return false;
    if (literalNames(s.levelTempSaveNames, LiteralId::kLevelTempStores) == nullptr) return false;

    constexpr int32_t kTypes = static_cast<int32_t>(std::size(kBodyFramesByType));
    ObjectArray* body = ObjectRuntime::newObjectArray(nullptr, kTypes);
    s.bodyFramesByType = body;
    if (body == nullptr) return false;
    for (int32_t type = 0; type < kTypes; ++type) {
        // Types sharing one table share its arrays too: nobody writes them.
        ObjectArray* table = nullptr;
        // Compares the addresses of the constant tables, not their contents. Type 1 finds the
        // arrays of type 0 and type 4 those of type 2, while type 3 finds no match and builds its
        // own. Every earlier slot is filled by now, because a failure returns at once.
        for (int32_t earlier = 0; earlier < type && table == nullptr; ++earlier) {
            if (kBodyFramesByType[earlier] == kBodyFramesByType[type]) {
                table = static_cast<ObjectArray*>(Array::loadReference(body, earlier));
            }
        }
        if (table == nullptr) table = facingTable(*kBodyFramesByType[type]);
        if (table == nullptr) return false;
        Array::storeReference(body, type, table);
    }

    if ((s.overlayFramesByFacing = facingTable(kOverlayFramesByFacing)) == nullptr) return false;

    constexpr int32_t kSets = static_cast<int32_t>(std::size(kFramesByDirection));
    ObjectArray* byDirection = ObjectRuntime::newObjectArray(nullptr, kSets);
    s.framesByDirection = byDirection;
    if (byDirection == nullptr) return false;
    for (int32_t set = 0; set < kSets; ++set) {
        const auto& directions = kFramesByDirection[set];
        // Each row is as long as its direction list, five entries here, and the leaves vary in
        // length: set 4 has one frame per direction, set 5 has two.
        ObjectArray* row =
            ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(directions.size()));
        if (row == nullptr) return false;
        Array::storeReference(byDirection, set, row);
        int32_t d = 0;
        for (Frames frames : directions) {
            IntArray* leaf = intArray(frames);
            if (leaf == nullptr) return false;
            Array::storeReference(row, d++, leaf);
        }
    }
    return true;
}
