// Synthetic sprites for the game's screens: every frame a solid rectangle of
// a colour of its own (so a pixel tells which frame was drawn where), box
// glyph fonts, and texts "T<id>". Installed into cGame's sprite banks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ASprite;
class ObjectArray;

namespace screens {

struct Size {
    int w, h;
};

enum Bank { kMenuBank = 1, kIconBank, kHudBank, kItemIconBank, kPortraitBank, kDialBank, kSplashBank, kLogoBank };

// The colour of frame f of sprite bank k: distinct and opaque.
uint32_t frameColour(int k, int f);
uint16_t rgb565(uint32_t argb);
inline uint16_t rgb565(int r, int g, int b) {
    return rgb565(static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b));
}
// Frame sizes of the menu sprite.
Size menuFrameSize(int f);
// n solid frames, frame f sized by size(f), centred or from the top left.
ASprite* solidSprite(int bank, int n, Size (*size)(int), bool topLeft = false);
// A box-glyph font whose palette p draws in colours[p].
ASprite* boxFont(const std::vector<uint32_t>& colours);
// The box font with digits of their own widths: digit d is a box of 2 + d
// with an advance of 4 + d, so that texts differing in a digit differ in
// width.
ASprite* digitWidthFont(const std::vector<uint32_t>& colours);
int digitWidthFontSpan(const std::u16string& text);
ObjectArray* spriteBank(const std::vector<ASprite*>& sprites);
// The interface, HUD, dial, splash sprites and both fonts.
void installScreenSprites();
// Texts 0..999 as "T<id>".
void installScreenTexts();

}  // namespace screens
