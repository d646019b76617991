/*
 * Takes a sound from a copied file to a playing wave-out buffer. Realize reads format and PCM
 * through virtual methods and opens the device, prefetch prepares the buffer, start writes it, and
 * stop, deallocate and close undo these steps in reverse. Prefetch and start first run the steps
 * still missing, and a step that fails leaves the state where it was. The device's callback only
 * sets a flag in the completion block; currentState turns that flag into a state change, so the
 * methods ask it rather than read the state directly.
 */
#include "platform/media/SoundPlayerWAVE.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/media/PlayerControls.h"
#include "runtime/Log.h"
#include "runtime/Monitor.h"
#include "runtime/String.h"

namespace {
using Player = javax_microedition_media_Player;

// Both flags on the one buffer make it the whole loop, which the device repeats dwLoops times.
constexpr DWORD kLoopFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
constexpr float kRateUnit = 0.00001f;  // milli-percent to a factor
}  // namespace

SoundPlayerWAVE::SoundPlayerWAVE(const int8_t* data, int32_t length) {
    m_pSoundFileData = nullptr;
    std::memset(&format, 0, sizeof format);
    device = nullptr;
    std::memset(&header, 0, sizeof header);
    fileLength = length;
    m_pcmDataLength = 0;
    state.store(Player::UNREALIZED);
    loopCount = 0;
    level = 100;
    savedDeviceVolume = 0;
    volumeSupported = 0;
    muted = 0;
    deviceVolumeRead = 0;
    duration = 0;
    // Zeroed, so no buffer counts as finished yet. The block may be null, and its users test for
    // that.
    completion = static_cast<SoundPlayerCompletion*>(std::calloc(1, sizeof(SoundPlayerCompletion)));
    if (length < 0) fileLength = 0;
    // At least one byte is asked for, because malloc(0) may return null and a null pointer here
    // means that there is no copy.
    m_pSoundFileData = static_cast<uint8_t*>(std::malloc(fileLength > 0 ? fileLength : 1));
    if (m_pSoundFileData == nullptr) {
        logMessage("SoundPlayerWAVE(): failed to allocate memory for %d bytes\n", length);
        return;
    }
    if (fileLength > 0 && data != nullptr) std::memcpy(m_pSoundFileData, data, fileLength);
}

// Reads byte by byte, so the offset needs no alignment; the caller makes sure that the bytes
// exist.
uint16_t SoundPlayerWAVE::readU16(const uint8_t* bytes, int offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

uint32_t SoundPlayerWAVE::readU32(const uint8_t* bytes, int offset) {
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more cannot run
    // into an int's sign. The bytes 44 AC 00 00 give 0xAC44, or 44100.
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

bool SoundPlayerWAVE::readSoundFileHeader(uint8_t* out) {
    if (m_pSoundFileData == nullptr) return false;
    // A file shorter than the header has none.
    if (fileLength < kHeaderSize) {
        logMessage("SoundPlayerWAVE: %d bytes are too few for a WAVE header\n", fileLength);
        return false;
    }
    std::memcpy(out, m_pSoundFileData, kHeaderSize);
    return true;
}

// Reads the fields at fixed offsets, which fits a header of 44 bytes with the PCM straight after
// it.
bool SoundPlayerWAVE::readSoundFileFormat() {
    uint8_t bytes[kHeaderSize];
    if (!readSoundFileHeader(bytes)) return false;
    if (std::memcmp(bytes, "RIFF", 4) != 0) return false;
    format.wFormatTag = readU16(bytes, 20);
    format.nChannels = readU16(bytes, 22);
    format.nSamplesPerSec = readU32(bytes, 24);
    format.nAvgBytesPerSec = readU32(bytes, 28);
    format.nBlockAlign = readU16(bytes, 32);
    format.wBitsPerSample = readU16(bytes, 34);
    format.cbSize = 0;
    const uint32_t declared = readU32(bytes, 40);
    // The data cannot reach past the file: a larger size is cut to what is
    // there.
    const uint32_t present = static_cast<uint32_t>(fileLength - kHeaderSize);
    if (declared > present) {
        logMessage("SoundPlayerWAVE: data size %u cut to the %u bytes present\n", declared, present);
    }
    // Cut before the cast, so a declared size over 2 GB cannot turn negative. A file of 1044 bytes
    // that declares 5000 keeps 1000.
    m_pcmDataLength = static_cast<int32_t>(std::min(declared, present));
    const uint32_t bytesPerMs = format.nSamplesPerSec / 1000 * format.wBitsPerSample / 8;
    if (bytesPerMs != 0) {
        duration = static_cast<int64_t>(static_cast<uint32_t>(fileLength) / bytesPerMs) * 1000;
    }
    return true;
}

int32_t SoundPlayerWAVE::readSoundFilePcmData(char** out) {
    if (m_pSoundFileData == nullptr) {
        logMessage("SoundPlayerWAVE::readSoundFilePcmData(): m_pSoundFileData == NULL\n");
        return -1;
    }
    // An empty sound fails here, and with it the realize.
    if (m_pcmDataLength <= 0) {
        logMessage("SoundPlayerWAVE::readSoundFilePcmData(): m_pcmDataLength <= 0\n");
        return -1;
    }
    *out = static_cast<char*>(std::calloc(m_pcmDataLength, 1));
    if (*out == nullptr) {
        logMessage("SoundPlayerWAVE::readSoundFilePcmData(): *ppData == NULL\n  tried to calloc %d bytes",
                   m_pcmDataLength);
        return -1;
    }
    // A separate block is needed because the device reads the PCM until close, while realize frees
    // the file copy. The length was cut to the bytes present, so the copy stays inside the file.
    std::memcpy(*out, m_pSoundFileData + kHeaderSize, m_pcmDataLength);
    return m_pcmDataLength;
}

void SoundPlayerWAVE::finalize() {
    // A player closed earlier passes through this unchanged, since close returns at once in
    // CLOSED.
    close();
    Object::finalize();
}

void* SoundPlayerWAVE::getInterface(int32_t interfaceId) {
    void* view = media::controlledView(interfaceId, this, this, this);
    return view != nullptr ? view : Object::getInterface(interfaceId);
}

Object* SoundPlayerWAVE::getControl(String* name) {
    return media::isControlName(name, false) ? this : nullptr;
}

ObjectArray* SoundPlayerWAVE::getControls() {
    return nullptr;
}

void SoundPlayerWAVE::waveOutCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR,
                                      DWORD_PTR) {
    auto* done = reinterpret_cast<SoundPlayerCompletion*>(instance);
    // The device also reports its opening and closing here; only a finished buffer counts.
    // waveOutReset hands the buffer back the same way, so a stop sets the flag too.
    if (message == MM_WOM_DONE && done != nullptr) done->done.store(1);
}

int32_t SoundPlayerWAVE::currentState() {
    int32_t expected = Player::STARTED;
    if (completion != nullptr && completion->done.load() != 0) {
        // The exchange succeeds only from STARTED, so a late flag cannot overwrite a state such as
        // CLOSED that another thread has stored. The flag may stay set afterwards; start clears
        // it.
        state.compare_exchange_strong(expected, Player::PREFETCHED);
    }
    return state.load();
}

// Reads the sound and opens device 0. Every early return leaves the state UNREALIZED.
void SoundPlayerWAVE::realize() {
    if (currentState() != Player::UNREALIZED) return;
    if (!readSoundFileFormat()) return;
    std::memset(&header, 0, sizeof header);
    // The loop count reaches the device only through this field, so it has to be set before
    // realize.
    header.dwLoops = static_cast<DWORD>(loopCount);
    header.dwFlags = kLoopFlags;
    loopCount = 1;
    char* pcm = nullptr;
    // A virtual call: it gives a copy of the file's PCM here and decoded Vorbis in the Ogg player.
    // Either way the block is on the C heap and belongs to the header from then on.
    const int32_t length = readSoundFilePcmData(&pcm);
    if (length == -1) {
        logMessage("SoundPlayerWAVE::realize(): readSoundFilePcmData returned -1.\n");
        return;
    }
    header.lpData = pcm;
    header.dwBufferLength = static_cast<DWORD>(m_pcmDataLength);
    // Until the device is open the realize may have to be tried again, and
    // it reads the file copy again: the copy goes only once it is open.
    bool opened = waveOutGetNumDevs() != 0;
    if (opened && waveOutOpen(&device, 0, &format, reinterpret_cast<DWORD_PTR>(&waveOutCallback),
                              reinterpret_cast<DWORD_PTR>(completion),
                              CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        device = nullptr;
        logMessage("SoundPlayerWAVE::realize(): waveOutOpen failed\n");
        opened = false;
    }
    if (!opened) {
        std::free(header.lpData);
        header.lpData = nullptr;
        header.dwBufferLength = 0;
        return;
    }
    std::free(m_pSoundFileData);
    m_pSoundFileData = nullptr;
    state.store(Player::REALIZED);
    WAVEOUTCAPS caps;
    if (waveOutGetDevCaps(0, &caps, sizeof caps) == MMSYSERR_NOERROR &&
        (caps.dwSupport & WAVECAPS_VOLUME) != 0) {
        volumeSupported = 1;
    }
}

void SoundPlayerWAVE::prefetch() {
    if (currentState() == Player::UNREALIZED) realize();
    // Asked again because the realize above may have failed without a word.
    if (currentState() != Player::REALIZED) return;
    // The device accepts only a prepared buffer, and the header and its PCM must stay in place
    // until it is unprepared.
    if (waveOutPrepareHeader(device, &header, sizeof header) != MMSYSERR_NOERROR) return;
    if (volumeSupported && waveOutGetVolume(device, &savedDeviceVolume) == MMSYSERR_NOERROR) {
        deviceVolumeRead = 1;
        // Takes the level from the low word of the device volume: 0x8000 gives 32768 * 100 /
        // 65535, or 50. The product stays below 2^32.
        level = static_cast<int32_t>((savedDeviceVolume & 0xFFFFu) * 100 / 0xFFFFu);
    }
    state.store(Player::PREFETCHED);
}

void SoundPlayerWAVE::start() {
    if (currentState() == Player::UNREALIZED) realize();
    if (currentState() == Player::REALIZED) prefetch();
    // A muted player is not started and stays PREFETCHED.
    if (currentState() != Player::PREFETCHED || muted) return;
    // Cleared before the write: a very short buffer may finish before waveOutWrite returns, and
    // clearing afterwards would lose its completion and leave the player STARTED.
    if (completion != nullptr) completion->done.store(0);
    if (waveOutWrite(device, &header, sizeof header) == MMSYSERR_NOERROR) {
        state.store(Player::STARTED);
    }
}

void SoundPlayerWAVE::stop() {
    if (currentState() != Player::STARTED) return;
    // Takes the buffer back from the device at once, which deallocate relies on, as a buffer still
    // queued cannot be unprepared.
    waveOutReset(device);
    state.store(Player::PREFETCHED);
}

void SoundPlayerWAVE::deallocate() {
    if (currentState() != Player::PREFETCHED) return;
    waveOutUnprepareHeader(device, &header, sizeof header);
    state.store(Player::REALIZED);
}

// Works from any state, as stop and deallocate return by themselves when there is nothing to undo.
// The order matters: the buffer is stopped and unprepared before the device closes, and its PCM is
// freed last.
void SoundPlayerWAVE::close() {
    if (currentState() == Player::CLOSED) return;
    stop();
    if (volumeSupported && deviceVolumeRead && device != nullptr) {
        // Needs the device handle, so it comes before waveOutClose.
        waveOutSetVolume(device, savedDeviceVolume);
    }
    deallocate();
    bool callbacksOver = true;
    if (device != nullptr) {
        callbacksOver = waveOutClose(device) == MMSYSERR_NOERROR;
        device = nullptr;
    }
    std::free(header.lpData);
    header.lpData = nullptr;
    header.dwBufferLength = 0;
    std::free(m_pSoundFileData);
    m_pSoundFileData = nullptr;
    m_pcmDataLength = 0;
    // A device that would not close may still call back into the block.
    if (callbacksOver) {
        std::free(completion);
        completion = nullptr;
    }
    state.store(Player::CLOSED);
}

int64_t SoundPlayerWAVE::setMediaTime(int64_t time) {
    if (time <= 0) {
        if (device != nullptr) waveOutRestart(device);
    } else {
        logMessage("WARNING: setMediaTime(long64 now) not implemented for now > 0\n");
    }
    return time;
}

int64_t SoundPlayerWAVE::getMediaTime() {
    if (currentState() == Player::CLOSED) {
        media::throwIllegalState();
        return -1;
    }
    if (device == nullptr) return -1;
    MMTIME time;
    time.wType = TIME_MS;
    // A driver may answer in another unit than the one asked for and says so in wType; such a
    // position is not used.
    if (waveOutGetPosition(device, &time, sizeof time) != MMSYSERR_NOERROR || time.wType != TIME_MS) {
        return -1;
    }
    // Milliseconds to microseconds: 1500 becomes 1500000.
    return static_cast<int64_t>(time.u.ms) * 1000;
}

int32_t SoundPlayerWAVE::getState() {
    return currentState();
}

int64_t SoundPlayerWAVE::getDuration() {
    if (currentState() == Player::CLOSED) {
        media::throwIllegalState();
        return -1;
    }
    return duration;
}

String* SoundPlayerWAVE::getContentType() {
    const int32_t now = currentState();
    if (now == Player::CLOSED || now == Player::UNREALIZED) {
        media::throwIllegalState();
        return nullptr;
    }
    return String::fromCString("audio/x-wav");
}

// A negative count becomes the largest 32-bit one, in practice endless, and 0 becomes a single
// pass.
void SoundPlayerWAVE::setLoopCount(int32_t count) {
    if (count < 0) {
        loopCount = 0x7FFFFFFF;
    } else if (count == 0) {
        loopCount = 1;
    } else {
        loopCount = count;
    }
}

int32_t SoundPlayerWAVE::getLevel() {
    return level;
}

bool SoundPlayerWAVE::isMuted() {
    return muted != 0;
}

int32_t SoundPlayerWAVE::setLevel(int32_t newLevel) {
    const int32_t previous = level;
    // A level out of range is clamped, so 150 becomes 100.
    level = std::clamp(newLevel, 0, 100);
    // Only an open device has a volume to set.
    if (volumeSupported && device != nullptr) {
        waveOutSetVolume(device, static_cast<DWORD>(level) * 0xFFFFu / 100 & 0xFFFFu);
    }
    return previous;
}

void SoundPlayerWAVE::setMute(bool mute) {
    muted = mute ? 1 : 0;
}

int32_t SoundPlayerWAVE::getMinRate() {
    return kMinRate;
}

int32_t SoundPlayerWAVE::getMaxRate() {
    return kMaxRate;
}

// The device's rate is 16.16 fixed point, so 0x00010000 is normal speed and answers 100000. The
// result is held to the range that getMinRate and getMaxRate name; without a device it is -1.
int32_t SoundPlayerWAVE::getRate() {
    if (device == nullptr) return -1;
    DWORD rate = 0;
    if (waveOutGetPlaybackRate(device, &rate) != MMSYSERR_NOERROR) return -1;
    const float factor = std::clamp(static_cast<float>(rate) / 65536.0f, kMinRate * kRateUnit,
                                    kMaxRate * kRateUnit);
    return static_cast<int32_t>(factor * 100000.0f);
}

int32_t SoundPlayerWAVE::setRate(int32_t rate) {
    if (device == nullptr || rate < 0) return -1;
    DWORD previous = 0;
    waveOutGetPlaybackRate(device, &previous);
    const float factor = std::clamp(static_cast<float>(rate) * kRateUnit, 0.5f, 2.0f);
    // 150000 becomes the factor 1.5 and then 98304, or 0x18000. Adding 0.5 rounds to the nearest
    // step, so a small float error does not lose one.
    if (waveOutSetPlaybackRate(device, static_cast<DWORD>(factor * 65536.0f + 0.5f)) !=
        MMSYSERR_NOERROR) {
        return -1;
    }
    // Answers the rate read before the change, in the caller's unit.
    return static_cast<int32_t>(static_cast<float>(previous) / 65536.0f * 100000.0f);
}

// Tempo and rate are the one playback rate of the device, so setting either changes what both
// answer.
int32_t SoundPlayerWAVE::setTempo(int32_t tempo) {
    return setRate(tempo);
}

int32_t SoundPlayerWAVE::getTempo() {
    return getRate();
}
