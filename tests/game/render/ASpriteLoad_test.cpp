// Loading sprite files: the byte layout, the flags, the section edge cases,
// and damaged files that must be refused or survive without harm.
#include <functional>
#include <random>

#include "tests/support/SpriteFixture.h"

namespace {

using Builder = SpriteBuilder;

// TEST_F takes the suite name from the class, so this empty subclass of the shared fixture is what
// groups the tests below.
class ASpriteLoad : public SpriteFixture {};

// Compares the builder's output with bytes written out by hand, then loads those same bytes.
// Builder and loader are thus each held to a fixed layout; a mistake they both shared would still
// show here.
TEST_F(ASpriteLoad, BuilderWritesTheDocumentedBytes) {
    Builder b;
    b.flags = 0x01000000;
    b.addImage(2, 1);
    b.addModule({2, 0xFF112233, 3, 4, {}, {}});
    b.addFrame({{0, 1, -1, 0}}, 0, 0, 2, 1);
    b.addAnim({{0, 2, 0, 0, 0}});
    b.colourFormat = 0x8888;
    b.coloursPerPalette = 2;
    b.palettes = {{0xFF0000FF, 0x80FFFFFF}};
    b.encoding = 0x1600;
    b.moduleBytes = {{0x01}, {}};
    // Multi-byte values are little-endian: colour 0xFF112233 is stored as 33 22 11 FF, and y = -1
    // as FF. Every section starts with its count. A module without image bytes still has an entry
    // in the module data, a zero size, as the last two bytes show.
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x01,                          // header, flags
        0x02, 0x00, 0x00, 0x02, 0x01, 0xFE, 0x33, 0x22, 0x11, 0xFF, 0x03, 0x04,  // modules
        0x01, 0x00, 0x00, 0x01, 0xFF, 0x00,                          // frame modules
        0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01,        // frames, rectangle
        0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,                    // AFrames
        0x01, 0x00, 0x01, 0x00, 0x00,                                // animations
        0x88, 0x88, 0x01, 0x02, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x80,  // palettes
        0x00, 0x16, 0x01, 0x00, 0x01, 0x00, 0x00,                    // encoding, module data
    };
    EXPECT_EQ(b.build(), expected);

    ASprite* s = load(expected);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->moduleCount, 2);
    EXPECT_EQ(s->moduleTypes->data()[1], ASprite::kFillRect);
    EXPECT_EQ(static_cast<uint32_t>(s->moduleColors->data()[1]), 0xFF112233u);
    EXPECT_EQ(s->moduleWidth(1), 3);
    EXPECT_EQ(s->getFrameModuleX(0, 0), 1);
    EXPECT_EQ(s->getFrameModuleY(0, 0), -1);
    EXPECT_EQ(s->getFrameWidth(0), 2);
    EXPECT_EQ(s->getAFrameTime(0, 0), 2);
    EXPECT_EQ(s->paletteCount, 1);
    EXPECT_TRUE(s->hasTransparency);  // alpha 0x80
    // The one data byte 0x01 holds two 4-bit palette indices, high half first: pixel 0 takes index
    // 0 and pixel 1 takes index 1.
    IntArray* px = s->decodeModuleRGB(0);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(px->data()[0]), 0xFF0000FFu);
    EXPECT_EQ(static_cast<uint32_t>(px->data()[1]), 0x80FFFFFFu);
}

TEST_F(ASpriteLoad, EveryModuleKindWithItsColourSizeAndParameters) {
    Builder b;
    b.addModule({0, 0, 4, 5, {}, {}});
    b.addModule({1, 0xFF010203, 6, 7, {}, {}});
    b.addModule({2, 0x80010203, 8, 9, {}, {}});
    b.addModule({3, 0xFF000001, 10, 11, {30, 90}, {}});
    b.addModule({4, 0xFF000002, 12, 13, {-45, 180}, {}});
    b.addModule({5, 0, 1, 1, {}, {}});
    b.addModule({6, 0xFF000003, 0, 0, {1, 2, 3, 4}, {}});
    b.addModule({7, 0xFF000004, 0, 0, {-5, 6, 7, -8}, {}});
    ASprite* s = load(b);
    ASSERT_NE(s, nullptr);
    for (int m = 0; m < 8; ++m) EXPECT_EQ(s->moduleTypes->data()[m], m);
    EXPECT_EQ(s->moduleColors->data()[0], 0);
    EXPECT_EQ(static_cast<uint32_t>(s->moduleColors->data()[2]), 0x80010203u);
    EXPECT_EQ(s->moduleWidth(4), 12);
    EXPECT_EQ(s->moduleHeight(4), 13);
    EXPECT_EQ(s->moduleWidth(6), 0);  // triangles carry no size
    // The parameters of the modules that have any are stored end to end in module order: two
    // values each for kinds 3 and 4, four each for kinds 6 and 7, so 2 + 2 + 4 + 4 = 12.
    const std::vector<int16_t> params = {30, 90, -45, 180, 1, 2, 3, 4, -5, 6, 7, -8};
    ASSERT_EQ(s->moduleParams->m_length, 12);
    EXPECT_EQ(std::vector<int16_t>(s->moduleParams->data(), s->moduleParams->data() + 12), params);
    // Pairs of module number and offset of its first parameter: module 6 starts at 4, after the
    // two pairs of modules 3 and 4, and module 7 at 4 + 4 = 8. A module without parameters has no
    // pair, so looking it up gives -1.
    const std::vector<int16_t> index = {3, 0, 4, 2, 6, 4, 7, 8};
    ASSERT_EQ(s->moduleParamIndex->m_length, 8);
    EXPECT_EQ(std::vector<int16_t>(s->moduleParamIndex->data(), s->moduleParamIndex->data() + 8),
              index);
    EXPECT_EQ(s->findModuleParams(7), 8);
    EXPECT_EQ(s->findModuleParams(2), -1);
}

// A sprite with something for every flag to change.
Builder featureSprite(uint32_t flags) {
    Builder b;
    b.flags = flags | 0x01000000;
    // With a flag off, the values below must still fit in one byte: width 200 unsigned, y and x of
    // -100 signed. With it on they no longer would: 300 is over 255, and -200 and -300 are below
    // -128. A loader that ignored the flag could not return them.
    const bool size16 = flags & 0x10, wide = flags & 0x400, aframe16 = flags & 0x40000;
    const int w = size16 ? 300 : 200;
    b.addImage(w, 3);
    b.addModule({1, 0xFF00FF00, 4, 4, {}, {}});
    b.addModule({5, 0, 1, 1, {}, {}});
    // The stored rectangles, 250 x 7 here and 9 x 9 below, differ on purpose from what the modules
    // add up to, so a computed size can be told from a stored one. Both entries of this frame name
    // palette 2.
    b.addFrame({{0, -1, wide ? -200 : -100, 1, 2}, {2, 5, 6, 0, 2}}, -2, -3, 250, 7);
    b.addFrame({{0, 3, 4, 0x10, 0}}, 0, 0, 9, 9);
    // Two extra rectangles of four values each, both belonging to frame 0; frame 1 has none.
    b.frames[0].extraCount = 2;
    b.extraRects = {1, 2, 3, 4, 5, 6, 7, 8};
    b.addAnim({{1, 3, aframe16 ? -300 : -100, 2, 0}});
    b.coloursPerPalette = 16;
    // Three palettes are needed because the frame modules refer to palette 2.
    b.palettes.assign(3, std::vector<uint32_t>(16, 0xFF808080));
    b.encoding = 0x1600;
    // One entry per module is needed, so the two modules without an image get empty ones. The
    // image has w * 3 pixels, all of palette index 1.
    b.moduleBytes = {Builder::encode(0x1600, std::vector<uint8_t>(static_cast<size_t>(w * 3), 1)),
                     {},
                     {}};
    return b;
}

// Loads the sprite twice per flag, without and with it, and no other layout flag set. The run
// without the flag shows that the changed value really comes from the flag.
TEST_F(ASpriteLoad, EachFlagChangesWhatItNames) {
    struct Row {
        uint32_t flag;
        std::function<void(ASprite*, bool)> check;
    };
    const Row rows[] = {
        {0x10, [](ASprite* s, bool on) { EXPECT_EQ(s->moduleWidth(0), on ? 300 : 200); }},
        {0x400,
         [](ASprite* s, bool on) {
             EXPECT_EQ(s->getFrameModuleY(0, 0), on ? -200 : -100);
             // The storage changes with the flag, but the width must not: 250 in a signed byte is
             // -6, so it has to be read back unsigned.
             EXPECT_EQ(s->frameRects->m_classId, on ? ClassId::ShortArray : ClassId::ByteArray);
             EXPECT_EQ(s->getFrameWidth(0), 250);
         }},
        {0x1000,
         [](ASprite* s, bool on) {
             // Computed: the module rectangles only (the marker takes no room).
             EXPECT_EQ(s->getFrameWidth(0), on ? 200 : 250);
             // Frame 1 only refers to frame 0, so its computed height comes through the reference:
             // the 3 rows of the image instead of the stored 9.
             EXPECT_EQ(s->getFrameHeight(1), on ? 3 : 9);
         }},
        {0x4000,
         [](ASprite* s, bool on) {
             auto* g = canvas(8, 8)->getGraphics();
             s->paintFrame(g, 0, 0, 0, 0);
             EXPECT_EQ(s->currentPalette, on ? 2 : 0);
         }},
        {0x8000,
         [](ASprite* s, bool on) {
             if (!on) {
                 EXPECT_EQ(s->frameExtraIndex, nullptr);
                 return;
             }
             ASSERT_NE(s->frameExtraIndex, nullptr);
             // One entry more than there are frames: frame f owns the rectangles from entry f up
             // to entry f + 1. Here 2 and 2 mean that frame 1 owns none.
             ASSERT_EQ(s->frameExtraIndex->m_length, 3);
             EXPECT_EQ(s->frameExtraIndex->data()[1], 2);
             EXPECT_EQ(s->frameExtraIndex->data()[2], 2);
             EXPECT_EQ(s->frameExtraRects->m_length, 8);
         }},
        {0x40000, [](ASprite* s, bool on) { EXPECT_EQ(s->getAFrameX(0, 0), on ? -300 : -100); }},
        {0x80, [](ASprite* s, bool) { EXPECT_NE(s->decodeModuleRGB(0), nullptr); }},
    };
    for (const Row& row : rows) {
        for (bool on : {false, true}) {
            SCOPED_TRACE(testing::Message() << "flag 0x" << std::hex << row.flag << " " << on);
            ASprite* s = load(featureSprite(on ? row.flag : 0));
            ASSERT_NE(s, nullptr);
            row.check(s, on);
        }
    }
}

TEST_F(ASpriteLoad, SectionEdgeCases) {
    // No modules: frames, AFrames and animations load, the image data is
    // skipped although its flag is set.
    Builder empty;
    empty.flags = 0x01000000;
    empty.addFrame({}, 1, 2, 3, 4);
    empty.addAnim({{0, 5, 0, 0, 0}});
    ASprite* s = load(empty);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->moduleCount, 0);
    EXPECT_EQ(s->getFrameCount(), 1);
    EXPECT_EQ(s->getAFrameTime(0, 0), 5);
    EXPECT_EQ(s->palettes, nullptr);

    // A count with bit 15 set is an empty section; the module count keeps it.
    Builder negative;
    negative.rawModuleCount = 0x8001;
    s = load(negative);
    ASSERT_NE(s, nullptr);
    // 0x8001 read as a signed 16-bit value is -32767. Code that loops to moduleCount must
    // therefore cope with a negative count, not just zero.
    EXPECT_LT(s->moduleCount, 0);
    EXPECT_EQ(s->moduleTypes, nullptr);

    // A signed byte offset of 0xFF is -1; a size byte of 0xFF is 255.
    Builder bytesOnly;
    bytesOnly.addImage(255, 1);
    bytesOnly.addFrame({{0, 0xFF, 0xFF, 0}});
    s = load(bytesOnly);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getFrameModuleX(0, 0), -1);
    EXPECT_EQ(s->moduleWidth(0), 255);
}

TEST_F(ASpriteLoad, DamagedFilesAreRefusedWithOneLogLine) {
    struct Row {
        const char* what;
        std::function<void(Builder&)> damage;
    };
    // The indices refer to the sprite built in the loop below: two modules, three frame modules,
    // two frames, one AFrame and one animation. Frame modules 0 and 1 belong to frame 0; number 2
    // belongs to frame 1 and refers to frame 0.
    const Row rows[] = {
        {"unknown leading byte", [](Builder& b) { b.modules[1].rawLeadingByte = 0x42; }},
        {"frame module past the modules", [](Builder& b) { b.fmodules[0].id = 9; }},
        {"frame reference past the frames", [](Builder& b) { b.fmodules[2].id = 7; }},
        {"frame past the frame modules", [](Builder& b) { b.frames[1].fmoduleCount = 9; }},
        {"negative first frame module", [](Builder& b) { b.frames[0].firstFModule = -1; }},
        {"AFrame frame byte 200 (-56)", [](Builder& b) { b.aframes[0].frame = 200; }},
        {"AFrame past the frames", [](Builder& b) { b.aframes[0].frame = 2; }},
        {"animation past the AFrames", [](Builder& b) { b.anims[0].aframeCount = 3; }},
        {"frame containing itself",
         [](Builder& b) {
             b.fmodules[0] = {1, 0, 0, 0x10, 0};  // frame 0 -> frame 1 -> frame 0
         }},
        {"frame module count past the data", [](Builder& b) { b.rawFModuleCount = 200; }},
        {"size 0x8000 without flag 0x80 (negative)", [](Builder& b) { b.rawDataSizes = {0x8000}; }},
        {"module data past the data", [](Builder& b) { b.rawDataSizes = {0x7000}; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Builder b;
        b.flags = 0x01000000;
        b.addImage(2, 2);
        b.addModule({2, 0xFF0000FF, 3, 3, {}, {}});
        b.addFrame({{0, 0, 0, 0}, {1, 1, 1, 0}});
        b.addFrame({{0, 1, 1, 0x10}});
        b.addAnim({{1, 1, 0, 0, 0}});
        b.palettes = {std::vector<uint32_t>(16, 0xFFFFFFFF)};
        b.moduleBytes = {{0x11, 0x11}, {}};
        // The undamaged sprite must load first; otherwise a refusal after the damage would prove
        // nothing about the damage.
        ASSERT_NE(load(b), nullptr);
        row.damage(b);
        ASprite* s = nullptr;
        const std::string log = logOf([&] { s = load(b); });
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(countOf(log, "damaged sprite rejected"), 1) << log;
    }
    // A null array and an empty one give no sprite either.
    ASprite* s = ObjectRuntime::make<ASprite>();
    logOf([&] {
        EXPECT_FALSE(s->load(nullptr, 0));
        EXPECT_FALSE(s->load(bytes({}), 0));
        // Three bytes are less than the six of the header and flags.
        EXPECT_FALSE(s->load(bytes({0, 0, 0}), 0));
    });
}

TEST_F(ASpriteLoad, UnknownColourFormatOrEncodingDropsOnlyTheImageData) {
    // One value is unknown in each pair and the other is known, so each check has to work by
    // itself.
    for (const auto& [format, encoding] : {std::pair{0x1234, 0x1600}, std::pair{0x8888, 0xA640}}) {
        SCOPED_TRACE(testing::Message() << std::hex << format << " " << encoding);
        Builder b;
        b.flags = 0x01000000;
        b.addImage(2, 2);
        b.addModule({2, 0xFF00FF00, 2, 2, {}, {}});
        b.addFrame({{0, 0, 0, 0}, {1, 3, 0, 0}});
        b.colourFormat = format;
        b.encoding = encoding;
        b.palettes = {std::vector<uint32_t>(16, 0xFFFFFFFF)};
        b.moduleBytes = {{0x11, 0x11}, {}};
        ASprite* s = nullptr;
        const std::string log = logOf([&] { s = load(b); });
        ASSERT_NE(s, nullptr);
        EXPECT_NE(log.find("image data dropped"), std::string::npos) << log;
        // The canvas starts filled with 0x1234, so a pixel that still has this value was not
        // painted. The image would cover x 0 and 1, the green rectangle covers x 3 and 4.
        Image* img = canvas(6, 2, 0x1234);
        s->paintFrame(img->getGraphics(), 0, 0, 0, 0);
        EXPECT_EQ(pixel(img, 0, 0), 0x1234);  // the image module draws nothing
        EXPECT_EQ(pixel(img, 3, 0), 0x07E0);  // the shape does
    }
}

// Frame k drawing frame k - 1 twice costs 2^k module paints: a sprite whose
// frames come to more than the bound is refused at load, once.
TEST_F(ASpriteLoad, FramesPaintingPastTheBoundAreRefused) {
    // Frame 0 paints one module and frame k refers to frame k - 1 twice, so frame 3 paints 8
    // modules while the file grows by just two entries per level.
    auto chain = [](int depth) {
        Builder b;
        b.addModule({2, 0xFF0000FF, 1, 1, {}, {}});
        b.addFrame({{0, 0, 0, 0}});
        for (int k = 1; k <= depth; ++k) b.addFrame({{k - 1, 0, 0, 0x10}, {k - 1, 1, 0, 0x10}});
        return b;
    };
    static_assert(ASprite::kMaxFramePaints == 1u << 12);
    // Frame 12 paints 4096 modules, exactly the bound, and is accepted. The bound holds for each
    // frame alone: frames 0 to 12 together come to 8191.
    EXPECT_NE(load(chain(12)), nullptr);
    // 13 is the first depth over the bound. At 40 and 255 the last frame's count, 2^40 or 2^255,
    // no longer fits in 32 or 64 bits, so a plain count of that frame would wrap to 0 and look
    // small.
    for (int depth : {13, 40, 255}) {
        SCOPED_TRACE(depth);
        ASprite* s = nullptr;
        const std::string log = logOf([&] { s = load(chain(depth)); });
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(countOf(log, "damaged sprite rejected"), 1) << log;
        EXPECT_NE(log.find("more modules than the bound"), std::string::npos) << log;
    }
}

TEST_F(ASpriteLoad, OverSixteenPalettesKeepTheFirstSixteen) {
    Builder b = Builder::bitmap(2, 1, {0x40}, {});
    // The low byte of both colours is the palette number, so a decoded pixel tells which palette
    // it came from: palette 15 gives 0xFF00000F and 0xFF00010F.
    for (uint32_t p = 0; p < 18; ++p) b.palettes.push_back({0xFF000000 | p, 0xFF000100 | p});
    ASprite* s = nullptr;
    logOf([&] { s = load(b); });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->paletteCount, 16);
    s->setCurrentPalette(15);
    IntArray* px = s->decodeModuleRGB(0);
    ASSERT_NE(px, nullptr);
    // The module data after the skipped palettes is read in the right place.
    EXPECT_EQ(static_cast<uint32_t>(px->data()[0]), 0xFF00000Fu);
    EXPECT_EQ(static_cast<uint32_t>(px->data()[1]), 0xFF00010Fu);
}

TEST_F(ASpriteLoad, AccessorsOutsideTheTablesGiveZero) {
    ASprite* s = load(featureSprite(0));
    ASSERT_NE(s, nullptr);
    // The sprite has three modules, two frames with two and one frame modules, and one animation
    // with one AFrame. Most indices here are the first one past a table, where an off-by-one check
    // would let them through.
    logOf([&] {
        EXPECT_EQ(s->getFrameWidth(-1), 0);
        EXPECT_EQ(s->getFrameHeight(2), 0);
        EXPECT_EQ(s->getFrameModuleX(0, 2), 0);
        EXPECT_EQ(s->getFrameModuleY(5, 0), 0);
        EXPECT_EQ(s->getAFrameTime(1, 0), 0);
        EXPECT_EQ(s->getAFrameX(0, 1), 0);
        EXPECT_EQ(s->getAFrameY(-1, 0), 0);
        EXPECT_EQ(s->decodeModuleRGB(3), nullptr);
        EXPECT_EQ(s->getFrameMarkers(9, nullptr, 0, -1), nullptr);
    });
    // The same bad call twice is reported once.
    const std::string log = logOf([&] {
        s->paintFrame(canvas(4, 4)->getGraphics(), 7, 0, 0, 0);
        s->paintFrame(canvas(4, 4)->getGraphics(), 7, 0, 0, 0);
    });
    EXPECT_EQ(countOf(log, "frame 7 outside 0..1"), 1) << log;
}

// Builder output flipped and cut: whatever loads must draw, decode and cache
// without reading outside its arrays (the sanitizer run checks).
TEST_F(ASpriteLoad, FlippedAndCutFilesNeverCrash) {
    std::vector<std::vector<uint8_t>> sources;
    for (uint32_t flags : {0u, 0x10u | 0x400u | 0x4000u | 0x8000u | 0x40000u | 0x80u, 0x1000u}) {
        Builder b = featureSprite(flags);
        b.addModule({4, 0xFF00FFFF, 5, 5, {0, 270}, {}});
        b.addModule({7, 0xFF0000FF, 0, 0, {4, 0, 0, 4}, {}});
        b.moduleBytes.resize(5);
        // Refers to frame 1, which itself refers to frame 0, so flipped bits can also hit nested
        // references.
        b.addFrame({{3, 0, 0, 3}, {4, 1, 1, 0}, {1, 2, 2, 0x10}});
        sources.push_back(b.build());
    }
    for (int encoding : {0x27F1, 0x56F2, 0x64F0, 0xA256, 0xA562}) {
        Builder b;
        b.flags = 0x01000000;
        b.addImage(7, 5);
        b.addFrame({{0, 0, 0, 0}});
        b.addAnim({{0, 1, 0, 0, 1}, {0, 0, 1, 1, 2}});
        b.palettes = {std::vector<uint32_t>(16, 0x80FF0000)};
        b.encoding = encoding;
        std::vector<uint8_t> px(35), alpha(35);
        // Steps of 7 modulo 16 go through all sixteen indices before repeating, and neighbouring
        // pixels always differ.
        for (int i = 0; i < 35; ++i) px[i] = static_cast<uint8_t>(i * 7 % 16), alpha[i] = 0xFE;
        b.moduleBytes = {Builder::encode(encoding, px, alpha)};
        sources.push_back(b.build());
    }
    // A fixed seed, and plain remainders instead of library distributions, give the same damaged
    // files on every run and platform, so a failure can be repeated.
    std::mt19937 rng(7);
    Image* img = canvas(64, 64);
    Graphics* g = img->getGraphics();
    int loaded = 0;
    logOf([&] {
        for (int round = 0; round < 600; ++round) {
            std::vector<uint8_t> file = sources[round % sources.size()];
            const int flips = 1 + static_cast<int>(rng() % 4);
            for (int k = 0; k < flips; ++k) file[rng() % file.size()] ^= static_cast<uint8_t>(1 << (rng() % 8));
            // About one file in three is also cut, to any length from 0 to one byte less than the
            // whole.
            if (rng() % 3 == 0) file.resize(rng() % file.size());
            ASprite* s = load(file);
            if (s == nullptr) continue;
            ++loaded;
            for (int p = 0; p < s->paletteCount; ++p) s->buildCacheImages(p, 0, -1, -1);
            for (int f = 0; f < s->getFrameCount(); ++f)
                for (int t = 0; t < 8; ++t) s->paintFrame(g, f, 30, 30, t);
            // Runs one step past the last AFrame, so an index outside the animation is tried as
            // well, even when the animation is empty or absent.
            for (int a = 0; a < s->getAnimAFrameCount(0) + 1; ++a) s->paintAFrame(g, 0, a, 30, 30, a);
            // Without the cache the module paints below cannot use the images built above and must
            // work from the module data.
            s->imageCache = nullptr;
            for (int m = 0; m < std::max(s->moduleCount, 0); ++m) s->paintModule(g, m, 20, 20, m & 7);
        }
    });
    // If every damaged file were refused, the loop would have drawn nothing and the test would
    // pass without checking any drawing.
    EXPECT_GT(loaded, 0);
}

}  // namespace
