// A constructed game painting its screens on the headless 480 x 800 screen
// with the synthetic screen sprites and texts; touch zones read back by id.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/render/ASprite.h"
#include "game/shell/GameLayer.h"
#include "game/shell/LiteralIds.h"
#include "runtime/Application.h"
#include "game/shell/SensibleRectangle.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/util/java_util_Vector.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ScreenSprites.h"

namespace screens {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

class ScreenFixture : public GameFixture {
protected:
    void SetUp() override {
        registerGameLayer();
        LiteralPoolBuilder pool = gamePool();
        pool.set(9, u"").set(LiteralId::kLeadingZero, u"0").set(LiteralId::kTimeSeparator, u":").set(109, u"/").set(110, u"MIDlet-Version").set(LiteralId::kVersionLabel, u"V").set(124, u"AB").set(126, u"K").set(127, u"L");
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
        installScreenTexts();
        installScreenSprites();
        game->messageBuffer = ObjectRuntime::make<StringBuffer>(256);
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
                // Icons of their own, apart from the item numbers, within
                // the 12-frame icon sprite.
                item->extra1 = static_cast<int8_t>(i * 7 % 11);
                Array::storeReference(p->items, i, item);
            }
            p->ammo = ObjectRuntime::newByteArray(6);
            p->unit = ObjectRuntime::make<cGame_Unit>(game);
            (c == 1 ? game->player1 : game->player2) = p;
        }
        game->activePlayer = game->player1;
        game->activeCharacter = 1;
    }
    static void own(cGame_Players* p, const std::vector<int>& items) {
        for (int i : items) {
            auto* item = static_cast<cGame_Item*>(p->items->data()[i]);
            if (!item->owned) ++p->ownedItemCount;
            item->owned = true;
        }
    }
    static int8_t& iconOf(cGame_Players* p, int i) { return static_cast<cGame_Item*>(p->items->data()[i])->extra1; }
    static bool owned(cGame_Players* p, int i) { return static_cast<cGame_Item*>(p->items->data()[i])->owned; }

    Image* image() { return static_cast<Image*>(Application::instance()->m_screenImage); }
    uint16_t pixel(int x, int y) {
        Image* img = image();
        auto* px = static_cast<ShortArray*>(img->pixels);
        return static_cast<uint16_t>(px->data()[y * (img->stride / 2) + x]);
    }
    uint16_t framePixel(int bank, int f) { return rgb565(frameColour(bank, f)); }
    // The first and last i from..to for which inked(i); {-1, -1} for none.
    template <typename Inked>
    static std::pair<int, int> spanOf(int from, int to, Inked inked) {
        std::pair<int, int> span{-1, -1};
        for (int i = from; i <= to; ++i) {
            if (!inked(i)) continue;
            if (span.first < 0) span.first = i;
            span.second = i;
        }
        return span;
    }
    // The first and last column between x0 and x1 of row y whose pixel is
    // c; {-1, -1} when there is none.
    std::pair<int, int> inkColumns(int y, uint16_t c, int x0 = 0, int x1 = 479) {
        return spanOf(x0, x1, [&](int x) { return pixel(x, y) == c; });
    }
    // The same for the rows of column x.
    std::pair<int, int> inkRows(int x, uint16_t c, int y0 = 0, int y1 = 799) {
        return spanOf(y0, y1, [&](int y) { return pixel(x, y) == c; });
    }
    static int width(std::pair<int, int> span) { return span.second - span.first + 1; }
    static int middle(std::pair<int, int> span) { return (span.first + span.second) / 2; }
    // The width of n box glyphs of the screen fonts: 7 apart, 5 wide.
    static int glyphsSpan(int n) { return 7 * n - 2; }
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

    // Regression golden of the screen (tests/support/GoldenImage.h).
    void expectGolden(const std::string& name) {
        std::vector<uint16_t> pixels(480 * 800);
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 480; ++x) pixels[y * 480 + x] = pixel(x, y);
        ::expectGolden(name, pixels, 480, 800);
    }

    cGame* game = nullptr;
};

}  // namespace screens
