// The stepped loaders' choices of sprite entries: which entries of a sprite
// package are loaded for the saved level, and which get their images built
// at load. The package is told by identity with the literal strings.
#include <algorithm>
#include <initializer_list>

#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "runtime/ObjectRuntime.h"

namespace {

bool isPackage(String* name, int32_t literal) {
    return name != nullptr && name == ObjectRuntime::stringLiteral(literal);
}

bool listed(int32_t index, std::initializer_list<int32_t> entries) {
    return std::find(entries.begin(), entries.end(), index) != entries.end();
}

}  // namespace

bool cGame::isSpriteEntryNeeded(String* package, int32_t level, int32_t index) {
    if (isPackage(package, LiteralId::kFirstWorldPackage + 1)) {
        if (level == 1) return !listed(index, {6, 9});
        if (level == 2) return !listed(index, {8, 10});
        return !listed(index, {6, 7, 8, 9, 10});
    }
    if (isPackage(package, LiteralId::kFirstWorldPackage + 2)) return level == 2 || index != 10;
    if (isPackage(package, LiteralId::kFirstWorldPackage + 5)) return level == 2 || index != 4;
    if (isPackage(package, LiteralId::kFirstWorldPackage + 6)) {
        if (level == 0) return !listed(index, {1, 3});
        if (level == 1) return !listed(index, {0, 2});
        return !listed(index, {0, 1, 2, 3});
    }
    return true;
}

bool cGame::shouldCacheSpriteImages(String* package, int32_t index) {
    if (isPackage(package, LiteralId::kFirstWorldPackage + 1)) return index == 4 || index == 9 || index >= 12;
    if (isPackage(package, LiteralId::kFirstWorldPackage + 2)) return index >= 11;
    if (isPackage(package, LiteralId::kFirstWorldPackage + 3)) return index >= 2;
    if (isPackage(package, LiteralId::kFirstWorldPackage + 4) || isPackage(package, LiteralId::kFirstWorldPackage + 5)) return index >= 5;
    if (isPackage(package, LiteralId::kFirstWorldPackage + 6)) return index >= 4;
    return true;
}

bool cGame::shouldFreeSpriteData(int32_t) {
    return true;
}
