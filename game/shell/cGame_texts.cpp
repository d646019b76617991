// The text package: a count n, n end offsets relative to the data block and
// the texts back to back, little-endian. It is loaded once; the texts are
// then decoded into the cache and the raw tables dropped.
//
// A count or end offsets that do not fit in the entry make those texts null
// instead of sizing arrays or reads from them.
#include <string>

#include "game/shell/cGame.h"
#include "platform/storage/ManagedText.h"
#include "platform/storage/StorageFolders.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StartupFault.h"
#include "runtime/io/java_io_ByteArrayInputStream.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/java_lang_System.h"
#include "wince/DeviceFiles.h"

namespace {

// Parses at most limit bytes; returns the bytes the layout claims. What
// makes the package unusable goes to *problem.
int32_t parseTexts(java_io_InputStream* stream, int64_t limit, std::string* problem) {
    cGame_Statics& s = cGameStatics();
    s.streamAtEnd = false;
    const uint32_t n = static_cast<uint32_t>(cGame::readStreamU32(stream));
    if (s.streamAtEnd) {
        *problem = "no text count";
        return 0;
    }
    const int64_t tables = 4 + int64_t{4} * n;
    if (tables > limit) {
        *problem = std::to_string(n) + " texts do not fit in " + std::to_string(limit) + " bytes";
        return 0;
    }
    IntArray* offsets = ObjectRuntime::newIntArray(static_cast<int32_t>(n) + 1);
    if (offsets == nullptr) return 0;
    s.textOffsets = offsets;
    s.textCount = static_cast<int32_t>(n);
    for (uint32_t i = 1; i <= n; i++) {
        const int32_t end = cGame::readStreamU32(stream);
        if (s.streamAtEnd) break;  // the tables hold what was read
        offsets->data()[i] = end;
    }
    const int32_t claimed = offsets->data()[n];
    const int64_t room = limit - tables;
    const int32_t size =
        static_cast<int32_t>(claimed < 0 ? 0 : claimed > room ? room : int64_t{claimed});
    int32_t outside = 0;
    for (uint32_t i = 0; i < n; i++) {
        const int32_t a = offsets->data()[i];
        const int32_t b = offsets->data()[i + 1];
        if (a < 0 || b < a || b > size) outside++;
    }
    if (outside > 0) {
        logMessage("text package: %d texts lie outside its %d data bytes", static_cast<int>(outside),
                   static_cast<int>(size));
    }
    ByteArray* data = ObjectRuntime::newByteArray(size);
    if (data == nullptr) return static_cast<int32_t>(tables);
    cGame::readStreamBytes(stream, data, 0, size);
    if (cGameStatics().streamAtEnd) {
        *problem = "cut short";
        cGameStatics().textCount = 0;
        cGameStatics().textOffsets = nullptr;
        return static_cast<int32_t>(tables);
    }
    cGameStatics().textData = data;
    return static_cast<int32_t>(static_cast<uint32_t>(tables) + static_cast<uint32_t>(claimed));
}

}  // namespace

int32_t cGame::parseTextPackage(java_io_InputStream* stream) {
    if (stream == nullptr) return 0;
    std::string problem;
    const int32_t claimed = parseTexts(stream, stream->available(), &problem);
    if (!problem.empty()) logMessage("text package: %s", problem.c_str());
    return claimed;
}

void cGame::loadTextPackage(String* packageName, int32_t entry) {
    freeTextCache();
    cGameStatics().packageMode = 1;
    openPackage(packageName, nullptr, 0);
    const int32_t size = seekPackageEntry(entry);
    cGame_Statics& s = cGameStatics();
    std::string problem;
    if (s.entryMissing) {
        problem = "missing";
    } else if (s.entryPacked) {
        ByteArray* data = readPackageEntry(entry);
        java_io_ByteArrayInputStream* in =
            data != nullptr ? ObjectRuntime::make<java_io_ByteArrayInputStream>(data) : nullptr;
        if (in != nullptr) {
            parseTexts(in, data->m_length, &problem);
        } else {
            problem = "cannot be unpacked";
        }
    } else {
        parseTexts(s.packageStream, size, &problem);
    }
    if (problem.empty() && s.textCount <= 0) problem = "holds no texts";
    // Every screen shows texts: without them the game cannot start.
    if (!problem.empty()) {
        StartupFault::report(
            "text package " + g_StringBytes(packageName) + " (entry " + std::to_string(entry) +
                ") in " + wince::DeviceFiles::hostPath(g_StringBytes(g_GetArchivePath()).c_str()),
            problem);
    }
    closeResourceStream();
    if (cGameStatics().packageMode == 3) cGameStatics().packageBytes = nullptr;
    java_lang_System::gc();
    cacheAllTexts();
}
