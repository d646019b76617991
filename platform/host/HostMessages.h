// The host's localized messages, chosen once by the UI language.
#pragma once

#include <cstdint>

#include "wince/WinCE.h"

inline constexpr int kHostMessageCount = 9;

extern LPCWSTR g_hostMessages[kHostMessageCount];

// Picks the table of a primary language id (the low 10 bits of the UI
// language id); English for any language without a table.
void g_SelectHostMessages(uint32_t primaryLanguageId);
// Message index, or "NULL" when the index is outside 0..8 or none is chosen.
LPCWSTR g_GetHostMessage(int32_t index);
