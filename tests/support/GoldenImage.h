// Regression goldens: a 16-bit screen held against tests/data/golden/<name>.png,
// which must exist; IRONFALL_UPDATE_GOLDEN=1 writes it instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A gtest failure when the RGB565 pixels (width x height, row by row)
// differ from the golden of that name.
void expectGolden(const std::string& name, const std::vector<uint16_t>& pixels, int width, int height);
