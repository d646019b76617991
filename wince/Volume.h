// The wave-out volume of the device: one 32-bit value, left channel in the
// low 16 bits, right channel in the high 16 bits. The wave-out device itself
// comes with the audio stand-in; its handle type and result codes are here.
#pragma once

#include "wince/WinCE.h"

struct HWAVEOUT__;
using HWAVEOUT = HWAVEOUT__*;
using MMRESULT = UINT;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// A null device means the device's master volume.
MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
