// Frames of the headless screen against committed PNG files (8-bit RGB, as
// the runner writes them). With IRONFALL_UPDATE_GOLDEN=1 the frame is
// written instead, to make or renew a golden file.
#pragma once

#include <string>

#include "wince/VirtualDevice.h"

std::string goldenPath(const char* name);
void expectGolden(const wince::ScreenFrame& frame, const char* name);
// A PNG file the runner wrote against the golden of that name.
void expectGoldenFile(const std::string& png, const char* name);
