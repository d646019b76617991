/*
 * Reads a whole media fixture into a string and looks up its length among the name and number
 * pairs of expected.txt.
 */
#include "tests/support/SoundFixtures.h"

#include <fstream>
#include <sstream>

namespace media_test {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(IRONFALL_TEST_DATA) + "/media/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int64_t expectedMicroseconds(const std::string& name) {
    std::istringstream lines(fixture("expected.txt"));
    std::string file;
    int64_t us;
    while (lines >> file >> us) {
        if (file == name) return us;
    }
    // Also the result when expected.txt can't be opened, since fixture then gives an empty string.
    return -1;
}

}  // namespace media_test
