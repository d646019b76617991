// The range check of the stream natives' read(b, off, len) and
// write(b, off, len): the device trusted its callers to stay inside b.
#pragma once

#include <cstdint>

class ByteArray;

// False (after a null report, or with java_lang_IndexOutOfBoundsException
// pending) when b is null or [off, off + len) does not lie inside it.
bool g_CheckStreamBounds(ByteArray* b, int32_t off, int32_t len);
