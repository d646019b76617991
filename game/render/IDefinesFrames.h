// The frame tables of IDefines as constant data: which sprite frame each
// unit body, overlay and direction shows per frame counter, and which effect
// sprite each effect animation draws from. IDefines builds its arrays from
// them; the sample data tool checks its animation records against them.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace IDefinesFrames {

using Frames = std::initializer_list<int32_t>;
// A frame list for each of the two facings (0: within one step of direction 0).
struct Facings {
    Frames f0;
    Frames f1;
};
using Sets = std::initializer_list<Facings>;

inline const Sets kBodyTypes0And1 = {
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
inline const Sets kBodyTypes2And4 = {
    {{1}, {0}},
    {{24, 25, 26, 27, 28, 29, 30, 31, 32, 33}, {14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
    {{23, 22, 21, 20, 19, 18, 17, 16, 15, 14}, {33, 32, 31, 30, 29, 28, 27, 26, 25, 24}},
    {{9, 35, 34}, {4, 13, 12}},
    {{34}, {12}},
    {{1, 7, 8, 9, 10, 11}, {0, 2, 3, 4, 5, 6}},
};
inline const Sets kBodyType3 = {
    {{1}, {0}},
    {{10, 11, 12, 13, 14, 15, 16, 17}, {2, 3, 4, 5, 6, 7, 8, 9}},
    {{17, 16, 15, 14, 13, 12, 11, 10}, {9, 8, 7, 6, 5, 4, 3, 2}},
    {{18}, {18}},
    {{18}, {18}},
    {{21, 22, 23, 24, 25, 26, 27, 28, 29, 30}, {21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
    {{20}, {20}},
};
inline const Sets kBodyType5 = {
    {{1}, {0}},
    {{8, 9, 10, 11, 12, 13}, {2, 3, 4, 5, 6, 7}},
    {{13, 12, 11, 10, 9, 8}, {7, 6, 5, 4, 3, 2}},
    {{1, 35, 34}, {0, 33, 32}},
    {{34}, {32}},
    {{23, 24, 25, 26, 27, 28, 29, 30, 31}, {14, 15, 16, 17, 18, 19, 20, 21, 22}},
    {{23, 24, 25, 25, 26, 27, 28, 29, 30, 31}, {14, 15, 16, 16, 17, 18, 19, 20, 21, 22}},
    {{1, 35, 37, 35, 34, 1}, {0, 33, 36, 33, 32, 0}},
};
inline const Sets kBodyType6 = {
    {{1}, {0}},
    {{8, 9, 10, 11, 12, 13}, {2, 3, 4, 5, 6, 7}},
    {{13, 12, 11, 10, 9, 8}, {7, 6, 5, 4, 3, 2}},
    {{1, 26, 27}, {0, 24, 25}},
    {{27}, {25}},
    {{19, 20, 21, 22, 23}, {14, 15, 16, 17, 18}},
};
inline const Sets kBodyType7 = {
    {{1}, {0}},
    {{6, 7, 8, 9}, {2, 3, 4, 5}},
    {{9, 8, 7, 6}, {5, 4, 3, 2}},
    {{11, 12, 13, 14}, {11, 12, 13, 14}},
    {{14}, {14}},
    {{10}, {10}},
};
inline const Sets kBodyType8 = {
    {{1}, {0}},
    {{10, 11, 12, 13, 14, 15, 16, 17}, {2, 3, 4, 5, 6, 7, 8, 9}},
    {{17, 16, 15, 14, 13, 12, 11, 10}, {9, 8, 7, 6, 5, 4, 3, 2}},
    {{28}, {28}},
    {{28}, {28}},
    {{23, 24, 25}, {18, 19, 20}},
    {{23, 26, 27, 25}, {18, 21, 22, 20}},
};
inline const Sets kBodyType9 = {
    {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
};
inline const Sets kBodyType10 = {
    {{0}, {0}},
    {{3, 4}, {3, 4}},
    {{4}, {4}},
    {{0, 1, 2}, {0, 1, 2}},
};
inline const Sets kBodyType11 = {
    {{14, 15, 16, 17}, {10, 11, 12, 13}},
    {{5, 6, 7, 4}, {1, 2, 3, 0}},
    {{4}, {0}},
    {{9}, {8}},
};
// Indexed by unit type 0..11.
inline const Sets* const kBodyFramesByType[] = {
    &kBodyTypes0And1, &kBodyTypes0And1, &kBodyTypes2And4, &kBodyType3,
    &kBodyTypes2And4, &kBodyType5,      &kBodyType6,      &kBodyType7,
    &kBodyType8,      &kBodyType9,      &kBodyType10,     &kBodyType11,
};

inline const Sets kOverlayFramesByFacing = {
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
inline const std::initializer_list<Frames> kFramesByDirection[] = {
    {{25}, {26}, {22}, {24}, {23}}, {{3}, {4}, {0}, {2}, {1}},
    {{3}, {4}, {0}, {2}, {1}},      {{45}, {46}, {42}, {44}, {43}},
    {{36}, {39}, {27}, {33}, {30}}, {{37, 38}, {40, 41}, {28, 29}, {34, 35}, {31, 32}},
};

// Effect animation id -> sprite bank index, as runs of (last id, sprite).
inline constexpr int32_t kEffectSpriteRuns[][2] = {{4, 0}, {20, 2}, {36, 3}, {39, 1}, {40, 4}};
inline constexpr int32_t kEffectCount = 41;

// 127 in a frame list: nothing is drawn.
inline constexpr int32_t kNoFrame = 127;

}  // namespace IDefinesFrames
