/*
 * Keeps one table of nine texts per language and copies the pointers of the chosen one into
 * g_hostMessages, from which g_GetHostMessage answers by index. Selection has to come first; until
 * then each lookup gives "NULL".
 */
#include "platform/host/HostMessages.h"

// Holds pointers to string literals, so nothing is ever freed. Null entries mean that no language
// has been selected yet.
LPCWSTR g_hostMessages[kHostMessageCount] = {};

namespace {

constexpr LPCWSTR kInstalled = u"Game installed.\nDo you want to launch it?";
constexpr LPCWSTR kLaunchFailed =
    u"Could not launch the game.\nPlease launch it from Games folder.";
constexpr LPCWSTR kNotice = u"Notice";
constexpr LPCWSTR kQuit = u"Are you sure you want to quit?";
constexpr LPCWSTR kNoMemory =
    u"Could not free the required memory to run the game.\nPlease try closing all running "
    u"applications and launch the game again.";
constexpr LPCWSTR kKeepSave = u"Do you want to keep your saved data?";
constexpr LPCWSTR kNoSpace =
    u"Cannot install the game. You need at least %.2f MB of free storage space on the device to "
    u"install the game.";
constexpr LPCWSTR kNoSpaceShort =
    u"Cannot install the game. You need at least %.2f of free storage space.";

// The position in messages is the index callers pass, so a new text must take the same place in
// each table.
struct HostMessageTable {
    uint32_t languageId;
    LPCWSTR messages[kHostMessageCount];
};

// Only messages 6 and 8 are ever shown; the other entries of the translated
// tables carry the English texts.
constexpr HostMessageTable kTables[] = {
    {0x05,
     {kInstalled, kLaunchFailed, kNotice, kQuit, kNoMemory, kKeepSave, u"Please wait", kNoSpace,
      u"Do you want to connect to the Internet?"}},
    {0x07,
     {kInstalled, kLaunchFailed, kNotice, kQuit, kNoMemory, kKeepSave, u"Bitte warten",
      kNoSpaceShort, u"Möchtest du eine Internetverbindung herstellen?"}},
    {0x0A,
     {kInstalled, kLaunchFailed, kNotice, kQuit, kNoMemory, kKeepSave, u"Aguarde", kNoSpace,
      u"¿Quieres conectarte a internet"}},
    {0x0C,
     {kInstalled, kLaunchFailed, kNotice, kQuit, kNoMemory, kKeepSave, u"Merci de patienter",
      kNoSpaceShort, u"Voulez-vous vous connecter à Internet?"}},
    {0x16,
     {kInstalled, kLaunchFailed, kNotice, kQuit, kNoMemory, kKeepSave, u"Aguarde", kNoSpaceShort,
      u"Queres ligar-te à Internet?"}},
};

constexpr HostMessageTable kEnglish = {
    0,
    {kInstalled, kLaunchFailed, kNotice, kQuit, kNoMemory, kKeepSave, u"Please wait", kNoSpace,
     u"Do you want to connect to the Internet?"}};

}  // namespace

// The caller passes the id already masked: a German UI language of 0x0407 & 0x3FF gives 0x07 and
// picks the table with "Bitte warten". An id that matches no entry leaves the pointer on kEnglish.
// The ids in kTables differ, so the loop needs no early exit.
void g_SelectHostMessages(uint32_t primaryLanguageId) {
    const HostMessageTable* table = &kEnglish;
    for (const HostMessageTable& candidate : kTables) {
        if (candidate.languageId == primaryLanguageId) table = &candidate;
    }
    for (int i = 0; i < kHostMessageCount; ++i) g_hostMessages[i] = table->messages[i];
}

LPCWSTR g_GetHostMessage(int32_t index) {
    // The result is a printable text even on a bad index, so callers can draw it without a null
    // test.
    if (index < 0 || index >= kHostMessageCount || g_hostMessages[index] == nullptr) return u"NULL";
    return g_hostMessages[index];
}
