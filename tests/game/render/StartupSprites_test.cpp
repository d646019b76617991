// Sprites read from package entries: loadSprite and the splash sprite and
// body font of the start-up.
#include "game/render/ASprite.h"
#include "game/render/RenderLayer.h"
#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/StaticClass.h"
#include "tests/support/PackageFixture.h"
#include "tests/support/RuntimeChecks.h"
#include "tools/builders/FontBuilder.h"
#include "tools/builders/SpriteBuilder.h"
#include "tools/builders/TypedArrayWriter.h"

namespace {

// Builds packages in memory, starts the runtime with them and loads sprites through the game's own
// loaders. The checks look at what a loaded sprite keeps, either its module data or a cache of
// images, and at the array slot it is stored in. Since every test has packages of its own, the
// start happens in run and has to come before any loading.
class StartupSprites : public PackageFixture {
protected:
    // Left empty so that the base fixture does not start anything before the test has built its
    // packages.
    void SetUp() override {}
    void run(const std::vector<std::pair<int, PackageBuilder>>& packages) {
        registerRenderStatics();
        // The arrays below are made after the start, as they are runtime objects.
        startWith(packages);
        // The sprite-bank arrays the game's initialiser makes.
        cGameStatics().splashSprites = ObjectRuntime::newObjectArray(nullptr, 3);
        cGameStatics().fonts = ObjectRuntime::newObjectArray(nullptr, 2);
    }
    static std::vector<uint8_t> splash() {
        SpriteBuilder b = SpriteBuilder::bitmap(2, 2, {0x90}, {{0, 0xFFFFFFFF}, {0, 0xFF00FF00}});
        b.addFrame({{0, 0, 0, 0}});
        return b.build();
    }
};

TEST_F(StartupSprites, LoadSpriteFromTheOpenPackage) {
    PackageBuilder p;
    // The entries are numbered in this order: 0 the sprite, 1 empty, 2 three bytes that are no
    // sprite, 3 the sprite packed.
    p.add(0, splash()).addEmpty().add(0, {1, 2, 3}).addPacked(0, splash());
    run({{97, p}});
    cGameStatics().packageMode = 1;
    cGame::openPackage(literal(97), nullptr, 0);
    ASprite* s = cGame::loadSprite(0, true, true);
    ASSERT_NE(s, nullptr);
    // With both flags set the sprite lives in its image cache and the module data is gone. The
    // packed one below is loaded with both clear and keeps its data.
    EXPECT_EQ(s->moduleData, nullptr);
    EXPECT_NE(s->imageCache, nullptr);
    logOf([&] {
        // Both failures come back as null, and the package stays usable: entry 3 is read after
        // them.
        EXPECT_EQ(cGame::loadSprite(1, false, false), nullptr);  // empty entry
        EXPECT_EQ(cGame::loadSprite(2, false, false), nullptr);  // damaged
    });
    ASprite* packed = cGame::loadSprite(3, false, false);
    ASSERT_NE(packed, nullptr);
    EXPECT_NE(packed->moduleData, nullptr);
    cGame::closePackage();
}

TEST_F(StartupSprites, SplashSpriteAndBodyFont) {
    FontBuilder f;
    f.glyphs(u"abc", {3, 2, 8});
    PackageBuilder p97;
    // The splash sprite is entry 1, behind an empty entry 0.
    p97.add(0, {}).add(0, splash());
    PackageBuilder p118;
    const std::vector<int16_t> table = f.charMapTable();
    // Two font sprites come first and the character table third, as a typed array of its values.
    p118.add(0, f.sprite()).add(0, f.sprite()).add(0, TypedArrayWriter()
                                                          .array(1, 1, std::vector<int32_t>(table.begin(), table.end()))
                                                          .bytes());
    run({{97, p97}, {118, p118}});
    cGame::loadStartupSprites();
    auto* splashSprite = static_cast<ASprite*>(Array::loadReference(static_cast<Array*>(cGameStatics().splashSprites), 1));
    ASSERT_NE(splashSprite, nullptr);
    EXPECT_EQ(splashSprite->moduleData, nullptr);  // drawn from its images
    ASSERT_NE(splashSprite->imageCache, nullptr);
    EXPECT_EQ(splashSprite->imageCache->m_length, 2);
    auto* font = static_cast<ASprite*>(Array::loadReference(static_cast<Array*>(cGameStatics().fonts), 0));
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->moduleData, nullptr);  // not cached
    EXPECT_EQ(font->imageCache, nullptr);
    // Looking up 'b' gives the builder's frame only if the table was loaded and attached to this
    // font.
    EXPECT_EQ(font->getCharFrame(u'b'), f.frameOf(u'b'));
    EXPECT_EQ(font->lineHeight, 8);
    EXPECT_EQ(font->currentPalette, 0);
}

}  // namespace
