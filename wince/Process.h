// How the stand-in's CreateProcessW starts other programs. The device's
// browser "iexplore" is the host's "xdg-open"; the command line is handed
// over as one argument, never through a shell. Tests install a recording
// launcher so that nothing is started.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace wince {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts program (looked up in PATH) with the arguments; false when it
    // cannot be started.
    virtual bool launch(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

// posix_spawnp; the child is reaped in the background.
class SpawnLauncher final : public ProcessLauncher {
public:
    bool launch(const std::string& program, const std::vector<std::string>& arguments) override;
};

// Records every launch and answers with a set result.
class RecordingLauncher final : public ProcessLauncher {
public:
    struct Launch {
        std::string program;
        std::vector<std::string> arguments;
    };

    explicit RecordingLauncher(bool result = true) : m_result(result) {}
    bool launch(const std::string& program, const std::vector<std::string>& arguments) override;
    std::vector<Launch> launches();

private:
    std::mutex m_mutex;
    std::vector<Launch> m_launches;
    bool m_result;
};

class Process {
public:
    // The launcher CreateProcessW uses; null goes back to the SpawnLauncher.
    static void setLauncher(ProcessLauncher* launcher);
    static ProcessLauncher& launcher();
    // The host program standing for a device application, or empty.
    static std::string hostProgram(const std::u16string& application);
};

// Installs a recording launcher for the lifetime of the object.
class ScopedRecordingLauncher {
public:
    explicit ScopedRecordingLauncher(bool result = true) : m_launcher(result) {
        Process::setLauncher(&m_launcher);
    }
    ~ScopedRecordingLauncher() { Process::setLauncher(nullptr); }
    RecordingLauncher* operator->() { return &m_launcher; }

private:
    RecordingLauncher m_launcher;
};

}  // namespace wince
