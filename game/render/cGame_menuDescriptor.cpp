// The menu descriptor: the one menu of the moment, built for the main menu
// or the pause menu.
#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"

// Fills the shared menu fields that the list painter and its input handler read: the text ids,
// their count, the selection and the position. Removal keeps the array at length 8 and lowers only
// the count, so slots past the count hold stale ids. Kind 0 with no save and neither promo flag
// set ends up with 260, 268, 263, 264 and 267.
void cGame::initMenu(int32_t kind) {
    cGame_Statics& s = cGameStatics();
    s.menuKind = kind;
    IntArray* items = ObjectRuntime::newIntArray(8);
    if (kind == 2) {
        s.paused = true;
        if (items != nullptr) Array::fillIntLiteral(items, 8, 9, 11, 14, 20, 21, 263, 22, 23);
    } else if (items != nullptr) {
        Array::fillIntLiteral(items, 8, 260, 261, 265, 266, 268, 263, 264, 267);
    }
    s.menuItems = items;
    s.menuItemCount = items != nullptr ? 8 : 0;
    s.menuFirstVisible = 0;
    s.menuSelection = 0;
    s.menuX = 240;
    s.menuY = kind == 0 ? 400 : 322;
    clearKeyMasks();
    if (kind == 0) {
        if (s.savedGameExists == 0) removeMenuItem(261);
        if (!s.promoAvailable) removeMenuItem(265);
        if (!s.promoNew) removeMenuItem(266);
    } else if (kind == 2) {
        if (s.savedGameExists == 0) removeMenuItem(21);
    }
}

void cGame::removeMenuItem(int32_t id) {
    cGame_Statics& s = cGameStatics();
    auto* items = static_cast<IntArray*>(s.menuItems);
    if (items == nullptr) return;
    const int32_t n = s.menuItemCount < items->m_length ? s.menuItemCount : items->m_length;
    int32_t* v = items->data();
    for (int32_t i = 0; i < n; ++i) {
        if (v[i] != id) continue;
        // Closes the gap so the remaining ids keep their order; the last slot keeps a duplicate.
        for (int32_t j = i; j + 1 < n; ++j) v[j] = v[j + 1];
        s.menuItemCount -= 1;
        return;
    }
}
