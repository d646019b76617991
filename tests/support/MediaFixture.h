// A running managed world for the media tests: a device folder of its own,
// the manual clock, and a fresh wave-out and DirectShow stand-in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/PlatformFixture.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDeviceRoot.h"
#include "wince/VirtualDevice.h"

class Object;
class String;

namespace media_test {

// A canonical 44-byte-header WAVE file; frames of PCM made by sample(i)
// (one value per channel and frame), or declaredData as the header's size.
std::string wave(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames,
                 std::optional<uint32_t> declaredData = std::nullopt);
// Files left in the run's "\temp" folder.
std::vector<std::string> tempFiles();

}  // namespace media_test

class MediaFixture : public PlatformFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Manager::createPlayer over a byte stream of data; type null when empty.
    Object* create(const std::string& data, const char* type);
    static String* string(const char* text);
    void advance(uint32_t milliseconds);

    TempDeviceRoot m_device;
    std::optional<wince::ScopedManualClock> m_clock;
};
