/*
 * Gives media tests their input and a controlled world to play it in. wave() synthesises a sound
 * file in memory, create() turns such bytes into a player through a managed stream, and advance()
 * moves the manual clock that SetUp() starts at 1000.
 */
#include "tests/support/MediaFixture.h"

#include <cmath>
#include <filesystem>

#include "platform/media/javax_microedition_media_Manager.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/io/java_io_ByteArrayInputStream.h"
#include "tools/builders/WaveFile.h"
#include "wince/DeviceFiles.h"
#include "wince/DirectShowDevice.h"
#include "wince/WaveOutDevice.h"

namespace media_test {

std::string wave(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames,
                 std::optional<uint32_t> declaredData) {
    std::vector<uint8_t> pcm;
    // A loud chord that never starts at 0, so its first frame shows.
    for (uint32_t i = 0; i < frames; ++i) {
        for (uint16_t c = 0; c < channels; ++c) {
            const double t = static_cast<double>(i) / rate;
            // The value stays between -0.3 and 0.5, so no sample clips. At frame 0 it is 0.5,
            // which gives 192 in 8 bits and 16384 in 16 bits.
            const double v = 0.4 * std::cos(2 * M_PI * (440 + 220 * c) * t) + 0.1;
            if (bits == 8) {
                pcm.push_back(static_cast<uint8_t>(128 + std::lround(v * 127)));
            } else {
                // Going through int16_t keeps the sign bits, and the unsigned type then splits
                // cleanly into low byte first, high byte second.
                const auto sample = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767)));
                pcm.push_back(static_cast<uint8_t>(sample & 0xFF));
                pcm.push_back(static_cast<uint8_t>(sample >> 8));
            }
        }
    }
    const std::vector<uint8_t> file = WaveFile::build(rate, channels, bits, pcm, declaredData);
    return std::string(file.begin(), file.end());
}

std::vector<std::string> tempFiles() {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed, a folder that cannot be opened yields an empty list instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(wince::DeviceFiles::tempFolder(), error)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

}  // namespace media_test

void MediaFixture::SetUp() {
    PlatformFixture::SetUp();
    m_clock.emplace(1000);
    wince::WaveOutDevice::instance().resetControls();
    wince::DirectShowDevice::resetControls();
}

void MediaFixture::TearDown() {
    // The base goes down first, while the manual clock is still in place.
    PlatformFixture::TearDown();
    m_clock.reset();
    wince::WaveOutDevice::instance().resetControls();
}

Object* MediaFixture::create(const std::string& data, const char* type) {
    // The length comes from the string's size, since sound data may contain zero bytes.
    ByteArray* bytes = ObjectRuntime::newByteArray(static_cast<int32_t>(data.size()));
    std::copy(data.begin(), data.end(), bytes->data());
    auto* stream = ObjectRuntime::make<java_io_ByteArrayInputStream>(bytes);
    return javax_microedition_media_Manager::createPlayer(stream, type ? string(type) : nullptr);
}

String* MediaFixture::string(const char* text) {
    return String::fromCString(text);
}

void MediaFixture::advance(uint32_t milliseconds) {
    (*m_clock)->advance(milliseconds);
}
