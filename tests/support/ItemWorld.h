// Inventories for the item tests on top of a frame world: both characters
// hold the same n items (none owned, category 0, names 367 + 3 i), listed with
// the bare hands (item 0) first and the others in reverse order unless told
// otherwise, each character has six empty
// ammunition slots, and every text below kTexts reads "t<id>" except the
// ones taken away.
#pragma once

#include <cstdint>
#include <vector>

class cGame;
class cGame_Item;
class cGame_Players;

namespace item_world {

constexpr int32_t kTexts = 1000;

void build(cGame* game, int32_t n);
// Row k of the list shows order[k]; the pairs' position bytes follow.
void setOrder(cGame* game, const std::vector<int32_t>& order);
cGame_Item* item(cGame_Players* p, int32_t i);
void own(cGame_Players* p, const std::vector<int32_t>& items);
bool owns(cGame_Players* p, int32_t i);
void dropText(int32_t id);
// The text a message box shows now, or -1 when it is none of the texts.
int32_t shownText(cGame* game);
// An item event of kind on object o: the item's list gets the pair.
int32_t addItemEvent(cGame* game, int32_t itemNumber, int32_t object, int32_t kind);

}  // namespace item_world
