/*
 * Reads the literal pool out of the resource archive and turns it into managed Strings in the
 * statics block. The stream is drained into one byte array, StringPool parses that into native
 * strings, and these are copied one by one into an object array. A missing or unreadable pool is
 * reported and leaves the block untouched, while a damaged one is reported and still delivers the
 * strings before the damage.
 */
#include "platform/storage/StringLiteralLoader.h"

#include "platform/storage/ManagedText.h"
#include "platform/storage/StorageFolders.h"
#include "platform/storage/StringPool.h"
#include "platform/storage/javax_microedition_io_File.h"
#include "runtime/Array.h"
#include "runtime/Class.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StartupFault.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/io/java_io_InputStream.h"
#include "wince/DeviceFiles.h"

void g_LoadStringLiterals(StaticClass* block) {
    // Every text the game names comes from the pool: without it whole, the
    // game cannot start.
    const std::string where =
        "string-literal pool /constants.bin in " +
        wince::DeviceFiles::hostPath(g_StringBytes(g_GetArchivePath()).c_str());
    java_io_InputStream* in = Class::getResourceAsStream(g_NewString(u"/constants.bin"));
    if (in == nullptr) {
        StartupFault::report(where, "missing");
        return;
    }
    ByteArray* bytes = javax_microedition_io_File::readAll(in);
    in->close();
    if (bytes == nullptr) {
        StartupFault::report(where, "cannot be read");
        return;
    }
    // Parsed at once: nothing is allocated while the bytes are read.
    const StringPool pool = StringPool::parse(reinterpret_cast<const uint8_t*>(bytes->data()),
                                              static_cast<size_t>(bytes->m_length));
    if (!pool.m_problem.empty()) {
        StartupFault::report(
            where, pool.m_problem + "; " + std::to_string(pool.m_strings.size()) + " strings read");
    }
    // Stored in the block before it is filled, so each String is held by the block's array as soon
    // as it is put there.
    block->m_stringLiterals =
        ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(pool.m_strings.size()));
    if (block->m_stringLiterals == nullptr) return;
    for (size_t i = 0; i < pool.m_strings.size(); ++i) {
        String* s = g_NewString(pool.m_strings[i]);
        if (s == nullptr) return;
        // Pool strings live as long as the pool.
        s->m_collectable = 0;
        // The position in the file is the literal's number, so the first string gets slot 0.
        block->m_stringLiterals->data()[i] = s;
    }
}
