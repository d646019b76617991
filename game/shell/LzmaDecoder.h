// The decoder of LZMA-packed package entries: one flat table of 16-bit
// probabilities, a range decoder for single bits and the literal, match,
// repeat-match and length coders over the 12-state machine. cGame keeps this
// state in its statics between calls; the decoding loop works on a copy
// here, so that it can be run (and tested) without the game and so that the
// hot path reads no statics block. Nothing in here allocates, so the element
// pointers of the managed arrays stay valid for the whole decode.
#pragma once

#include <cstdint>

struct LzmaDecoder {
    // Packed payload: properties byte, dictionary size (unused), 64-bit
    // unpacked size of which the low half is used, then the range-coded data.
    static constexpr int32_t kHeaderSize = 13;
    static constexpr int32_t kSizeOffset = 5;
    static constexpr int32_t kPropertiesLimit = 9 * 5 * 5;  // 225

    // Entry offsets of the probability blocks.
    static constexpr int32_t kIsMatch = 0;
    static constexpr int32_t kIsRep = 192;
    static constexpr int32_t kIsRepG0 = 204;
    static constexpr int32_t kIsRepG1 = 216;
    static constexpr int32_t kIsRepG2 = 228;
    static constexpr int32_t kIsRep0Long = 240;
    static constexpr int32_t kPosSlot = 432;
    static constexpr int32_t kSpecPos = 688;
    static constexpr int32_t kAlign = 802;
    static constexpr int32_t kLenCoder = 818;
    static constexpr int32_t kRepLenCoder = 1332;
    static constexpr int32_t kLiteral = 1846;
    static constexpr int32_t kLiteralCoderSize = 768;

    // Number of probabilities for lc and lp.
    static int32_t probabilityCount(int32_t lc, int32_t lp) {
        return kLiteral + (kLiteralCoderSize << (lc + lp));
    }
    // lc, lp and pb of a properties byte; false when it is 225 or more.
    static bool splitProperties(int32_t d, int32_t& lc, int32_t& lp, int32_t& pb);
    // The unpacked size S: bytes 5-8, unsigned little-endian.
    static uint32_t unpackedSize(const uint8_t* payload);
    // The header of a payload of length bytes; false when the payload is
    // shorter than the header, the properties byte is 225 or more or S is
    // 2^31 or more (no byte array holds it).
    static bool readHeader(const uint8_t* payload, int32_t length, int32_t& lc, int32_t& lp,
                           int32_t& pb, uint32_t& size);

    // The whole payload plus one byte; input[inputLength] is the extra byte
    // the last normalisation may read.
    uint8_t* input = nullptr;
    int32_t inputLength = 0;
    int32_t inputPos = 0;
    uint64_t range = 0;
    uint64_t code = 0;
    uint16_t* probs = nullptr;
    int32_t probCount = 0;
    uint8_t* output = nullptr;
    uint32_t size = 0;
    uint32_t outPos = 0;
    // The input ran out past the extra byte, or a distance reached before the
    // first byte produced: the output is not the entry.
    bool failed = false;

    // Sets the extra byte to 0xFF and takes the five code bytes at offset 13.
    void lzmaInitRangeDecoder();
    int32_t lzmaDecodeBit(int32_t probIndex);
    int32_t lzmaDecodeMatchedLiteral(int32_t literalBase, int32_t matchByte);
    int32_t lzmaDecodeLength(int32_t coderBase, int32_t posState);
    int32_t lzmaDecodeReverseBits(int32_t treeBase, int32_t bitCount);
    int32_t lzmaDecodeDirectBits(int32_t count);
    // Decodes until size bytes are out; probBytes is the probability table's
    // size in bytes (nothing happens when it is below what lc and lp need).
    // True when the output is complete and sound.
    bool lzmaDecode(int32_t probBytes, int32_t lc, int32_t lp, int32_t pb);
};
