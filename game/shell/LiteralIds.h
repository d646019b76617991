// Numbers of the string literals (the pool in constants.bin) that the game
// reads by number. The game, the tests' data builders and the sample data
// tool share them, so a pool built for a test holds what the game asks for.
#pragma once

#include <cstdint>

namespace LiteralId {

// The level-state stores: permanent ones 0..3, temporary ones 4..7.
inline constexpr int32_t kLevelStores = 0;
inline constexpr int32_t kLevelTempStores = 4;
inline constexpr int32_t kEmpty = 9;
// The play time's leading zero and its separator.
inline constexpr int32_t kLeadingZero = 21;
inline constexpr int32_t kTextEncoding = 56;
inline constexpr int32_t kPromoVisitedStore = 60;
inline constexpr int32_t kPromoVersion = 76;
// Three names in a row.
inline constexpr int32_t kPromoListProperties = 78;
inline constexpr int32_t kVolumeControl = 81;
inline constexpr int32_t kSplashPackage = 97;
inline constexpr int32_t kProgressStore = 98;
// The world's packages, 99..105, by the game load's steps.
inline constexpr int32_t kFirstWorldPackage = 99;
inline constexpr int32_t kLastWorldPackage = 105;
// The level packages of levels 0 to 3.
inline constexpr int32_t kLevelPackages[4] = {106, 107, 108, 116};
inline constexpr int32_t kPageSeparator = 109;
inline constexpr int32_t kVersionProperty = 110;
inline constexpr int32_t kSoundTypes = 112;
inline constexpr int32_t kSoundPackage = 113;
inline constexpr int32_t kOptionsStore = 115;
inline constexpr int32_t kTextPackage = 117;
inline constexpr int32_t kFontPackage = 118;
inline constexpr int32_t kUiPackage = 119;
inline constexpr int32_t kTablesPackage = 120;
inline constexpr int32_t kTitlePackage = 121;
inline constexpr int32_t kVersionLabel = 122;
inline constexpr int32_t kTimeSeparator = 123;
inline constexpr int32_t kCodeCharacters = 124;
inline constexpr int32_t kStarKeyLabel = 126;
inline constexpr int32_t kPoundKeyLabel = 127;
// The rotate-the-device prompt's lines follow one another.
inline constexpr int32_t kRotatePrompt = 128;
inline constexpr int32_t kPartSeparator = 146;

}  // namespace LiteralId
