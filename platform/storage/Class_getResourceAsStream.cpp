// Class::getResourceAsStream lives with the archive it reads.
#include "platform/storage/FileInputStream.h"
#include "platform/storage/ManagedText.h"
#include "platform/storage/javax_microedition_io_File.h"
#include "platform/storage/javax_microedition_io_ResourceInputStream.h"
#include "runtime/Class.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"

java_io_InputStream* Class::getResourceAsStream(String* name) {
    if (ObjectRuntime::isNullReported(name)) return nullptr;
    const std::u16string text = g_StringText(name);
    // Archives of their own are files beside the game, not entries.
    const bool isArchive = text.size() >= 4 && text.compare(text.size() - 4, 4, u".bar") == 0;
    if (isArchive) {
        auto* file = ObjectRuntime::make<javax_microedition_io_File>(name);
        if (file != nullptr && file->exists()) return file->openInputStream();
    }
    return javax_microedition_io_ResourceInputStream::open(name);
}
