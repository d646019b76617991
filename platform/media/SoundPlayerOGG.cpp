/*
 * Turns a Vorbis stream into one block of 16-bit PCM for the wave-out code of the base class. The
 * base realize calls the format reading, which opens the decoder by way of the header reading, and
 * then the PCM reading, which drains the decoder and closes it. The decoder state and the file
 * name are thus shared between those two steps, and the PCM reading must not run before the format
 * reading has succeeded.
 */
#include "platform/media/SoundPlayerOGG.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/media/TempSoundFile.h"
#include "runtime/Log.h"

namespace {
using Player = javax_microedition_media_Player;

std::atomic<int32_t> g_oggPlayerCount{0};
// The file name comes from the count, which two realizes may read alike:
// writing and opening one file is done by one realize at a time.
std::mutex g_tempFileLock;
}  // namespace

SoundPlayerOGG::SoundPlayerOGG(const int8_t* data, int32_t length) : SoundPlayerWAVE(data, length) {
    std::memset(&vorbisInfo, 0, sizeof vorbisInfo);
    std::memset(&decoderState, 0, sizeof decoderState);
    tempFileName = nullptr;
    decoderOpen = 0;
    decodedLimit = kMaxDecodedBytes;
    g_oggPlayerCount.fetch_add(1);
}

int32_t SoundPlayerOGG::playerCount() {
    return g_oggPlayerCount.load();
}

// May be called repeatedly: the flag keeps ov_clear to a decoder that did open, and the freed name
// is nulled. ov_clear also closes the file handed to ov_open.
void SoundPlayerOGG::closeDecoder() {
    if (decoderOpen) ov_clear(&decoderState);
    decoderOpen = 0;
    std::free(tempFileName);
    tempFileName = nullptr;
}

bool SoundPlayerOGG::readSoundFileHeader(uint8_t*) {
    if (m_pSoundFileData == nullptr) return false;
    // Held until the function returns, when the file is already deleted, so the next realize may
    // use the same name.
    std::lock_guard lock(g_tempFileLock);
    std::free(tempFileName);
    tempFileName = media::writeTempSoundFile(g_oggPlayerCount.load(), "ogg", m_pSoundFileData,
                                             fileLength);
    if (tempFileName == nullptr) return false;
    FILE* file = media::openTempSoundFile(tempFileName);
    int opened = -1;
    if (file != nullptr) opened = ov_open(file, &decoderState, nullptr, 0);
    // Open or not, the name is not needed on disk any more.
    media::deleteTempSoundFile(tempFileName);
    if (opened < 0) {
        if (file != nullptr) {
            logMessage("SoundPlayerOGG: %s is not an Ogg Vorbis stream\n", tempFileName);
            ov_clear(&decoderState);
            std::fclose(file);  // a failed open leaves the file to its caller
        }
        std::free(tempFileName);
        tempFileName = nullptr;
        return false;
    }
    decoderOpen = 1;
    const vorbis_info* info = ov_info(&decoderState, -1);
    // Copied by value because ov_info points into the decoder, which is cleared once the PCM is
    // read.
    if (info != nullptr) vorbisInfo = *info;
    return true;
}

bool SoundPlayerOGG::readSoundFileFormat() {
    if (!readSoundFileHeader(nullptr)) return false;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(vorbisInfo.channels);
    format.nSamplesPerSec = static_cast<DWORD>(vorbisInfo.rate);
    // The integer decoder delivers 16-bit samples, hence 2 bytes per channel: 44.1 kHz stereo
    // gives a block of 4 bytes and 176400 bytes a second.
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(vorbisInfo.channels * 2);
    format.nAvgBytesPerSec = static_cast<DWORD>(vorbisInfo.rate * vorbisInfo.channels * 2);
    format.cbSize = 18;
    // The integer decoder's total is in milliseconds, the duration in microseconds: 2500 becomes
    // 2500000.
    duration = ov_time_total(&decoderState, -1) * 1000;
    return true;
}

int32_t SoundPlayerOGG::readSoundFilePcmData(char** out) {
    int64_t capacity = kReadSize;
    char* decoded = static_cast<char*>(std::malloc(capacity));
    if (decoded == nullptr) {
        logMessage("SoundPlayerOGG::readSoundFilePcmData(): decodedDataBuffer == NULL\n  tried to malloc %d bytes",
                   kReadSize);
        return -1;
    }
    // Decoded straight into the block that becomes the wave buffer.
    int64_t total = 0;
    char buffer[kReadSize];
    int section = 0;
    for (;;) {
        const long n = ov_read(&decoderState, buffer, kReadSize, &section);
        // 0 is the end of the stream and a negative value an error; both end the loop and keep
        // what was decoded so far.
        if (n <= 0) break;
        // Tested before the block grows, so that the total still fits the 32-bit length below.
        if (total + n > decodedLimit) {
            logMessage(
                "SoundPlayerOGG::readSoundFilePcmData(): the stream decodes to more than %lld "
                "bytes\n",
                static_cast<long long>(decodedLimit));
            std::free(decoded);
            closeDecoder();
            return -1;
        }
        // One step is enough, as a read brings at most kReadSize bytes: with 4096 bytes full,
        // another 4096 grow the block to 8192.
        if (total + n > capacity) {
            const int64_t grown = capacity + kReadSize;
            char* bigger = static_cast<char*>(std::realloc(decoded, static_cast<size_t>(grown)));
            if (bigger == nullptr) {
                logMessage(
                    "SoundPlayerOGG::readSoundFilePcmData(): decodedDataBuffer == NULL\n  tried to "
                    "realloc %lld bytes",
                    static_cast<long long>(grown));
                std::free(decoded);
                closeDecoder();
                return -1;
            }
            decoded = bigger;
            capacity = grown;
        }
        std::memcpy(decoded + total, buffer, static_cast<size_t>(n));
        total += n;
    }
    closeDecoder();
    m_pcmDataLength = static_cast<int32_t>(total);
    if (total == 0) {
        std::free(decoded);
        return -1;
    }
    *out = decoded;
    return static_cast<int32_t>(total);
}

void SoundPlayerOGG::close() {
    // Must look at the state before the base close sets CLOSED; a second close, such as the one
    // from finalize, then leaves the count alone.
    if (currentState() != Player::CLOSED) {
        g_oggPlayerCount.fetch_sub(1);
        closeDecoder();
    }
    SoundPlayerWAVE::close();
}
