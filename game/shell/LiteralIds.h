// Numbers of the string literals (the pool in constants.bin) that the game
// reads by number. The game, the tests' data builders and the sample data
// tool share them, so a pool built for a test holds what the game asks for.
#pragma once

#include <cstdint>

namespace LiteralId {

// The level-state stores: permanent ones 0..3, temporary ones 4..7.
inline constexpr int32_t kLevelStores = 0;
inline constexpr int32_t kLevelTempStores = 4;
inline constexpr int32_t kPromoPack = 8;
inline constexpr int32_t kEmpty = 9;
// The cross-promotion module's markers, separators, property keys and
// language codes.
inline constexpr int32_t kPromoNoValue = 19;
inline constexpr int32_t kPromoOffValue = 20;
inline constexpr int32_t kPromoZeroValue = 21;  // also a counter's padding digit
inline constexpr int32_t kPromoParamSeparator = 22;
inline constexpr int32_t kPromoParamEnd = 23;
inline constexpr int32_t kPromoBaseKey = 24;
inline constexpr int32_t kPromoPlaceholder = 25;
inline constexpr int32_t kPromoGameLinkPrefix = 26;
inline constexpr int32_t kPromoCounter = 27;
inline constexpr int32_t kPromoBaseSuffix = 28;
inline constexpr int32_t kPromoSpecialParams = 29;
inline constexpr int32_t kPromoBaseRowKey = 31;
inline constexpr int32_t kPromoRowKeySeparator = 32;
inline constexpr int32_t kPromoLargeGlyphVersion = 34;
inline constexpr int32_t kPromoTemplate = 37;
inline constexpr int32_t kPromoCountedMarker = 38;
inline constexpr int32_t kPromoGameParams = 39;
inline constexpr int32_t kPromoBaseLink = 40;
inline constexpr int32_t kPromoHeadline = 41;
inline constexpr int32_t kPromoPropertyKey = 42;
inline constexpr int32_t kPromoPropertyLink = 43;
inline constexpr int32_t kPromoList0Params = 44;
inline constexpr int32_t kPromoList1Params = 45;
inline constexpr int32_t kPromoBaseLinkSuffix = 46;
inline constexpr int32_t kPromoShortcutLanguage = 52;
inline constexpr int32_t kPromoShortcutMarker = 53;
inline constexpr int32_t kPromoShortcutLink = 54;
inline constexpr int32_t kPromoLineSeparator = 55;
// The play time's leading zero is the same literal.
inline constexpr int32_t kLeadingZero = kPromoZeroValue;
inline constexpr int32_t kTextEncoding = 56;
inline constexpr int32_t kPromoExtraImageLanguage1 = 57;
inline constexpr int32_t kPromoExtraImageLanguage2 = 58;
inline constexpr int32_t kPromoLanguageMarker = 59;
inline constexpr int32_t kPromoVisitedStore = 60;
inline constexpr int32_t kPromoSplitLanguage = 74;
inline constexpr int32_t kPromoSplit = 75;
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
