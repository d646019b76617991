// Writes a screen frame (RGB565) as an 8-bit RGB PNG.
#pragma once

#include <string>

#include "wince/VirtualDevice.h"

// False (after a message on standard error) when the file cannot be written.
bool writeFramePng(const wince::ScreenFrame& frame, const std::string& path);
