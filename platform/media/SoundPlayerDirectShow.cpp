/*
 * Plays one sound through a DirectShow filter graph. The constructor writes the bytes to a
 * temporary file, openGraph renders that file as a separate step, and the other methods drive the
 * graph through its control, seeking, event and audio interfaces. Repeats are run by a worker
 * thread that shares those interface pointers, so it is joined before the graph is stopped or
 * released. Until openGraph has succeeded the pointers may be null, and the methods that need them
 * check for this. close gives everything back, and finalize calls it.
 */
#include "platform/media/SoundPlayerDirectShow.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/media/PlayerControls.h"
#include "platform/media/TempSoundFile.h"
#include "runtime/Log.h"
#include "runtime/String.h"

namespace {
using Player = javax_microedition_media_Player;

// Raised by each constructor and never lowered, so it counts the players made, not those still
// open, and gives each new one its own file number.
std::atomic<int32_t> g_directShowPlayerCount{0};

// The graph's failures go to standard output.
void print(const char* text) {
    std::fputs(text, stdout);
    // Flushed at once so that a message is not held back in the buffer of a redirected output.
    std::fflush(stdout);
}

// The part after the slash decides, so "audio/x-wav" and "x-wav" both give "wav". Other types give
// the text "NULL", which serves as an ordinary extension. The results are literals and must not be
// freed.
const char* extensionOf(const char* type) {
    const char* slash = std::strchr(type, '/');
    const char* subtype = slash != nullptr ? slash + 1 : type;
    if (strcasecmp(subtype, "x-wav") == 0) return "wav";
    if (strcasecmp(subtype, "midi") == 0) return "mid";
    if (strcasecmp(subtype, "amr") == 0) return "amr";
    if (strcasecmp(subtype, "mpeg") == 0) return "mp3";
    if (strcasecmp(subtype, "aac") == 0) return "aac";
    return "NULL";
}

template <class T>
void release(T*& pointer) {
    // The pointer is taken by reference and cleared, so releasing it a second time does nothing.
    if (pointer != nullptr) pointer->Release();
    pointer = nullptr;
}

}  // namespace

SoundPlayerDirectShow::SoundPlayerDirectShow(const int8_t* data, int32_t length, const char* type) {
    path = nullptr;
    widePath = nullptr;
    level = 100;  // the graph starts at full volume
    contentType = nullptr;
    extension = nullptr;
    graph = nullptr;
    control = nullptr;
    event = nullptr;
    seeking = nullptr;
    audio = nullptr;
    loopThreadId = 0;
    loopThreadHandle = nullptr;
    loop = nullptr;
    comInitialized = 0;
    // fetch_add answers the old value, so the first player gets number 1; being atomic, it gives
    // two threads different numbers.
    const int32_t number = g_directShowPlayerCount.fetch_add(1) + 1;
    if (type == nullptr) type = "";
    contentType = strdup(type);
    extension = extensionOf(type);
    path = media::writeTempSoundFile(number, extension, reinterpret_cast<const uint8_t*>(data), length);
    // After a failed write the name alone is kept, so that opening the graph and the messages
    // still have a path to work with.
    if (path == nullptr) path = media::tempSoundFileName(number, extension);
    if (path != nullptr) {
        const size_t n = std::strlen(path);
        widePath = static_cast<WCHAR*>(std::calloc(n + 1, sizeof(WCHAR)));
        // Each char is widened by itself without a code page conversion. The terminator is the
        // extra element that calloc left at zero.
        if (widePath != nullptr) std::copy(path, path + n, widePath);
    }
    state.store(Player::UNREALIZED);
}

int32_t SoundPlayerDirectShow::playerCount() {
    return g_directShowPlayerCount.load();
}

// Answers 1 when the whole graph stands and 0 at the first failure. Whatever was obtained by then
// stays in the fields, and close releases it.
int32_t SoundPlayerDirectShow::openGraph() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        print("ERROR - Could not initialize COM library.\n");
        return 0;
    }
    // Remembered because each successful CoInitializeEx, even on a thread already initialized, has
    // to be balanced by one CoUninitialize.
    comInitialized = 1;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&graph)))) {
        graph = nullptr;
        print("ERROR - Could not create the Filter Graph Manager.\n");
        return 0;
    }
    if (FAILED(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)))) {
        control = nullptr;
        print("ERROR - Could not retrieve pointer to IMediaControl interface.\n");
        return 0;
    }
    if (FAILED(graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&event)))) {
        event = nullptr;
        print("ERROR - Could not retrieve pointer to IMediaEvent interface.\n");
        return 0;
    }
    if (FAILED(graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)))) {
        seeking = nullptr;
        print("ERROR - Could not retrieve pointer to IMediaSeeking interface.\n");
        return 0;
    }
    if (FAILED(graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio)))) {
        audio = nullptr;
        logMessage("ERROR - Could not retrieve pointer to IBasicAudio interface.\n");
        return 0;
    }
    if (widePath == nullptr || FAILED(graph->RenderFile(widePath, nullptr))) {
        logMessage("ERROR - Could not construct a filter graph that will play the specified file.\n");
        return 0;
    }
    return 1;
}

void SoundPlayerDirectShow::finalize() {
    // Does nothing if the player was closed before. contentType is freed here and not in close, so
    // a closed player can still tell its type.
    close();
    std::free(contentType);
    contentType = nullptr;
    Object::finalize();
}

void* SoundPlayerDirectShow::getInterface(int32_t interfaceId) {
    switch (interfaceId) {
        case ObjectRuntime::kPlayerId:
        case ObjectRuntime::kControllableId:
            return static_cast<Player*>(this);
        case ObjectRuntime::kVolumeControlId:
            return static_cast<javax_microedition_media_control_VolumeControl*>(this);
        default:
            return Object::getInterface(interfaceId);
    }
}

Object* SoundPlayerDirectShow::getControl(String* name) {
    return media::isControlName(name, true) ? this : nullptr;
}

ObjectArray* SoundPlayerDirectShow::getControls() {
    return nullptr;
}

void SoundPlayerDirectShow::realize() {
    // Only the state changes; the graph is opened by openGraph alone.
    state.store(Player::REALIZED);
}

void SoundPlayerDirectShow::prefetch() {
    if (state.load() != Player::REALIZED) realize();
    state.store(Player::PREFETCHED);
}

void SoundPlayerDirectShow::start() {
    // Any other state, such as STOPPED after a stop, goes through prefetch again first.
    if (state.load() != Player::PREFETCHED) {
        prefetch();
        if (state.load() != Player::PREFETCHED) return;
    }
    // A graph that did not open has nothing to run.
    if (control == nullptr || seeking == nullptr) {
        logMessage("SoundPlayerDirectShow::start(): no filter graph for %s\n", path ? path : "?");
        return;
    }
    // A sound that was played to its end stands at its duration and would finish again at once, so
    // it is rewound. The seek pauses the graph, and Run below sets it going.
    if (getMediaTime() >= getDuration()) setMediaTime(0);
    if (FAILED(control->Run())) {
        print("ERROR - Could not switch filter graph to running state.\n");
        return;
    }
    state.store(Player::STARTED);
}

void SoundPlayerDirectShow::stop() {
    const int32_t now = state.load();
    // Only a prefetched or started player is stopped, so a second stop in a row does nothing.
    if (now != Player::PREFETCHED && now != Player::STARTED) return;
    // The loop thread ends first, so that it cannot run the graph again
    // after the stop.
    endLoopThread();
    if (control == nullptr || FAILED(control->Stop())) {
        print("ERROR - Could not switch filter graph to stopped state.\n");
        return;
    }
    state.store(STOPPED);
}

void SoundPlayerDirectShow::deallocate() {}

void SoundPlayerDirectShow::close() {
    if (state.load() == Player::CLOSED) return;
    // The thread uses the interface pointers without references of its own, so it must be gone
    // before they are released.
    endLoopThread();
    if (control != nullptr) control->Stop();
    release(audio);
    release(seeking);
    release(event);
    release(control);
    release(graph);
    if (comInitialized) CoUninitialize();
    comInitialized = 0;
    // Deleted only after the graph is released, since a graph that still has the file open could
    // keep it from being removed.
    if (widePath != nullptr) DeleteFileW(widePath);
    std::free(path);
    path = nullptr;
    std::free(widePath);
    widePath = nullptr;
    state.store(Player::CLOSED);
}

int64_t SoundPlayerDirectShow::setMediaTime(int64_t time) {
    if (state.load() < Player::REALIZED || control == nullptr || seeking == nullptr) return -1;
    // The graph is left paused after a seek, so a caller who wants sound must run it again.
    control->Pause();
    LONGLONG stopAt = 0;
    seeking->GetStopPosition(&stopAt);
    LONGLONG current = time;
    // The present stop position is passed back unchanged, so only the current position moves.
    // Times are in the graph's units, by default 100 ns: 10000000 is one second.
    if (FAILED(seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning, &stopAt,
                                     AM_SEEKING_AbsolutePositioning))) {
        print("ERROR - Could not set needed position of the media stream.\n");
        return -1;
    }
    return stopAt;
}

int64_t SoundPlayerDirectShow::getMediaTime() {
    if (state.load() < Player::REALIZED) return 0;
    LONGLONG current = 0;
    if (seeking == nullptr || FAILED(seeking->GetCurrentPosition(&current))) {
        print("ERROR - Could not return current position of the media stream.\n");
        return 0;
    }
    return current;
}

int32_t SoundPlayerDirectShow::getState() {
    const int32_t now = state.load();
    if (now < Player::REALIZED || control == nullptr) return 0;
    OAFilterState graphState = State_Stopped;
    // Waits up to 100 ms for a state change in progress to finish.
    if (FAILED(control->GetState(100, &graphState))) return 0;
    // The stored state counts only while the graph runs short of its end. A sound that has played
    // out therefore answers 0 although state still holds STARTED.
    if (graphState == State_Running && getDuration() > getMediaTime()) return now;
    return 0;
}

int64_t SoundPlayerDirectShow::getDuration() {
    if (state.load() < Player::REALIZED) return 0;
    LONGLONG duration = 0;
    if (seeking == nullptr || FAILED(seeking->GetDuration(&duration))) {
        print("ERROR - Could not return stream duration.\n");
        return 0;
    }
    return duration;
}

String* SoundPlayerDirectShow::getContentType() {
    return String::fromCString(contentType != nullptr ? contentType : "");
}

void SoundPlayerDirectShow::setLoopCount(int32_t count) {
    // A single play needs no thread, and a loop already running is left as it is.
    if (count == 0 || count == 1) return;
    if (count < 0) count = kEndlessLoops;
    realize();
    if (state.load() != Player::REALIZED) prefetch();
    // While a loop thread is still running its count stands and the new one is dropped.
    if (loop != nullptr && loop->running.load()) return;
    endLoopThread();  // one that ended by itself is joined first
    if (event == nullptr || control == nullptr || seeking == nullptr) return;
    // Ends of earlier plays still queued are not this loop's; they go before
    // the thread listens, so that no end of its own is taken for one.
    long code;
    LONG_PTR param1;
    LONG_PTR param2;
    while (event->GetEvent(&code, &param1, &param2, 0) == S_OK) event->FreeEventParams(code, param1, param2);
    loop = static_cast<SoundPlayerLoop*>(std::calloc(1, sizeof(SoundPlayerLoop)));
    if (loop == nullptr) return;
    // The pointers are lent without AddRef; they stay valid because close joins the thread before
    // releasing them.
    loop->event = event;
    loop->control = control;
    loop->seeking = seeking;
    loop->loops = count;
    // Set before the thread exists: a thread that ended quickly would otherwise store its 0 first
    // and have it overwritten by this 1.
    loop->running.store(1);
    loopThreadHandle = CreateThread(nullptr, 0, &loopThread, loop, 0, &loop->threadId);
    if (loopThreadHandle == nullptr) {
        std::free(loop);
        loop = nullptr;
        return;
    }
    loopThreadId = loop->threadId;
}

void SoundPlayerDirectShow::endLoopThread() {
    if (loop == nullptr) return;
    // Must come before the wake-up event, or the thread could take that event, see no stop and
    // wait again.
    loop->stop.store(1);
    // The thread waits for graph events: one of the player's own wakes it.
    IMediaEventSink* sink = nullptr;
    if (graph != nullptr &&
        SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink)))) {
        sink->Notify(EC_USER, 0, 0);
        sink->Release();
    }
    if (loopThreadHandle != nullptr) {
        // The thread reads and writes the block until it returns, so the block may be freed only
        // after this wait.
        WaitForSingleObject(loopThreadHandle, INFINITE);
        CloseHandle(loopThreadHandle);
    }
    loopThreadHandle = nullptr;
    loopThreadId = 0;
    std::free(loop);
    loop = nullptr;
}

DWORD SoundPlayerDirectShow::loopThread(LPVOID parameter) {
    auto* block = static_cast<SoundPlayerLoop*>(parameter);
    IMediaEvent* events = block->event;
    long code;
    LONG_PTR param1;
    LONG_PTR param2;
    // Takes completion out of the graph manager's own handling while this loop reacts to it; the
    // call at the end gives it back.
    events->CancelDefaultHandling(EC_COMPLETE);
    int32_t n = block->loops;
    // The count includes the play begun by start: with 3, n goes from 3 to 1 over two rewinds, and
    // three plays are heard.
    while (n > 1 && !block->stop.load()) {
        if (FAILED(events->GetEvent(&code, &param1, &param2, INFINITE))) {
            // Keeps a GetEvent that goes on failing from spinning at full speed.
            Sleep(20);
            print("ERROR - Could not get event.\n");
            continue;
        }
        // stop is tested again because it may have been set during the wait. Other events, the
        // wake-up among them, are only freed and do not count as a play.
        if (code == EC_COMPLETE && !block->stop.load()) {
            block->control->Pause();
            LONGLONG stopAt = 0;
            block->seeking->GetStopPosition(&stopAt);
            LONGLONG zero = 0;
            if (FAILED(block->seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, &stopAt,
                                                    AM_SEEKING_AbsolutePositioning))) {
                print("ERROR - Could not rewind the stream.\n");
                // The break skips the call at the end of the loop, so the event's parameters are
                // freed here.
                events->FreeEventParams(code, param1, param2);
                break;
            }
            block->control->Run();
            --n;
        }
        events->FreeEventParams(code, param1, param2);
    }
    events->RestoreDefaultHandling(EC_COMPLETE);
    block->running.store(0);
    return 0;
}

long SoundPlayerDirectShow::volumeOfLevel(int32_t level) {
    if (level <= 0) return kSilence;
    if (level >= 100) return 0;
    // DirectShow volumes are hundredths of a decibel: level 50 gives 2000 * log10(0.5) = -602 and
    // level 10 gives -2000. Level 0 has no logarithm and is caught above.
    return std::max(kSilence, std::lround(2000.0 * std::log10(level / 100.0)));
}

int32_t SoundPlayerDirectShow::levelOfVolume(long volume) {
    if (volume <= kSilence) return 0;
    if (volume >= 0) return 100;
    // Inverse of volumeOfLevel: -602 gives 100 * 10^-0.301, rounded to 50.
    return static_cast<int32_t>(std::lround(100.0 * std::pow(10.0, volume / 2000.0)));
}

// Asks the graph and not the level field, so a muted player answers 0.
int32_t SoundPlayerDirectShow::getLevel() {
    if (state.load() < Player::REALIZED) return 0;
    long volume = 0;
    if (audio == nullptr || FAILED(audio->get_Volume(&volume))) {
        print("ERROR - Could not retrieve volume level.\n");
        return 0;
    }
    return levelOfVolume(volume);
}

bool SoundPlayerDirectShow::isMuted() {
    if (state.load() < Player::REALIZED || audio == nullptr) return false;
    long volume = 0;
    // Silence itself is the mark, so a player set to level 0 counts as muted too.
    return SUCCEEDED(audio->get_Volume(&volume)) && volume <= kSilence;
}

int32_t SoundPlayerDirectShow::setLevel(int32_t newLevel) {
    if (state.load() < Player::REALIZED) return -1;
    const int32_t previous = level;
    // Stored before the graph is asked, so the new level is kept for a later unmute even if
    // put_Volume fails; 150 is stored as 100.
    level = std::clamp(newLevel, 0, 100);
    if (audio == nullptr || FAILED(audio->put_Volume(volumeOfLevel(level)))) {
        print("ERROR - Could not set volume level.\n");
        return -1;
    }
    return previous;
}

void SoundPlayerDirectShow::setMute(bool mute) {
    if (state.load() < Player::REALIZED) return;
    // Muting leaves level untouched, and unmuting computes the volume from it again.
    if (audio == nullptr || FAILED(audio->put_Volume(mute ? kSilence : volumeOfLevel(level)))) {
        print("ERROR - Could not set volume level.\n");
    }
}
