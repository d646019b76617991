#include "tests/support/MediaFixture.h"

#include <cmath>
#include <filesystem>

#include "platform/media/javax_microedition_media_Manager.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/io/java_io_ByteArrayInputStream.h"
#include "wince/DeviceFiles.h"
#include "wince/DirectShowDevice.h"
#include "wince/WaveOutDevice.h"

namespace media_test {

namespace {
void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
}  // namespace

std::string wave(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames,
                 std::optional<uint32_t> declaredData) {
    const uint32_t block = channels * bits / 8;
    const uint32_t data = frames * block;
    std::string out = "RIFF";
    put32(out, 36 + data);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * block);
    put16(out, block);
    put16(out, bits);
    out += "data";
    put32(out, declaredData.value_or(data));
    // A loud chord that never starts at 0, so its first frame shows.
    for (uint32_t i = 0; i < frames; ++i) {
        for (uint16_t c = 0; c < channels; ++c) {
            const double t = static_cast<double>(i) / rate;
            const double v = 0.4 * std::cos(2 * M_PI * (440 + 220 * c) * t) + 0.1;
            if (bits == 8) {
                out += static_cast<char>(128 + std::lround(v * 127));
            } else {
                put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
            }
        }
    }
    return out;
}

std::vector<std::string> tempFiles() {
    std::vector<std::string> names;
    std::error_code error;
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
    PlatformFixture::TearDown();
    m_clock.reset();
    wince::WaveOutDevice::instance().resetControls();
}

Object* MediaFixture::create(const std::string& data, const char* type) {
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
