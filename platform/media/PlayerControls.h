// What the players share: control lookup by name and the state error.
#pragma once

#include <cstdint>

class String;
class javax_microedition_media_Player;
class javax_microedition_media_control_TempoControl;
class javax_microedition_media_control_VolumeControl;

namespace media {

// The control names a wave-out or null player answers (VolumeControl,
// RateControl, TempoControl), or with volumeOnly the VolumeControl alone.
// Names are compared as String::equalsIgnoreCaseCString does, so a name
// that begins one of them (even an empty one) finds it.
bool isControlName(String* name, bool volumeOnly);

// The view of a player with all five interfaces (the Player view serves as
// Controllable, the TempoControl view as RateControl); null for any other id.
void* controlledView(int32_t interfaceId, javax_microedition_media_Player* player,
                     javax_microedition_media_control_VolumeControl* volume,
                     javax_microedition_media_control_TempoControl* tempo);

// Makes java_lang_IllegalStateException pending on the calling thread.
void throwIllegalState();

}  // namespace media
