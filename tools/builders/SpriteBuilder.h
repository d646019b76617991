// Writes sprite files byte for byte: modules of every kind, frame modules,
// frames with their rectangles and extra rectangles, AFrames, animations and
// the image data in each colour format and pixel encoding. The raw fields
// override what the builder would write, for damaged files.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class SpriteBuilder {
public:
    struct Module {
        int kind = 0;  // 0-7 as the sprite's module kinds
        uint32_t colour = 0;
        int width = 0;
        int height = 0;
        std::vector<int16_t> params;
        std::optional<int> rawLeadingByte;
    };
    struct FModule {
        int id = 0;
        int x = 0;
        int y = 0;
        int flags = 0;
        int palette = 0;  // written with flag 0x4000
    };
    struct Frame {
        int fmoduleCount = 0;
        int firstFModule = 0;
        int extraCount = 0;  // written with flag 0x8000
        int rect[4] = {0, 0, 0, 0};
    };
    struct AFrame {
        int frame = 0;
        int time = 1;
        int x = 0;
        int y = 0;
        int flags = 0;
    };
    struct Anim {
        int aframeCount = 0;
        int firstAFrame = 0;
    };

    uint32_t flags = 0;
    std::vector<Module> modules;
    std::vector<FModule> fmodules;
    std::vector<int16_t> extraRects;  // 4 values per rectangle
    std::vector<Frame> frames;
    std::vector<AFrame> aframes;
    std::vector<Anim> anims;

    // Image data, written when flag 0x1000000 is set and there are modules.
    int colourFormat = 0x8888;
    int encoding = 0x1600;
    int coloursPerPalette = 16;  // 256 is written as 0
    std::vector<std::vector<uint32_t>> palettes;  // ARGB, each coloursPerPalette long
    std::vector<std::vector<uint8_t>> moduleBytes;  // encoded pixels per module

    // Raw overrides of counts and sizes.
    std::optional<int> rawModuleCount, rawFModuleCount, rawFrameCount, rawAFrameCount,
        rawAnimCount, rawExtraCount, rawPaletteCount;
    std::vector<std::optional<int64_t>> rawDataSizes;  // per module

    int addModule(const Module& m);
    int addImage(int w, int h) { return addModule({0, 0, w, h, {}, {}}); }
    // Appends the frame modules and a frame over them; returns its id.
    int addFrame(const std::vector<FModule>& parts, int x = 0, int y = 0, int w = 0, int h = 0);
    int addAnim(const std::vector<AFrame>& frames);

    std::vector<uint8_t> build() const;

    // A sprite with image data and one w x h module of 1-bit pixels (bits,
    // most significant first) in two-colour palettes.
    static SpriteBuilder bitmap(int w, int h, const std::vector<uint8_t>& bits,
                                const std::vector<std::vector<uint32_t>>& palettes);

    // A palette record of a colour format, from 0xAARRGGBB.
    static std::vector<uint8_t> colourRecord(int format, uint32_t argb);
    // Module pixels (palette indices, and alphas for 0xA256 and 0xA562) in an
    // encoding; coloursPerPalette sets the index bits of 0x64F0.
    static std::vector<uint8_t> encode(int encoding, const std::vector<uint8_t>& indices,
                                       const std::vector<uint8_t>& alphas = {},
                                       int coloursPerPalette = 16);
    // Index bits of 0x64F0 for a palette size.
    static int indexBits(int coloursPerPalette);
};
