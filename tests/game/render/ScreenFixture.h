// A constructed game painting its screens on the headless 480 x 800 screen,
// with synthetic sprites whose frames are solid rectangles of distinct
// colours (so a pixel tells which frame was drawn where), box-glyph fonts,
// texts "T<id>" and the touch zones read back by id.
#pragma once

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/render/ASprite.h"
#include "game/shell/GameLayer.h"
#include "runtime/Application.h"
#include "game/shell/SensibleRectangle.h"
#include "game/shell/cGame.h"
#include "game/world/cGame_Item.h"
#include "game/world/cGame_Players.h"
#include "game/world/cGame_Unit.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/util/java_util_Vector.h"
#include "tests/support/FontBuilder.h"
#include "tests/support/GameFixture.h"
#include "tests/support/SpriteBuilder.h"

namespace screens {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

struct Size {
    int w, h;
};

// The colour of frame f of sprite bank k: distinct and opaque.
inline uint32_t frameColour(int k, int f) {
    const uint32_t r = static_cast<uint32_t>((37 * f + 11 * k) % 32) * 8;
    const uint32_t g = static_cast<uint32_t>((53 * f + 7 * k + 5) % 64) * 4;
    const uint32_t b = static_cast<uint32_t>((17 * f + 29 * k + 3) % 32) * 8;
    return 0xFF000000u | r << 16 | g << 8 | b;
}
inline uint16_t rgb565(uint32_t c) {
    return static_cast<uint16_t>(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F));
}
inline uint16_t rgb565(int r, int g, int b) {
    return rgb565(static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b));
}

class ScreenFixture : public GameFixture {
protected:
    static constexpr int kMenuBank = 1, kIconBank = 2, kHudBank = 3, kItemIconBank = 4, kPortraitBank = 5,
                         kDialBank = 6, kSplashBank = 7, kLogoBank = 8;

    void SetUp() override {
        registerGameLayer();
        LiteralPoolBuilder pool = gamePool();
        pool.set(9, u"").set(109, u"/").set(110, u"MIDlet-Version").set(124, u"AB").set(126, u"K").set(127, u"L");
        for (int i = 0; i < 4; ++i) pool.set(128 + i, u"Rotate");
        start(ArchiveBuilder().add(u"constants.bin", pool.build()));
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        cGame_Statics& s = cGameStatics();
        s.graphics = screen();
        // The screen statics the game state's entry sets.
        s.screenWidth = 480;
        s.screenHeight = 800;
        s.screenCentreX = 240;
        s.screenCentreY = 400;
        s.soundEnabled = 0;
        installTexts();
        installSprites();
        game->messageBuffer = ObjectRuntime::make<StringBuffer>(256);
    }

    // Frame sizes of the synthetic menu sprite.
    static Size menuFrameSize(int f) {
        if (f == 0) return {400, 500};
        if (f <= 36) return {200, 40};
        if (f <= 38) return {120, 40};
        if (f <= 46) return {30, 20};
        return {60, 30};
    }

    static ByteArray* bytesOf(const std::vector<uint8_t>& v) {
        ByteArray* a = ObjectRuntime::newByteArray(static_cast<int32_t>(v.size()));
        for (size_t i = 0; i < v.size(); ++i) a->data()[i] = static_cast<int8_t>(v[i]);
        return a;
    }
    // A sprite of n centred solid frames, frame f sized by size(f).
    template <class SizeOf>
    static ASprite* solidSprite(int bank, int n, SizeOf size, bool topLeft = false) {
        SpriteBuilder b;
        b.flags = ASprite::kFlagModuleSize16 | ASprite::kFlagOffsets16;
        for (int f = 0; f < n; ++f) {
            const Size z = size(f);
            b.addModule({2, frameColour(bank, f), z.w, z.h, {}, {}});
            const int x = topLeft ? 0 : -z.w / 2, y = topLeft ? 0 : -z.h / 2;
            b.addFrame({{f, x, y, 0, 0}}, x, y, z.w, z.h);
        }
        return cGame::loadSpriteFromBytes(bytesOf(b.build()), false, false);
    }
    static ASprite* font(std::vector<uint32_t> colours) {
        FontBuilder f;
        f.boxColours = std::move(colours);
        f.lineHeight = 10;
        f.lineSpacing = 2;
        f.glyphs(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789./?!'-:", {7, 5, 10});
        f.glyph(u' ', {4, 0, 0});
        ASprite* s = cGame::loadSpriteFromBytes(bytesOf(f.sprite()), false, false);
        if (s == nullptr) return nullptr;
        const std::vector<int16_t> table = f.charMapTable();
        ShortArray* t = ObjectRuntime::newShortArray(static_cast<int32_t>(table.size()));
        std::copy(table.begin(), table.end(), t->data());
        s->setCharMap(t);
        return s;
    }
    static ObjectArray* bank(std::vector<ASprite*> sprites) {
        ObjectArray* a = ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(sprites.size()));
        for (size_t i = 0; i < sprites.size(); ++i) Array::storeReference(a, static_cast<int32_t>(i), sprites[i]);
        return a;
    }

    void installSprites() {
        cGame_Statics& s = cGameStatics();
        ASprite* menu = solidSprite(kMenuBank, 49, menuFrameSize);
        ASprite* icons = solidSprite(kIconBank, 23, [](int) { return Size{30, 30}; });
        s.uiSprites = bank({menu, icons, nullptr});
        s.hudSprites = bank({solidSprite(kHudBank, 4, [](int) { return Size{16, 10}; }),
                             solidSprite(kItemIconBank, 12, [](int f) { return f == 0 ? Size{44, 44} : Size{30, 30}; }, true),
                             nullptr, solidSprite(kPortraitBank, 5, [](int) { return Size{80, 80}; }, true), nullptr});
        s.spriteBankF = bank({nullptr, nullptr, solidSprite(kDialBank, 14, [](int f) { return f < 2 ? Size{160, 160} : Size{10, 60}; }), nullptr});
        s.splashSprites = bank({solidSprite(kSplashBank, 1, [](int) { return Size{480, 800}; }, true), nullptr,
                                solidSprite(kLogoBank, 1, [](int) { return Size{240, 100}; })});
        s.fonts = bank({font({0xFFFFFFFF, 0xFFFF4040, 0xFF40FF40, 0xFFC0C0C0, 0xFF40C0FF}),
                        font({0xFFE0E0E0, 0xFFFFFF00, 0xFF80FF80, 0xFFFF8000, 0xFFFF00FF})});
    }
    void installTexts() {
        ObjectArray* texts = ObjectRuntime::newObjectArray(nullptr, 1000);
        for (int i = 0; i < 1000; ++i) {
            const std::string t = "T" + std::to_string(i);
            Array::storeReference(texts, i, String::fromCString(t.c_str()));
        }
        cGameStatics().textCache = texts;
        cGameStatics().textCount = 1000;
    }
    void setText(int id, const char* text) {
        Array::storeReference(cGameStatics().textCache, id, String::fromCString(text));
    }

    // Two players with n items each; itemOrder pairs (row item, count kind).
    void installItems(int n, const std::vector<std::pair<int, int>>& order) {
        ByteArray* pairs = ObjectRuntime::newByteArray(static_cast<int32_t>(2 * order.size()));
        for (size_t i = 0; i < order.size(); ++i) {
            pairs->data()[2 * i] = static_cast<int8_t>(order[i].first);
            pairs->data()[2 * i + 1] = static_cast<int8_t>(order[i].second);
        }
        game->itemOrder = pairs;
        for (int c = 1; c <= 2; ++c) {
            cGame_Players* p = ObjectRuntime::make<cGame_Players>(game);
            p->itemCount = static_cast<int8_t>(n);
            p->items = ObjectRuntime::newObjectArray(nullptr, n);
            for (int i = 0; i < n; ++i) {
                cGame_Item* item = ObjectRuntime::make<cGame_Item>(game);
                item->nameTextId = 400 + 2 * i;
                Array::storeReference(p->items, i, item);
            }
            p->ammo = ObjectRuntime::newByteArray(6);
            p->unit = ObjectRuntime::make<cGame_Unit>(game);
            (c == 1 ? game->player1 : game->player2) = p;
        }
        game->activePlayer = game->player1;
        game->activeCharacter = 1;
    }
    static void own(cGame_Players* p, std::vector<int> items) {
        for (int i : items) {
            auto* item = static_cast<cGame_Item*>(p->items->data()[i]);
            if (!item->owned) ++p->ownedItemCount;
            item->owned = true;
        }
    }
    static bool owned(cGame_Players* p, int i) { return static_cast<cGame_Item*>(p->items->data()[i])->owned; }

    Image* image() { return static_cast<Image*>(Application::instance()->m_screenImage); }
    uint16_t pixel(int x, int y) {
        Image* img = image();
        auto* px = static_cast<ShortArray*>(img->pixels);
        return static_cast<uint16_t>(px->data()[y * (img->stride / 2) + x]);
    }
    uint16_t framePixel(int bank, int f) { return rgb565(frameColour(bank, f)); }
    void clearScreen() {
        Graphics* g = screen();
        g->setClip(0, 0, 480, 800);
        g->setColor(0, 0, 0);
        g->fillRect(0, 0, 480, 800);
    }
    // A new frame's zone lists, as the frame loop leaves them.
    void newFrame() {
        cGame_Statics& s = cGameStatics();
        static_cast<java_util_Vector*>(s.touchZones)->removeAllElements();
        s.touchZonesLocked = false;
        static_cast<java_util_Vector*>(s.touchZones2)->removeAllElements();
        s.touchZones2Locked = false;
    }
    // The registered zone of an id, as (x, y, w, h); empty when absent.
    static std::vector<int> zone(int id, bool softKeys = false) {
        auto* v = static_cast<java_util_Vector*>(softKeys ? cGameStatics().touchZones2 : cGameStatics().touchZones);
        for (int32_t i = 0; v != nullptr && i < v->size(); ++i) {
            auto* z = static_cast<SensibleRectangle*>(v->elementAt(i));
            if (z->id == id) return {z->x, z->y, z->width, z->height};
        }
        return {};
    }
    // Touch on the zone of id (pressed and, when release, released) as the
    // pointer handlers leave it.
    void touch(int id, bool release) {
        cGame_Statics& s = cGameStatics();
        auto* v = static_cast<java_util_Vector*>(id >= 1000 ? s.touchZones2 : s.touchZones);
        for (int32_t i = 0; i < v->size(); ++i) {
            auto* z = static_cast<SensibleRectangle*>(v->elementAt(i));
            if (z->id == id) (id >= 1000 ? s.touchedZone2 : s.touchedZone) = z;
        }
        s.touchReleased = release;
    }
    static void press(int gameKey) {
        cGame_Statics& s = cGameStatics();
        s.keysHeld = cGame::keyBit(gameKey);
        s.keysPressed = cGame::keyBit(gameKey);
    }

    // Regression golden: tests/data/golden/<name>.png; written when absent
    // or when IRONFALL_UPDATE_GOLDEN is set, compared otherwise.
    void expectGolden(const std::string& name) {
        const std::string path = std::string(IRONFALL_TEST_DATA) + "/golden/" + name + ".png";
        std::vector<uint8_t> rgb(480 * 800 * 3);
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 480; ++x) {
                const uint16_t p = pixel(x, y);
                uint8_t* o = &rgb[(y * 480 + x) * 3];
                o[0] = static_cast<uint8_t>((p >> 11) << 3);
                o[1] = static_cast<uint8_t>(((p >> 5) & 0x3F) << 2);
                o[2] = static_cast<uint8_t>((p & 0x1F) << 3);
            }
        }
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        if (std::getenv("IRONFALL_UPDATE_GOLDEN") != nullptr || !exists(path)) {
            png.width = 480;
            png.height = 800;
            png.format = PNG_FORMAT_RGB;
            ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) << path;
            return;
        }
        ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str())) << path;
        png.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> want(PNG_IMAGE_SIZE(png));
        ASSERT_TRUE(png_image_finish_read(&png, nullptr, want.data(), 0, nullptr));
        EXPECT_TRUE(want == rgb) << "frame differs from " << path;
    }

    static bool exists(const std::string& path) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (f != nullptr) std::fclose(f);
        return f != nullptr;
    }

    cGame* game = nullptr;
};

}  // namespace screens
