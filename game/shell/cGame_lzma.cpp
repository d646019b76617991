// Unpacking a packed package entry: the payload is read into lzmaInput (one
// byte longer, for the extra 0xFF), the output allocated once from the
// header's size, and the decoder run over cGame's statics.
//
// The stream is not trusted: a payload shorter than its header, a properties
// byte of 225 or more, a size of 2^31 or more, a failed allocation, a
// distance before the first byte produced or input needed past the extra
// byte stop the unpacking, and the entry is null.
#include "game/shell/LzmaDecoder.h"
#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/lang/java_lang_System.h"

namespace {

// The decoder over the statics' arrays. Nothing allocates while it runs, so
// the element pointers stay where they are.
LzmaDecoder bind(ByteArray* input, int32_t length) {
    const cGame_Statics& s = cGameStatics();
    LzmaDecoder d;
    d.input = reinterpret_cast<uint8_t*>(input->data());
    d.inputLength = length;
    d.inputPos = s.lzmaInputPos;
    d.range = static_cast<uint64_t>(s.lzmaRange);
    d.code = static_cast<uint64_t>(s.lzmaCode);
    if (s.lzmaProbs != nullptr) {
        d.probs = reinterpret_cast<uint16_t*>(s.lzmaProbs->data());
        d.probCount = s.lzmaProbs->m_length;
    }
    if (s.lzmaOutput != nullptr) {
        d.output = reinterpret_cast<uint8_t*>(s.lzmaOutput->data());
        d.size = static_cast<uint32_t>(s.lzmaOutput->m_length);
    }
    return d;
}

void keep(const LzmaDecoder& d) {
    cGame_Statics& s = cGameStatics();
    s.lzmaInputPos = d.inputPos;
    s.lzmaRange = static_cast<int64_t>(d.range);
    s.lzmaCode = static_cast<int64_t>(d.code);
}

}  // namespace

void cGame::lzmaInitRangeDecoder(ByteArray* input, int32_t length) {
    if (input == nullptr || length < LzmaDecoder::kHeaderSize || input->m_length <= length) return;
    LzmaDecoder d = bind(input, length);
    d.lzmaInitRangeDecoder();
    keep(d);
}

bool cGame::lzmaDecode(int32_t probBytes, int32_t lc, int32_t lp, int32_t pb, ByteArray* input,
                       int32_t size) {
    const cGame_Statics& s = cGameStatics();
    if (input == nullptr || s.lzmaOutput == nullptr || s.lzmaProbs == nullptr ||
        input->m_length <= LzmaDecoder::kHeaderSize || size != s.lzmaOutput->m_length) {
        return false;
    }
    LzmaDecoder d = bind(input, input->m_length - 1);
    const bool complete = d.lzmaDecode(probBytes, lc, lp, pb);
    keep(d);
    return complete;
}

bool cGame::decompressPackageEntry(java_io_InputStream* stream, int32_t length) {
    cGame_Statics& s = cGameStatics();
    s.lzmaOutput = nullptr;
    bool complete = false;
    if (length >= LzmaDecoder::kHeaderSize) {
        s.lzmaInput = ObjectRuntime::newByteArray(length + 1);
    }
    if (s.lzmaInput != nullptr) {
        s.streamAtEnd = false;
        readStreamBytes(stream, s.lzmaInput, 0, length);
        int32_t lc, lp, pb;
        uint32_t size;
        if (!s.streamAtEnd &&
            LzmaDecoder::readHeader(reinterpret_cast<uint8_t*>(s.lzmaInput->data()), length, lc, lp,
                                    pb, size)) {
            s.lzmaOutput = ObjectRuntime::newByteArray(static_cast<int32_t>(size));
            const int32_t count = LzmaDecoder::probabilityCount(lc, lp);
            if (s.lzmaOutput != nullptr) s.lzmaProbs = ObjectRuntime::newShortArray(count);
            if (s.lzmaProbs != nullptr) {
                complete = lzmaDecode(2 * count, lc, lp, pb, s.lzmaInput, static_cast<int32_t>(size));
            }
        }
    }
    // The reader reports the entry.
    if (!complete) s.lzmaOutput = nullptr;
    s.lzmaProbs = nullptr;
    s.lzmaInput = nullptr;
    java_lang_System::gc();
    return complete;
}
