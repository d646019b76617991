// The string-literal pool is read from the resource archive, so its loader
// lives with the archive; the storage layer hands it to the statics block.
#pragma once

class StaticClass;

// Reads "/constants.bin" into the block's pool. A missing pool is logged and
// stays null; a damaged one keeps the strings before the damage.
void g_LoadStringLiterals(StaticClass* block);
