// Real sound for the SDL front end: the wave-out device hands every open
// handle's PCM to an SDL audio device, which mixes the voices in its own
// callback. That callback reads only the copies it was given; the device's
// completions (WOM_DONE) stay on the device's thread and clock.
#pragma once

namespace wince {

// Opens SDL's default audio output (44100 Hz, stereo, 16-bit) and makes it
// the wave-out device's sink; false (after a line on standard error) when
// SDL has no audio output. Calling it again while on changes nothing.
bool g_SdlAudioStart();
// Removes the sink and closes the output; open handles play on silently.
void g_SdlAudioStop();

}  // namespace wince
