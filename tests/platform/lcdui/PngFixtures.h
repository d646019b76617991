// The committed PNG fixtures, their ImageIO vectors, and the corrupt corpus
// made from them.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace PngFixtures {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened yields an empty vector, not an error, so callers notice it only
// through their own checks.
inline Bytes load(const std::string& name) {
    std::ifstream in(std::string(IRONFALL_TEST_DATA) + "/png/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Pixels are stored row by row: (x, y) is argb[y * width + x].
struct Vector {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// name.argb: "width height", then the rows of ARGB8888 hex values.
inline Vector loadVector(const std::string& name) {
    std::ifstream in(std::string(IRONFALL_TEST_DATA) + "/png/" + name + ".argb");
    Vector v;
    in >> v.width >> v.height;
    // Reads to the end of the file without comparing the count with width x height. A word that
    // does not start as a hex number makes stoul throw.
    std::string word;
    while (in >> word) v.argb.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
    return v;
}

// Big-endian, as PNG stores its numbers. It overwrites four existing bytes, so the vector must
// already reach at + 4.
inline void put32(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v >> 24);
    b[at + 1] = static_cast<uint8_t>(v >> 16);
    b[at + 2] = static_cast<uint8_t>(v >> 8);
    b[at + 3] = static_cast<uint8_t>(v);
}

// Bytes are widened before the shift, since a plain byte of 0x80 or more would be moved into the
// sign bit of an int.
inline uint32_t get32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

inline Bytes chunk(const char* type, const Bytes& data) {
    Bytes out(8);
    put32(out, 0, static_cast<uint32_t>(data.size()));
    // Inserting the type pushes the four spare zero bytes back to positions 8 to 11; the resize
    // then cuts them off, leaving length and type.
    out.insert(out.begin() + 4, type, type + 4);
    out.resize(8);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers type and data but not the length field, so it starts at byte 4.
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(out.size() - 4)));
    out.resize(out.size() + 4);
    put32(out, out.size() - 4, crc);
    return out;
}

// A PNG of 8-bit samples built from unfiltered rows of raw sample bytes, with
// extra chunks (PLTE, tRNS, ...) placed between IHDR and IDAT.
inline Bytes build(uint32_t width, uint32_t height, uint8_t colorType,
                   const std::vector<Bytes>& rows, const std::vector<Bytes>& extra = {}) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr(13, 0);
    put32(ihdr, 0, width);
    put32(ihdr, 4, height);
    // Bit depth 8, then the colour type. The last three header bytes stay 0: standard compression
    // and filtering, no interlacing.
    ihdr[8] = 8;
    ihdr[9] = colorType;
    const Bytes header = chunk("IHDR", ihdr);
    png.insert(png.end(), header.begin(), header.end());
    for (const Bytes& c : extra) png.insert(png.end(), c.begin(), c.end());
    Bytes raw;
    for (const Bytes& row : rows) {
        // Each row starts with its filter byte, and 0 means unfiltered. Row lengths are not
        // checked against width and colour type; the caller must match them.
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // compressBound gives the worst case for the buffer. compress then sets packedSize to the real
    // size, and the rest is trimmed.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    const Bytes idat = chunk("IDAT", packed);
    const Bytes iend = chunk("IEND", {});
    png.insert(png.end(), idat.begin(), idat.end());
    png.insert(png.end(), iend.begin(), iend.end());
    return png;
}

// Offsets of the chunks after the signature: (offset, type).
inline std::vector<std::pair<size_t, std::string>> chunks(const Bytes& png) {
    std::vector<std::pair<size_t, std::string>> out;
    // A chunk takes 12 bytes besides its data. The header at 8 has 13 data bytes, so the next
    // chunk starts at 8 + 12 + 13 = 33.
    for (size_t at = 8; at + 12 <= png.size();) {
        out.emplace_back(at, std::string(png.begin() + static_cast<long>(at) + 4,
                                         png.begin() + static_cast<long>(at) + 8));
        at += 12 + get32(png, at);
    }
    return out;
}

// Rewrites the IHDR width and height, with or without a matching CRC.
inline Bytes withSize(Bytes png, uint32_t width, uint32_t height, bool fixCrc) {
    // The header data begins at 16, after the 8-byte signature, length and type. Its checksum sits
    // at 16 + 13 = 29 and covers the 17 bytes from 12. The copy taken by value leaves the caller's
    // PNG unchanged.
    put32(png, 16, width);
    put32(png, 20, height);
    if (fixCrc) put32(png, 29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

// Named broken variants of a valid PNG.
inline std::vector<std::pair<std::string, Bytes>> corruptCorpus(const Bytes& png) {
    std::vector<std::pair<std::string, Bytes>> out;
    out.emplace_back("empty", Bytes{});
    Bytes badSignature = png;
    badSignature[1] = 'Q';
    out.emplace_back("bad signature", badSignature);
    // Cuts at every third length, starting from 1 because length 0 is the "empty" case.
    for (size_t n = 1; n < png.size(); n += 3)
        out.emplace_back("truncated at " + std::to_string(n),
                         Bytes(png.begin(), png.begin() + static_cast<long>(n)));
    for (auto [at, type] : chunks(png)) {
        if (type != "IDAT") continue;
        // One variant per data byte with a single bit flipped. The chunk's checksum is not
        // updated, so it no longer matches.
        for (size_t i = at + 8; i < at + 8 + get32(png, at); ++i) {
            Bytes flipped = png;
            flipped[i] ^= 0x40;
            out.emplace_back("flipped data byte " + std::to_string(i), flipped);
        }
    }
    Bytes noHeader(png.begin(), png.begin() + 8);
    // The signature and the 25-byte header chunk end at 33, so the copy goes straight from
    // signature to the next chunk.
    noHeader.insert(noHeader.end(), png.begin() + 33, png.end());
    out.emplace_back("no IHDR", noHeader);
    // With the old checksum the header is already damaged; with a matching one the size itself is
    // all that is wrong.
    for (bool crc : {false, true}) {
        const std::string tag = crc ? " (valid CRC)" : "";
        out.emplace_back("huge" + tag, withSize(png, 0x7FFFFFFF, 0x7FFFFFFF, crc));
        out.emplace_back("wide" + tag, withSize(png, 0x00FFFFFF, 1, crc));
        // As a signed 32-bit number this width is INT32_MIN.
        out.emplace_back("negative" + tag, withSize(png, 0x80000000, 5, crc));
        out.emplace_back("zero" + tag, withSize(png, 0, 5, crc));
        out.emplace_back("larger than the data" + tag, withSize(png, 300, 200, crc));
    }
    // A second IHDR after the data that makes the image look smaller than
    // libpng decodes it.
    Bytes second = png;
    Bytes ihdr(png.begin() + 16, png.begin() + 29);
    put32(ihdr, 0, 1);
    put32(ihdr, 4, 1);
    const Bytes extra = chunk("IHDR", ihdr);
    // Counts on the PNG ending with its empty 12-byte IEND chunk, so the extra header goes in
    // right before it.
    const size_t iend = png.size() - 12;
    second.insert(second.begin() + static_cast<long>(iend), extra.begin(), extra.end());
    out.emplace_back("second IHDR", second);
    return out;
}

}  // namespace PngFixtures
