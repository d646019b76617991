/*
 * Answers the program's shell calls without showing anything. MessageBoxW records each call and
 * takes a yes/no answer from the setting or the environment, while the folder call knows one fixed
 * path. One mutex guards the answer, the count and the last call.
 */
#include "wince/Shell.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace wince {

namespace {

constexpr char16_t kProgramFiles[] = u"\\Program Files";

std::mutex g_mutex;
int g_answer = 0;
int g_count = 0;
Shell::MessageBoxCall g_last{};

std::u16string copyText(LPCWSTR text) {
    return text != nullptr ? std::u16string(text) : std::u16string();
}

}  // namespace

void Shell::setYesNoAnswer(int answer) {
    std::lock_guard lock(g_mutex);
    // Values other than IDYES and IDNO become 0, which means no answer is set.
    g_answer = (answer == IDYES || answer == IDNO) ? answer : 0;
}

int Shell::yesNoAnswer() {
    {
        std::lock_guard lock(g_mutex);
        if (g_answer != 0) return g_answer;
    }
    const char* setting = getenv(kAnswerVariable);
    return (setting != nullptr && strcasecmp(setting, "yes") == 0) ? IDYES : IDNO;
}

int Shell::messageBoxCount() {
    std::lock_guard lock(g_mutex);
    return g_count;
}

Shell::MessageBoxCall Shell::lastMessageBox() {
    std::lock_guard lock(g_mutex);
    return g_last;
}

void Shell::clearMessageBoxes() {
    std::lock_guard lock(g_mutex);
    g_count = 0;
    g_last = MessageBoxCall{};
}

}  // namespace wince

BOOL SHGetSpecialFolderPath(HWND, LPWSTR path, int csidl, BOOL) {
    if (path == nullptr || csidl != CSIDL_PROGRAM_FILES) return FALSE;
    static_assert(sizeof wince::kProgramFiles / sizeof(WCHAR) <= MAX_PATH);
    // The size includes the terminator: 15 units for 14 characters.
    memcpy(path, wince::kProgramFiles, sizeof wince::kProgramFiles);
    return TRUE;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    {
        // Released before yesNoAnswer, which locks the same non-recursive mutex and would
        // otherwise deadlock.
        std::lock_guard lock(wince::g_mutex);
        ++wince::g_count;
        wince::g_last = {owner, wince::copyText(text), wince::copyText(caption), type};
    }
    // Only the button group (low four bits) decides which answers exist.
    if ((type & 0x0F) == MB_YESNO) return wince::Shell::yesNoAnswer();
    return IDOK;
}
