/*
 * Decides which control names and interface ids a player answers, and raises the state error.
 * Names are matched without regard to case, while an id selects the pointer to the base class it
 * stands for.
 */
#include "platform/media/PlayerControls.h"

#include "platform/media/javax_microedition_media_Player.h"
#include "platform/media/javax_microedition_media_control_TempoControl.h"
#include "platform/media/javax_microedition_media_control_VolumeControl.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_IllegalStateException.h"

namespace media {

bool isControlName(String* name, bool volumeOnly) {
    if (name == nullptr) return false;
    // Tested before volumeOnly, so this name is found in both modes.
    if (name->equalsIgnoreCaseCString("VolumeControl")) return true;
    if (volumeOnly) return false;
    return name->equalsIgnoreCaseCString("RateControl") ||
           name->equalsIgnoreCaseCString("TempoControl");
}

void* controlledView(int32_t interfaceId, javax_microedition_media_Player* player,
                     javax_microedition_media_control_VolumeControl* volume,
                     javax_microedition_media_control_TempoControl* tempo) {
    switch (interfaceId) {
        case ObjectRuntime::kPlayerId:
            return player;
        case ObjectRuntime::kControllableId:
            // The cast has to happen here: once the pointer is a void*, it can no longer be
            // adjusted to the Controllable part of the object.
            return static_cast<javax_microedition_media_Controllable*>(player);
        case ObjectRuntime::kVolumeControlId:
            return volume;
        case ObjectRuntime::kTempoControlId:
            return tempo;
        case ObjectRuntime::kRateControlId:
            return static_cast<javax_microedition_media_control_RateControl*>(tempo);
        default:
            return nullptr;
    }
}

void throwIllegalState() {
    ObjectRuntime::throwNew<java_lang_IllegalStateException>();
}

}  // namespace media
