#include "game/shell/LzmaDecoder.h"

#include <cstring>

namespace {

constexpr uint32_t kTopValue = uint32_t{1} << 24;
constexpr int32_t kBitModelTotal = 1 << 11;
constexpr int32_t kMoveBits = 5;

// The range decoder's registers as locals of the decoding loop, unsigned.
// The code keeps its first byte, so a damaged stream may carry bits above
// 32, which must wrap rather than overflow: such a stream is decoded in 64
// bits. While the code stays below the range, as it does from a first byte
// of 0, every value fits 32 bits and both widths give the same results.
// Unchecked, the coder reads without looking for the end: the decoding loop
// uses it only while more input is left than one symbol can take.
template <class Word, bool Checked = true>
struct RangeCoder {
    Word range;
    Word code;
    const uint8_t* in;
    int32_t pos;
    int32_t end;  // one past the extra byte
    bool failed;

    uint32_t next() {
        if (Checked && pos >= end) [[unlikely]] {
            failed = true;
            return 0xFF;
        }
        return in[pos++];
    }
    // After each bit, not before it: the last one may read the extra byte.
    void normalize() {
        if (range < kTopValue) {
            range <<= 8;
            code = (code << 8) | next();
        }
    }
    [[gnu::always_inline]] uint32_t bit(uint16_t* p) {
        const Word bound = (range >> 11) * *p;
        uint32_t b;
        if (code < bound) {
            range = bound;
            *p = static_cast<uint16_t>(*p + ((kBitModelTotal - *p) >> kMoveBits));
            b = 0;
        } else {
            range -= bound;
            code -= bound;
            *p = static_cast<uint16_t>(*p - (*p >> kMoveBits));
            b = 1;
        }
        normalize();
        return b;
    }
    // The same as bit without a branch on the bit: for the bits of literals
    // and the low bits of distances, which are hard to predict.
    [[gnu::always_inline]] uint32_t bitSelect(uint16_t* p) {
        if constexpr (sizeof(Word) != 4) {
            return bit(p);
        } else {
            const uint32_t prob = *p;
            const uint32_t bound = (range >> 11) * prob;
            const uint32_t b = code >= bound;
            const uint32_t down = prob - (prob >> kMoveBits);
            const uint32_t up = prob + ((kBitModelTotal - prob) >> kMoveBits);
            range = b ? range - bound : bound;
            code = b ? code - bound : code;
            *p = static_cast<uint16_t>(b ? down : up);
            normalize();
            return b;
        }
    }
    uint32_t tree(uint16_t* probs, int bits) {
        uint32_t m = 1;
        for (int i = 0; i < bits; i++) m = (m << 1) | bit(probs + m);
        return m - (1u << bits);
    }
    uint32_t reverse(uint16_t* probs, int bits) {
        uint32_t m = 1;
        uint32_t symbol = 0;
        for (int i = 0; i < bits; i++) {
            const uint32_t b = bitSelect(probs + m);
            m = (m << 1) | b;
            symbol |= b << i;
        }
        return symbol;
    }
    uint32_t direct(int count) {
        uint32_t result = 0;
        for (int i = 0; i < count; i++) {
            range >>= 1;
            if constexpr (sizeof(Word) == 4) {
                // Without a branch on bits that are close to random: with
                // the code below the old range, code - range is negative
                // exactly when the bit is 0.
                code -= range;
                const uint32_t zero = 0u - (code >> 31);
                code += range & zero;
                result = (result << 1) + (zero + 1);
                normalize();
                continue;
            }
            uint32_t b = 0;
            if (code >= range) {
                code -= range;
                b = 1;
            }
            result = (result << 1) | b;
            normalize();
        }
        return result;
    }
    uint32_t literal(uint16_t* probs) {
        uint32_t symbol = 1;
        for (int i = 0; i < 8; i++) symbol = (symbol << 1) | bitSelect(probs + symbol);
        return symbol & 0xFF;
    }
    uint32_t matchedLiteral(uint16_t* probs, uint32_t matchByte) {
        uint32_t symbol = 1;
        while (symbol < 0x100) {
            const uint32_t matchBit = (matchByte >> 7) & 1;
            matchByte <<= 1;
            const uint32_t b = bit(probs + ((1 + matchBit) << 8) + symbol);
            symbol = (symbol << 1) | b;
            if (matchBit != b) {
                while (symbol < 0x100) symbol = (symbol << 1) | bit(probs + symbol);
                break;
            }
        }
        return symbol & 0xFF;
    }
    [[gnu::always_inline]] uint32_t length(uint16_t* coder, uint32_t posState) {
        if (bit(coder) == 0) return tree(coder + 2 + (posState << 3), 3);
        if (bit(coder + 1) == 0) return 8 + tree(coder + 2 + 128 + (posState << 3), 3);
        return 16 + tree(coder + 2 + 256, 8);
    }
};

using WideCoder = RangeCoder<uint64_t>;

WideCoder load(const LzmaDecoder& d) {
    return {d.range, d.code, d.input, d.inputPos, d.inputLength + 1, d.failed};
}

template <class Word, bool Checked>
void store(LzmaDecoder& d, const RangeCoder<Word, Checked>& rc) {
    d.range = rc.range;
    d.code = rc.code;
    d.inputPos = rc.pos;
    d.failed = rc.failed;
}

}  // namespace

bool LzmaDecoder::splitProperties(int32_t d, int32_t& lc, int32_t& lp, int32_t& pb) {
    if (d < 0 || d >= kPropertiesLimit) return false;
    pb = d / 45;
    const int32_t r = d - 45 * pb;
    lp = r / 9;
    lc = r % 9;
    return true;
}

uint32_t LzmaDecoder::unpackedSize(const uint8_t* payload) {
    const uint8_t* s = payload + kSizeOffset;
    return uint32_t{s[0]} | uint32_t{s[1]} << 8 | uint32_t{s[2]} << 16 | uint32_t{s[3]} << 24;
}

bool LzmaDecoder::readHeader(const uint8_t* payload, int32_t length, int32_t& lc, int32_t& lp,
                             int32_t& pb, uint32_t& size) {
    if (length < kHeaderSize || !splitProperties(payload[0], lc, lp, pb)) return false;
    size = unpackedSize(payload);
    return size <= 0x7FFFFFFFu;
}

void LzmaDecoder::lzmaInitRangeDecoder() {
    input[inputLength] = 0xFF;
    inputPos = kHeaderSize;
    range = 0xFFFFFFFFu;
    code = 0;
    failed = false;
    WideCoder rc = load(*this);
    for (int i = 0; i < 5; i++) rc.code = (rc.code << 8) | rc.next();
    store(*this, rc);
}

int32_t LzmaDecoder::lzmaDecodeBit(int32_t probIndex) {
    WideCoder rc = load(*this);
    const uint32_t b = rc.bit(probs + probIndex);
    store(*this, rc);
    return static_cast<int32_t>(b);
}

int32_t LzmaDecoder::lzmaDecodeMatchedLiteral(int32_t literalBase, int32_t matchByte) {
    WideCoder rc = load(*this);
    const uint32_t b = rc.matchedLiteral(probs + literalBase, static_cast<uint32_t>(matchByte));
    store(*this, rc);
    return static_cast<int32_t>(b);
}

int32_t LzmaDecoder::lzmaDecodeLength(int32_t coderBase, int32_t posState) {
    WideCoder rc = load(*this);
    const uint32_t n = rc.length(probs + coderBase, static_cast<uint32_t>(posState));
    store(*this, rc);
    return static_cast<int32_t>(n);
}

int32_t LzmaDecoder::lzmaDecodeReverseBits(int32_t treeBase, int32_t bitCount) {
    WideCoder rc = load(*this);
    const uint32_t v = rc.reverse(probs + treeBase, bitCount);
    store(*this, rc);
    return static_cast<int32_t>(v);
}

int32_t LzmaDecoder::lzmaDecodeDirectBits(int32_t count) {
    WideCoder rc = load(*this);
    const uint32_t v = rc.direct(count);
    store(*this, rc);
    return static_cast<int32_t>(v);
}

namespace {

// Copies n bytes from distance back, in order, so that a distance shorter
// than n repeats what the copy itself has just written. A source that ends
// before the copy starts is copied in words that may overlap each other:
// every byte is read before any byte is written. Closer sources go in words
// of eight bytes, eight bytes apart or more, which never read what they
// write.
template <class W>
[[gnu::always_inline]] inline void copyEnds(uint8_t* to, const uint8_t* from, uint32_t n) {
    W head, tail;
    memcpy(&head, from, sizeof head);
    memcpy(&tail, from + n - sizeof tail, sizeof tail);
    memcpy(to, &head, sizeof head);
    memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

inline void copyMatch(uint8_t* to, uint32_t distance, uint32_t n) {
    const uint8_t* from = to - distance;
    if (distance >= n) {
        if (n >= 16) {
            using Sixteen = uint8_t __attribute__((vector_size(16)));
            for (uint32_t i = 0; i + 16 <= n; i += 16) {
                Sixteen v;
                memcpy(&v, from + i, 16);
                memcpy(to + i, &v, 16);
            }
            Sixteen last;
            memcpy(&last, from + n - 16, 16);
            memcpy(to + n - 16, &last, 16);
        } else if (n >= 8) {
            copyEnds<uint64_t>(to, from, n);
        } else if (n >= 4) {
            copyEnds<uint32_t>(to, from, n);
        } else if (n >= 2) {
            copyEnds<uint16_t>(to, from, n);
        } else {
            to[0] = from[0];
        }
        return;
    }
    uint32_t i = 0;
    if (distance >= 8) {
        for (; i + 8 <= n; i += 8) {
            uint64_t word;
            memcpy(&word, from + i, 8);
            memcpy(to + i, &word, 8);
        }
    } else if (distance == 1 && n >= 16) {
        memset(to, *from, n);
        return;
    }
    for (; i < n; i++) to[i] = from[i];
}

// Where the decoding loop is between two symbols.
struct LoopState {
    uint32_t pos = 0;
    uint32_t state = 0;
    uint32_t rep0 = 1, rep1 = 1, rep2 = 1, rep3 = 1;
    // Set by every match form, cleared by every literal: the next literal is
    // then decoded against the byte at rep0.
    bool afterMatch = false;
};

// The most bytes one symbol reads: a match with a 30-bit distance takes 48
// bits, each normalising at most once.
constexpr int32_t kSymbolInputLimit = 48;

// Decodes symbols until the output is complete or the input fails; an
// unchecked coder stops while a whole symbol's input is still left.
template <class Word, bool Checked>
void decodeLoop(RangeCoder<Word, Checked>& rc, LoopState& ls, uint16_t* const p,
                uint8_t* const out, const uint32_t total, int32_t lc, int32_t lp, int32_t pb) {
    const uint32_t pbMask = (1u << pb) - 1;
    const uint32_t lpMask = (1u << lp) - 1;
    uint32_t pos = ls.pos;
    uint32_t state = ls.state;
    uint32_t rep0 = ls.rep0, rep1 = ls.rep1, rep2 = ls.rep2, rep3 = ls.rep3;
    bool afterMatch = ls.afterMatch;

    while (pos < total && !rc.failed && (Checked || rc.end - rc.pos > kSymbolInputLimit)) {
        const uint32_t posState = pos & pbMask;
        if (rc.bit(p + LzmaDecoder::kIsMatch + (state << 4) + posState) == 0) {
            const uint32_t prev = pos > 0 ? out[pos - 1] : 0;
            uint16_t* coder =
                p + LzmaDecoder::kLiteral +
                LzmaDecoder::kLiteralCoderSize * ((prev >> (8 - lc)) + ((pos & lpMask) << lc));
            out[pos] = static_cast<uint8_t>(afterMatch ? rc.matchedLiteral(coder, out[pos - rep0])
                                                       : rc.literal(coder));
            pos++;
            afterMatch = false;
            state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
            continue;
        }
        uint32_t len;
        if (rc.bit(p + LzmaDecoder::kIsRep + state) == 0) {
            rep3 = rep2;
            rep2 = rep1;
            rep1 = rep0;
            len = rc.length(p + LzmaDecoder::kLenCoder, posState);
            state = state < 7 ? 7 : 10;
            const uint32_t slot =
                rc.tree(p + LzmaDecoder::kPosSlot + ((len < 3 ? len : 3) << 6), 6);
            if (slot >= 4) {
                const int direct = static_cast<int>(slot >> 1) - 1;
                rep0 = (2 | (slot & 1)) << direct;
                if (slot < 14) {
                    rep0 += rc.reverse(p + LzmaDecoder::kSpecPos + rep0 - slot - 1, direct);
                } else {
                    rep0 += rc.direct(direct - 4) << 4;
                    rep0 += rc.reverse(p + LzmaDecoder::kAlign, 4);
                }
            } else {
                rep0 = slot;
            }
            // Held plus one; 0 here is the end marker, which this format has
            // not, so it is damage like any distance before the output.
            rep0++;
        } else if (rc.bit(p + LzmaDecoder::kIsRepG0 + state) == 0) {
            if (rc.bit(p + LzmaDecoder::kIsRep0Long + (state << 4) + posState) == 0) {
                state = state < 7 ? 9 : 11;
                if (rep0 > pos) {
                    rc.failed = true;
                    break;
                }
                out[pos] = out[pos - rep0];
                pos++;
                afterMatch = true;
                continue;
            }
            len = rc.length(p + LzmaDecoder::kRepLenCoder, posState);
            state = state < 7 ? 8 : 11;
        } else {
            uint32_t distance;
            if (rc.bit(p + LzmaDecoder::kIsRepG1 + state) == 0) {
                distance = rep1;
            } else {
                if (rc.bit(p + LzmaDecoder::kIsRepG2 + state) == 0) {
                    distance = rep2;
                } else {
                    distance = rep3;
                    rep3 = rep2;
                }
                rep2 = rep1;
            }
            rep1 = rep0;
            rep0 = distance;
            len = rc.length(p + LzmaDecoder::kRepLenCoder, posState);
            state = state < 7 ? 8 : 11;
        }
        if (rep0 == 0 || rep0 > pos) {
            rc.failed = true;
            break;
        }
        afterMatch = true;
        // The copy stops at the unpacked size, also inside a match.
        uint32_t n = len + 2;
        if (n > total - pos) n = total - pos;
        copyMatch(out + pos, rep0, n);
        pos += n;
    }
    ls = {pos, state, rep0, rep1, rep2, rep3, afterMatch};
}

// The unchecked loop first, then the checked one for the input's last bytes.
template <class Word>
uint32_t decodeAll(RangeCoder<Word>& rc, uint16_t* const p, uint8_t* const out,
                   const uint32_t total, int32_t lc, int32_t lp, int32_t pb) {
    LoopState ls;
    RangeCoder<Word, false> fast{rc.range, rc.code, rc.in, rc.pos, rc.end, rc.failed};
    decodeLoop(fast, ls, p, out, total, lc, lp, pb);
    rc = {fast.range, fast.code, fast.in, fast.pos, fast.end, fast.failed};
    decodeLoop(rc, ls, p, out, total, lc, lp, pb);
    return ls.pos;
}

}  // namespace

bool LzmaDecoder::lzmaDecode(int32_t probBytes, int32_t lc, int32_t lp, int32_t pb) {
    const int32_t count = probabilityCount(lc, lp);
    if (probBytes < 2 * count || probCount < count) return false;
    for (int32_t i = 0; i < count; i++) probs[i] = kBitModelTotal / 2;
    lzmaInitRangeDecoder();

    const WideCoder wide = load(*this);
    uint32_t pos;
    if (wide.code < wide.range) {
        RangeCoder<uint32_t> rc{static_cast<uint32_t>(wide.range),
                                static_cast<uint32_t>(wide.code),
                                wide.in,
                                wide.pos,
                                wide.end,
                                wide.failed};
        pos = decodeAll(rc, probs, output, size, lc, lp, pb);
        store(*this, rc);
    } else {
        WideCoder rc = wide;
        pos = decodeAll(rc, probs, output, size, lc, lp, pb);
        store(*this, rc);
    }
    outPos = pos;
    return !failed && pos == size;
}
