/*
 * Turns a device call to CreateProcessW into the start of a host program. The application name is
 * mapped to a host program, the command line goes from UTF-16 to UTF-8, and both are handed to the
 * current launcher, which spawns a child or just records the request. The installed launcher is a
 * shared pointer-sized setting that is not owned here, so it must stay alive until another one or
 * null replaces it. Failures come back as FALSE with the reason in the last error.
 */
#include "wince/Process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <system_error>
#include <thread>

#include "wince/WinCE.h"

extern char** environ;

namespace wince {

namespace {

SpawnLauncher g_spawnLauncher;
std::atomic<ProcessLauncher*> g_launcher{nullptr};

std::string utf8(const char16_t* text) {
    std::string out;
    for (const char16_t* p = text; *p != 0; ++p) {
        uint32_t c = *p;
        // Looking at p[1] stays inside the string: *p is not the terminator, so p[1] is at worst
        // the terminator.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F
            // 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(p[1]) - 0xDC00);
            ++p;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Three bytes: 0x20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool equalsIgnoringAsciiCase(const std::u16string& a, const char16_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != 0; ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char16_t>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char16_t>(y + 32);
        if (x != y) return false;
    }
    // Both must end together: "iexplore" against "iexplore.exe" leaves the loop at 8 with '.'
    // still to come, so they differ.
    return i == a.size() && b[i] == 0;
}

}  // namespace

bool SpawnLauncher::launch(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // By convention argv[0] is the program itself. The pointers borrow from the caller's strings,
    // which outlive the spawn call; the cast only meets the signature.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    // The started program runs beside us; only its exit status is collected.
    try {
        // waitpid blocks until the child ends, so it gets a thread of its own. The pid is captured
        // by value because this function returns first.
        std::thread([pid] {
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child stays a zombie until we exit.
    }
    return true;
}

bool RecordingLauncher::launch(const std::string& program,
                               const std::vector<std::string>& arguments) {
    std::lock_guard lock(m_mutex);
    // Recorded even when the set result is false, so a refused launch can be examined too.
    m_launches.push_back({program, arguments});
    return m_result;
}

std::vector<RecordingLauncher::Launch> RecordingLauncher::launches() {
    std::lock_guard lock(m_mutex);
    return m_launches;
}

void Process::setLauncher(ProcessLauncher* launcher) {
    g_launcher = launcher;
}

ProcessLauncher& Process::launcher() {
    // Read once, so that the null test and the use see the same pointer if setLauncher runs in
    // between.
    ProcessLauncher* launcher = g_launcher;
    return launcher ? *launcher : g_spawnLauncher;
}

std::string Process::hostProgram(const std::u16string& application) {
    if (equalsIgnoringAsciiCase(application, u"iexplore") ||
        equalsIgnoringAsciiCase(application, u"iexplore.exe")) {
        return "xdg-open";
    }
    return std::string();
}

}  // namespace wince

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW,
                    LPPROCESS_INFORMATION processInformation) {
    if (applicationName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string program = wince::Process::hostProgram(applicationName);
    // An unmapped name ends here and never reaches the launcher.
    if (program.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::vector<std::string> arguments;
    // An empty command line gives no argument at all, not an empty one.
    if (commandLine != nullptr && commandLine[0] != 0)
        arguments.push_back(wince::utf8(commandLine));
    if (!wince::Process::launcher().launch(program, arguments)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // The device's callers never use the handles; the stand-in has none to give.
    if (processInformation != nullptr) *processInformation = PROCESS_INFORMATION{};
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
