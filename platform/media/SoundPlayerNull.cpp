/*
 * Keeps an atomic state and answers everything else with fixed values. Each lifecycle call stores
 * its target state whatever the state was before, so no order of calls is enforced and start needs
 * no realize or prefetch first. Since nothing plays, nothing ends by itself either: STARTED stays
 * until another call replaces it. Times, level and tempo answer -1, the rate calls 0.
 */
#include "platform/media/SoundPlayerNull.h"

#include "platform/media/PlayerControls.h"
#include "runtime/String.h"

namespace {
using Player = javax_microedition_media_Player;
}  // namespace

SoundPlayerNull::SoundPlayerNull() {
    state.store(Player::UNREALIZED);
}

void SoundPlayerNull::finalize() {
    close();
    Object::finalize();
}

void* SoundPlayerNull::getInterface(int32_t interfaceId) {
    // An id for which the media views give null goes on to Object's own lookup.
    void* view = media::controlledView(interfaceId, this, this, this);
    return view != nullptr ? view : Object::getInterface(interfaceId);
}

Object* SoundPlayerNull::getControl(String* name) {
    // The player is its own control, so a recognised name gets this object back and any other gets
    // null.
    return media::isControlName(name, false) ? this : nullptr;
}

ObjectArray* SoundPlayerNull::getControls() {
    return nullptr;
}

void SoundPlayerNull::realize() {
    state.store(Player::REALIZED);
}

void SoundPlayerNull::prefetch() {
    state.store(Player::PREFETCHED);
}

void SoundPlayerNull::start() {
    state.store(Player::STARTED);
}

void SoundPlayerNull::stop() {
    state.store(Player::PREFETCHED);
}

void SoundPlayerNull::deallocate() {
    state.store(Player::REALIZED);
}

void SoundPlayerNull::close() {
    state.store(Player::CLOSED);
}

int64_t SoundPlayerNull::setMediaTime(int64_t) {
    return -1;
}

int64_t SoundPlayerNull::getMediaTime() {
    return -1;
}

int32_t SoundPlayerNull::getState() {
    return state.load();
}

int64_t SoundPlayerNull::getDuration() {
    return -1;
}

String* SoundPlayerNull::getContentType() {
    return String::fromCString("audio/dummy");
}

void SoundPlayerNull::setLoopCount(int32_t) {}

int32_t SoundPlayerNull::getLevel() {
    return -1;
}

bool SoundPlayerNull::isMuted() {
    return false;
}

int32_t SoundPlayerNull::setLevel(int32_t) {
    return 0;
}

void SoundPlayerNull::setMute(bool) {}

int32_t SoundPlayerNull::getMinRate() {
    return 0;
}

int32_t SoundPlayerNull::getMaxRate() {
    return 0;
}

int32_t SoundPlayerNull::getRate() {
    return 0;
}

int32_t SoundPlayerNull::setRate(int32_t) {
    return 0;
}

int32_t SoundPlayerNull::setTempo(int32_t) {
    return -1;
}

int32_t SoundPlayerNull::getTempo() {
    return -1;
}
