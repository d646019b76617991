// The committed sound files of tests/data/media (made by
// tools/make_sound_fixtures.py) and the lengths they were made with.
#pragma once

#include <cstdint>
#include <string>

namespace media_test {

std::string fixture(const std::string& name);
// The microseconds expected.txt gives for a fixture; -1 when it has none.
int64_t expectedMicroseconds(const std::string& name);

}  // namespace media_test
