// Texts by id: decoded from the text package's UTF-8 bytes with the game's
// own decoder, or taken from the cache of all texts; formatText fills the
// placeholders "%s0" to "%s9".
#include <source_location>
#include <vector>

#include "game/scripts/ScriptTrace.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/PendingException.h"
#include "runtime/RepeatedReports.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/lang/java_lang_System.h"

namespace {


// Supplies the game's texts by number, from raw package bytes at first and from an array of
// finished strings once cacheAllTexts has run. getText hides which source is in use and traces
// each lookup. The raw path cuts a byte range out by an offset table and decodes it to 16-bit
// units. The cache replaces the raw data completely, and freeTextCache drops both. formatText
// works on any string and needs none of this state.
bool isContinuation(uint32_t b) {
    return (b & 0xC0) == 0x80;
}

String* textOfId(int32_t id) {
    cGame_Statics& s = cGameStatics();
    // Painters look their texts up every frame: a missing one is logged
    // once, then counted.
    auto outside = [id](int32_t count) {
        if (RepeatedReports::first(std::source_location::current(), "text outside the package")) {
            logMessage("text %d outside 0..%d", static_cast<int>(id), static_cast<int>(count) - 1);
        }
        return nullptr;
    };
    if (s.textCache != nullptr) {
        if (id < 0 || id >= s.textCache->m_length) return outside(s.textCache->m_length);
        return static_cast<String*>(Array::loadReference(s.textCache, id));
    }
    if (s.textOffsets == nullptr || id < 0 || id >= s.textCount) return outside(s.textCount);
    // Text id ends where the next one begins, so the table needs one entry more than there are
    // texts. Offsets 10 and 25 give a text of 15 bytes.
    const int32_t a = s.textOffsets->data()[id];
    const int32_t b = s.textOffsets->data()[id + 1];
    // An empty text is returned as null and not as an empty string, so callers of getText must
    // expect null for valid ids too.
    if (a == b) return nullptr;
    // Texts outside the data block were reported when the package was read.
    const int32_t size = s.textData != nullptr ? s.textData->m_length : 0;
    if (a < 0 || b < a || b > size) return nullptr;
    return cGame::decodeUTF8(s.textData, a, b - a);
}

}  // namespace

String* cGame::getText(int32_t id) {
    String* text = textOfId(id);
    ScriptTrace::textLooked(id, text);
    return text;
}

// Returns the empty literal for a null array, a range outside it or any malformed sequence;
// nothing decoded up to that point is kept. A failed allocation gives null.
String* cGame::decodeUTF8(ByteArray* data, int32_t offset, int32_t length) {
    if (ObjectRuntime::isNullReported(data) ||
        ObjectRuntime::isRangeReported(offset, length, data->m_length)) {
        return ObjectRuntime::stringLiteral(LiteralId::kEmpty);
    }
    // Bytes are taken unsigned: as signed values every byte from 0x80 up
    // would pass the one-byte test.
    const uint8_t* d = reinterpret_cast<const uint8_t*>(data->data());
    std::vector<uint16_t> buf;
    buf.reserve(static_cast<size_t>(length));
    int32_t i = offset;
    const int32_t end = offset + length;
    while (i < end) {
        const uint32_t b = d[i];
        if (b < 0x80) {
            buf.push_back(static_cast<uint16_t>(b));
            i += 1;
        } else if ((b & 0xE0) == 0xE0 && i + 2 < end && isContinuation(d[i + 1]) &&
                   isContinuation(d[i + 2])) {
            // Three bytes carry 4, 6 and 6 bits: E2 82 AC becomes 0x20AC. This case is tested
            // before the two-byte one, whose looser mask would also accept such a lead byte.
            buf.push_back(static_cast<uint16_t>(((b & 0x0F) << 12) | ((d[i + 1] & 0x3Fu) << 6) |
                                                (d[i + 2] & 0x3Fu)));
            i += 3;
        } else if ((b & 0xC0) == 0xC0 && i + 1 < end && isContinuation(d[i + 1])) {
            // Two bytes carry 5 and 6 bits: C3 A4 becomes 0xE4.
            buf.push_back(static_cast<uint16_t>(((b & 0x1F) << 6) | (d[i + 1] & 0x3Fu)));
            i += 2;
        } else {
            // Reached by a stray continuation byte or by a sequence that is cut off at the end of
            // the range.
            return ObjectRuntime::stringLiteral(LiteralId::kEmpty);
        }
    }
    String* s = ObjectRuntime::make<String>();
    if (s != nullptr) s->initFromBuffer(buf.data(), static_cast<int32_t>(buf.size()));
    return s;
}

void cGame::cacheAllTexts() {
    const int32_t n = cGameStatics().textCount;
    ObjectArray* cache = ObjectRuntime::newObjectArray(nullptr, n);
    if (cache == nullptr) return;  // the texts stay readable from the raw data
    // getText must still read the raw data here, so the new array is not put into textCache until
    // it is filled. Setting it earlier would make each text read its own empty slot.
    for (int32_t i = 0; i < n; i++) Array::storeReference(cache, i, getText(i));
    cGame_Statics& s = cGameStatics();
    s.textOffsets = nullptr;
    s.textData = nullptr;
    s.textCache = cache;
    java_lang_System::gc();
}

// Afterwards textCount is 0 and both sources are gone, so any id counts as outside until texts are
// loaded again.
void cGame::freeTextCache() {
    cGame_Statics& s = cGameStatics();
    if (s.textCache != nullptr) {
        for (int32_t i = 0; i < s.textCount && i < s.textCache->m_length; i++) {
            Array::storeReference(s.textCache, i, nullptr);
        }
        s.textCache = nullptr;
    }
    s.textOffsets = nullptr;
    s.textData = nullptr;
    s.textCount = 0;
}

// Copies the text in runs: start marks the first character not copied yet, i the search position.
// A text without a percent sign is returned as the same object, and so is one for which no buffer
// could be made.
String* cGame::formatText(String* text, ObjectArray* args) {
    if (ObjectRuntime::isNullReported(text)) return nullptr;
    if (text->indexOf('%', 0) < 0) return text;
    StringBuffer* result = ObjectRuntime::make<StringBuffer>();
    if (result == nullptr) return text;
    result->append(ObjectRuntime::stringLiteral(LiteralId::kEmpty));
    const int32_t length = text->length();
    const int32_t argCount = args != nullptr ? args->m_length : 0;
    int32_t start = 0;
    int32_t i = 0;
    for (;;) {
        i = text->indexOf('%', i);
        // A percent sign in last place cannot begin a placeholder, so the rest is copied as it
        // stands.
        if (i < 0 || i == length - 1) {
            result->insertChars(result->length(), &text->m_chars, start, length - start);
            return result->toString();
        }
        const uint16_t* c = text->chars();
        // A single digit is read, with -1 if the text ends before it. "%s12" therefore inserts
        // argument 1 and keeps the 2.
        const int32_t d = i + 2 < length ? c[i + 2] - '0' : -1;
        // A placeholder naming an argument that is not there stays as written.
        if (c[i + 1] == 's' && d >= 0 && d <= 9 && d < argCount) {
            result->insertChars(result->length(), &text->m_chars, start, i - start);
            result->append(static_cast<String*>(Array::loadReference(args, d)));
            i += 3;
            start = i;
        } else {
            // start stays put, so the skipped sign is copied with the next run: in "50% %s0" the
            // run "50% " goes out before argument 0.
            i += 1;
        }
    }
}
