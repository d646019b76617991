/*
 * Builds test sprites, fonts and texts in memory and puts them into cGame's static banks. The
 * builders produce sprite bytes, bytesOf copies them into a managed array, and
 * cGame::loadSpriteFromBytes turns that into an ASprite, so the game's own loader is exercised.
 * Frame colours follow from bank and frame number alone, so a test can work out an expected pixel
 * with frameColour and rgb565 without reading a sprite.
 */
#include "tests/support/ScreenSprites.h"

#include <algorithm>
#include <string>

#include "game/render/ASprite.h"
#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "tests/support/FontCharMap.h"
#include "tools/builders/FontBuilder.h"
#include "tools/builders/SpriteBuilder.h"

namespace screens {

// Red and blue are multiples of 8 and green of 4, so rgb565 loses no bits. As 53 is odd, 64
// successive frames of a bank already differ in green. frameColour(1, 0) has red 88, green 48 and
// blue 0, which is 0xFF583000.
uint32_t frameColour(int k, int f) {
    const uint32_t r = static_cast<uint32_t>((37 * f + 11 * k) % 32) * 8;
    const uint32_t g = static_cast<uint32_t>((53 * f + 7 * k + 5) % 64) * 4;
    const uint32_t b = static_cast<uint32_t>((17 * f + 29 * k + 3) % 32) * 8;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Keeps the top 5, 6 and 5 bits and drops alpha: 0xFF583000 becomes 11 << 11 | 12 << 5, or 0x5980.
uint16_t rgb565(uint32_t c) {
    return static_cast<uint16_t>(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F));
}

Size menuFrameSize(int f) {
    if (f == 0) return {400, 500};
    if (f <= 36) return {200, 40};
    if (f <= 38) return {120, 40};
    if (f <= 46) return {30, 20};
    return {60, 30};
}

namespace {
ByteArray* bytesOf(const std::vector<uint8_t>& v) {
    ByteArray* a = ObjectRuntime::newByteArray(static_cast<int32_t>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) a->data()[i] = static_cast<int8_t>(v[i]);
    return a;
}
}  // namespace

ASprite* solidSprite(int bank, int n, Size (*size)(int), bool topLeft) {
    SpriteBuilder b;
    b.flags = ASprite::kFlagModuleSize16 | ASprite::kFlagOffsets16;
    for (int f = 0; f < n; ++f) {
        const Size z = size(f);
        b.addModule({2, frameColour(bank, f), z.w, z.h, {}, {}});
        // A centred 400 by 500 frame starts at (-200, -250), so the frame's origin is its middle;
        // with topLeft the origin is its corner.
        const int x = topLeft ? 0 : -z.w / 2, y = topLeft ? 0 : -z.h / 2;
        b.addFrame({{f, x, y, 0, 0}}, x, y, z.w, z.h);
    }
    return cGame::loadSpriteFromBytes(bytesOf(b.build()), false, false);
}

namespace {
constexpr char16_t kBoxGlyphs[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789./?!'-:";

FontBuilder::Glyph digitWidthGlyph(char16_t c) {
    // '0' becomes {4, 2, 10} and '9' {13, 11, 10}; '3' happens to equal the box of a letter, {7,
    // 5, 10}.
    if (c >= u'0' && c <= u'9') return {4 + (c - u'0'), 2 + (c - u'0'), 10};
    return {7, 5, 10};
}

ASprite* loadFont(const FontBuilder& f) {
    ASprite* s = cGame::loadSpriteFromBytes(bytesOf(f.sprite()), false, false);
    if (s == nullptr) return nullptr;
    installCharMap(s, f);
    return s;
}
}  // namespace

ASprite* digitWidthFont(const std::vector<uint32_t>& colours) {
    FontBuilder f;
    f.boxColours = colours;
    f.lineHeight = 10;
    f.lineSpacing = 2;
    for (const char16_t* c = kBoxGlyphs; *c != 0; ++c) f.glyph(*c, digitWidthGlyph(*c));
    return loadFont(f);
}

int digitWidthFontSpan(const std::u16string& text) {
    int span = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const FontBuilder::Glyph g = digitWidthGlyph(text[i]);
        // The last glyph counts with its drawn width instead of its advance: "10" spans 5 + 2 = 7.
        span += i + 1 < text.size() ? g.advance : g.width;
    }
    return span;
}

ASprite* boxFont(const std::vector<uint32_t>& colours) {
    FontBuilder f;
    f.boxColours = colours;
    f.lineHeight = 10;
    f.lineSpacing = 2;
    f.glyphs(kBoxGlyphs, {7, 5, 10});
    // A space moves the pen by 4 and has an empty box.
    f.glyph(u' ', {4, 0, 0});
    return loadFont(f);
}

// A null sprite keeps its place as an empty slot, so the sprites after it stay at the index the
// game reads.
ObjectArray* spriteBank(const std::vector<ASprite*>& sprites) {
    ObjectArray* a = ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(sprites.size()));
    for (size_t i = 0; i < sprites.size(); ++i) Array::storeReference(a, static_cast<int32_t>(i), sprites[i]);
    return a;
}

void installScreenSprites() {
    cGame_Statics& s = cGameStatics();
    s.uiSprites = spriteBank({solidSprite(kMenuBank, 49, menuFrameSize),
                              solidSprite(kIconBank, 23, [](int) { return Size{30, 30}; }), nullptr});
    s.hudSprites = spriteBank(
        {solidSprite(kHudBank, 4, [](int) { return Size{16, 10}; }),
         solidSprite(kItemIconBank, 12, [](int f) { return f == 0 ? Size{44, 44} : Size{30, 30}; }, true), nullptr,
         solidSprite(kPortraitBank, 5, [](int) { return Size{80, 80}; }, true), nullptr});
    // The dial has to sit at index 2, hence the two nulls before it.
    s.spriteBankF = spriteBank(
        {nullptr, nullptr, solidSprite(kDialBank, 14, [](int f) { return f < 2 ? Size{160, 160} : Size{10, 60}; }),
         nullptr});
    s.splashSprites = spriteBank({solidSprite(kSplashBank, 1, [](int) { return Size{480, 800}; }, true), nullptr,
                                  solidSprite(kLogoBank, 1, [](int) { return Size{240, 100}; })});
    s.fonts = spriteBank({boxFont({0xFFFFFFFF, 0xFFFF4040, 0xFF40FF40, 0xFFC0C0C0, 0xFF40C0FF}),
                          boxFont({0xFFE0E0E0, 0xFFFFFF00, 0xFF80FF80, 0xFFFF8000, 0xFFFF00FF})});
}

void installScreenTexts() {
    ObjectArray* texts = ObjectRuntime::newObjectArray(nullptr, 1000);
    for (int i = 0; i < 1000; ++i) {
        const std::string t = "T" + std::to_string(i);
        Array::storeReference(texts, i, String::fromCString(t.c_str()));
    }
    cGameStatics().textCache = texts;
    cGameStatics().textCount = 1000;
}

}  // namespace screens
