/*
 * Parses a test data file into rows of 64-bit integers; a field that is not a number ends its row,
 * and a file that does not open gives no rows.
 */
#include "tests/support/JavaVectors.h"

#include <fstream>
#include <sstream>

std::vector<std::vector<int64_t>> readGameVectors(const std::string& name) {
    std::ifstream in(std::string(IRONFALL_TEST_DATA) + "/game/" + name);
    std::vector<std::vector<int64_t>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::vector<int64_t> row;
        for (int64_t v; fields >> v;) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}
