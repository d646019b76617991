/*
 * Registers with StaticClass the group of archive-index statics and the function that fills the
 * string-literal pool.
 */
#include "platform/storage/StorageLayer.h"

#include "platform/storage/StringLiteralLoader.h"
#include "platform/storage/javax_microedition_io_ResourceInputStream.h"
#include "runtime/StaticClass.h"

void registerStorageLayer() {
    StaticClass::registerGroup(javax_microedition_io_ResourceInputStream::kStaticGroup);
    StaticClass::registerStringLiteralLoader(g_LoadStringLiterals);
}
