// The committed reference vectors of tests/data/game (made once with
// OpenJDK by the tools/*.java writers): one row of numbers per line, lines
// starting with '#' skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::vector<int64_t>> readGameVectors(const std::string& name);
