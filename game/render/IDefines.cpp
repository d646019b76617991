#include "game/render/IDefines.h"

#include <initializer_list>
#include <iterator>

#include "game/render/ITouch.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"

namespace {

using Frames = std::initializer_list<int32_t>;
// A frame list for each of the two facings (0: within one step of direction 0).
struct Facings {
    Frames f0;
    Frames f1;
};
using Sets = std::initializer_list<Facings>;

const Sets kBodyTypes0And1 = {
    {{1}, {0}},
    {{6, 7, 8, 9}, {2, 3, 4, 5}},
    {{9, 8, 7, 6}, {5, 4, 3, 2}},
    {{16, 17, 18}, {10, 11, 12}},
    {{19, 20, 21}, {13, 14, 15}},
    {{39}, {33}},
    {{39, 40, 41}, {33, 34, 35}},
    {{48, 47}, {50, 47}},
    {{47}, {49}},
};
const Sets kBodyTypes2And4 = {
    {{1}, {0}},
    {{24, 25, 26, 27, 28, 29, 30, 31, 32, 33}, {14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
    {{23, 22, 21, 20, 19, 18, 17, 16, 15, 14}, {33, 32, 31, 30, 29, 28, 27, 26, 25, 24}},
    {{9, 35, 34}, {4, 13, 12}},
    {{34}, {12}},
    {{1, 7, 8, 9, 10, 11}, {0, 2, 3, 4, 5, 6}},
};
const Sets kBodyType3 = {
    {{1}, {0}},
    {{10, 11, 12, 13, 14, 15, 16, 17}, {2, 3, 4, 5, 6, 7, 8, 9}},
    {{17, 16, 15, 14, 13, 12, 11, 10}, {9, 8, 7, 6, 5, 4, 3, 2}},
    {{18}, {18}},
    {{18}, {18}},
    {{21, 22, 23, 24, 25, 26, 27, 28, 29, 30}, {21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
    {{20}, {20}},
};
const Sets kBodyType5 = {
    {{1}, {0}},
    {{8, 9, 10, 11, 12, 13}, {2, 3, 4, 5, 6, 7}},
    {{13, 12, 11, 10, 9, 8}, {7, 6, 5, 4, 3, 2}},
    {{1, 35, 34}, {0, 33, 32}},
    {{34}, {32}},
    {{23, 24, 25, 26, 27, 28, 29, 30, 31}, {14, 15, 16, 17, 18, 19, 20, 21, 22}},
    {{23, 24, 25, 25, 26, 27, 28, 29, 30, 31}, {14, 15, 16, 16, 17, 18, 19, 20, 21, 22}},
    {{1, 35, 37, 35, 34, 1}, {0, 33, 36, 33, 32, 0}},
};
const Sets kBodyType6 = {
    {{1}, {0}},
    {{8, 9, 10, 11, 12, 13}, {2, 3, 4, 5, 6, 7}},
    {{13, 12, 11, 10, 9, 8}, {7, 6, 5, 4, 3, 2}},
    {{1, 26, 27}, {0, 24, 25}},
    {{27}, {25}},
    {{19, 20, 21, 22, 23}, {14, 15, 16, 17, 18}},
};
const Sets kBodyType7 = {
    {{1}, {0}},
    {{6, 7, 8, 9}, {2, 3, 4, 5}},
    {{9, 8, 7, 6}, {5, 4, 3, 2}},
    {{11, 12, 13, 14}, {11, 12, 13, 14}},
    {{14}, {14}},
    {{10}, {10}},
};
const Sets kBodyType8 = {
    {{1}, {0}},
    {{10, 11, 12, 13, 14, 15, 16, 17}, {2, 3, 4, 5, 6, 7, 8, 9}},
    {{17, 16, 15, 14, 13, 12, 11, 10}, {9, 8, 7, 6, 5, 4, 3, 2}},
    {{28}, {28}},
    {{28}, {28}},
    {{23, 24, 25}, {18, 19, 20}},
    {{23, 26, 27, 25}, {18, 21, 22, 20}},
};
const Sets kBodyType9 = {
    {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
};
const Sets kBodyType10 = {
    {{0}, {0}},
    {{3, 4}, {3, 4}},
    {{4}, {4}},
    {{0, 1, 2}, {0, 1, 2}},
};
const Sets kBodyType11 = {
    {{14, 15, 16, 17}, {10, 11, 12, 13}},
    {{5, 6, 7, 4}, {1, 2, 3, 0}},
    {{4}, {0}},
    {{9}, {8}},
};
// Indexed by unit type 0..11.
const Sets* const kBodyFramesByType[] = {
    &kBodyTypes0And1, &kBodyTypes0And1, &kBodyTypes2And4, &kBodyType3,
    &kBodyTypes2And4, &kBodyType5,      &kBodyType6,      &kBodyType7,
    &kBodyType8,      &kBodyType9,      &kBodyType10,     &kBodyType11,
};

const Sets kOverlayFramesByFacing = {
    {{3}, {0}},
    {{3, 4, 5}, {0, 1, 2}},
    {{12, 13, 14}, {6, 7, 8}},
    {{15, 16, 17}, {9, 10, 11}},
    {{0}, {0}},
    {{4, 5}, {4, 5}},
    {{5}, {5}},
    {{1, 2, 3}, {1, 2, 3}},
};

// [set][direction 0..4]; mirrored directions use 8 - direction.
const std::initializer_list<Frames> kFramesByDirection[] = {
    {{25}, {26}, {22}, {24}, {23}},
    {{3}, {4}, {0}, {2}, {1}},
    {{3}, {4}, {0}, {2}, {1}},
    {{45}, {46}, {42}, {44}, {43}},
    {{36}, {39}, {27}, {33}, {30}},
    {{37, 38}, {40, 41}, {28, 29}, {34, 35}, {31, 32}},
};

const int32_t kUnitExtents[12][2] = {{1, 2}, {1, 2}, {1, 2}, {1, 1}, {1, 2}, {1, 1},
                                     {1, 2}, {1, 2}, {1, 1}, {1, 1}, {3, 5}, {1, 1}};
const int32_t kUnitTargetInfo[12][2] = {{0, 0}, {0, 0}, {1, 4}, {0, 0}, {1, 4}, {1, 8},
                                        {1, 8}, {0, 0}, {1, 5}, {1, 4}, {0, 0}, {1, 2}};
const int32_t kBytePairs[4][2] = {{11, 7}, {13, 11}, {10, 8}, {7, 5}};
const int32_t kDirectionSteps[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
const Frames kStepTimesA = {50, 50, 50, 50, 50, 50, 600, 50, 100};
const Frames kStepTimesB = {300, 300, 300, 300, 150, 150, 150, 150};

// Effect animation id -> sprite bank index, as runs of (last id, sprite).
constexpr int32_t kEffectSpriteRuns[][2] = {{4, 0}, {20, 2}, {36, 3}, {39, 1}, {40, 4}};
constexpr int32_t kEffectCount = 41;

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
    if (!fill(IDefinesStatics(), cGameStatics().canvasWidth)) {
        logMessage("IDefines::staticInit(): out of memory building the tables");
    }
}

bool IDefines::fill(IDefines_Statics& s, int32_t w) {
    s.scriptBarHeight = scaleDesignUnits(30, w) + 40;
    s.dialCenterY = scaleDesignUnits(150, w);

    ObjectArray* bytePairs = ObjectRuntime::newObjectArray(nullptr, 4);
    s.bytePairs = bytePairs;
    if (bytePairs == nullptr) return false;
    for (int32_t i = 0; i < 4; ++i) {
        ByteArray* pair = ObjectRuntime::newByteArray(2);
        if (pair == nullptr) return false;
        Array::storeReference(bytePairs, i, pair);
        Array::fillByteLiteral(pair, 2, kBytePairs[i][0], kBytePairs[i][1]);
    }
    ShortArray* shortPair = ObjectRuntime::newShortArray(2);
    s.shortPair = shortPair;
    if (shortPair == nullptr) return false;
    Array::fillShortLiteral(shortPair, 2, 0, 1280);
    s.bytePairZero = ObjectRuntime::newByteArray(2);
    if (s.bytePairZero == nullptr) return false;

    if ((s.stepTimesA = intArray(kStepTimesA)) == nullptr) return false;
    if ((s.stepTimesB = intArray(kStepTimesB)) == nullptr) return false;
    if (intPairs(s.unitExtents, kUnitExtents) == nullptr) return false;
    if (intPairs(s.unitTargetInfo, kUnitTargetInfo) == nullptr) return false;

    IntArray* effects = ObjectRuntime::newIntArray(kEffectCount);
    s.effectSprites = effects;
    if (effects == nullptr) return false;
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
