/*
 * Serves the wave-out volume from the virtual device's one stored value, whatever handle is passed
 * in.
 */
#include "wince/Volume.h"

#include "wince/VirtualDevice.h"

MMRESULT waveOutGetVolume(HWAVEOUT, DWORD* volume) {
    if (volume == nullptr) return MMSYSERR_INVALPARAM;
    *volume = wince::VirtualDevice::instance().volume();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT, DWORD volume) {
    wince::VirtualDevice::instance().setVolume(volume);
    return MMSYSERR_NOERROR;
}
