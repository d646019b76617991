/*
 * Sound data goes through the managed factory, and the concrete class of the player that comes
 * back is compared with the one expected for its type name or leading bytes. The players are then
 * used through the interface views they hand out, as managed code would use them, to check that
 * each view reaches its own operations and that controls are found by name. The last test walks
 * the silent fallback player through its states and checks that it opens no wave device. The
 * factory's console output is captured to keep the test log quiet.
 */
#include <gtest/gtest.h>

#include "platform/media/SoundPlayerDirectShow.h"
#include "platform/media/SoundPlayerNull.h"
#include "platform/media/SoundPlayerOGG.h"
#include "platform/media/SoundPlayerWAVE.h"
#include "platform/media/javax_microedition_media_Manager.h"
#include "wince/WaveOutDevice.h"
#include "runtime/String.h"
#include "tests/support/MediaFixture.h"

namespace {

using Player = javax_microedition_media_Player;
using VolumeControl = javax_microedition_media_control_VolumeControl;
using RateControl = javax_microedition_media_control_RateControl;
using TempoControl = javax_microedition_media_control_TempoControl;
using Controllable = javax_microedition_media_Controllable;

// Nothing covers both a null player and an object of none of the four classes.
enum class Made { Null, Wave, Ogg, DirectShow, Nothing };

Made kindOf(Object* player) {
    if (player == nullptr) return Made::Nothing;
    // The classes share header ids; their C++ types tell them apart.
    if (dynamic_cast<SoundPlayerOGG*>(player)) return Made::Ogg;
    // The first cast that succeeds decides, so a class derived from another one in this list has
    // to be tested before its base.
    if (dynamic_cast<SoundPlayerWAVE*>(player)) return Made::Wave;
    if (dynamic_cast<SoundPlayerDirectShow*>(player)) return Made::DirectShow;
    if (dynamic_cast<SoundPlayerNull*>(player)) return Made::Null;
    return Made::Nothing;
}

// Units are narrowed to single bytes, which suits the ASCII type names compared here. A null
// string reads as empty, so a missing type shows up as a mismatch and not as a crash.
std::string text(String* s) {
    std::string out;
    for (int32_t i = 0; s != nullptr && i < s->length(); ++i) out += static_cast<char>(s->chars()[i]);
    return out;
}

class Manager : public MediaFixture {};

// A given type decides alone: "anything" is accepted as audio/ogg without a look at its bytes, and
// RIFF data under audio/mpeg still gets the Null player. The leading bytes count when the type is
// null. A type matches when it is a prefix of a known name in any case, so "Audio/Mid" finds
// audio/midi while "audio/x-wavy" is too long for audio/x-wav.
TEST_F(Manager, ChoosesThePlayerByTypeThenByLeadingBytes) {
    const std::string riff = media_test::wave(8000, 1, 16, 10);
    const std::string midi = media_test::fixture("type0.mid");
    struct Case {
        const char* name;
        std::string data;
        const char* type;
        Made made;
    };
    const Case cases[] = {
        {"wave type", riff, "audio/x-wav", Made::Wave},
        {"type in capitals", riff, "AUDIO/X-WAV", Made::Wave},
        {"ogg type", "anything", "audio/ogg", Made::Ogg},
        {"midi type", midi, "audio/midi", Made::DirectShow},
        {"amr type", media_test::fixture("speech.amr"), "audio/amr", Made::DirectShow},
        {"unknown type", riff, "audio/mpeg", Made::Null},
        {"a type longer than the name", riff, "audio/x-wavy", Made::Null},
        {"a type that begins a name", midi, "Audio/Mid", Made::DirectShow},
        {"a type that begins several names takes the first", riff, "audio/", Made::Wave},
        {"RIFF magic", riff, nullptr, Made::Wave},
        {"OggS magic", "OggS....", nullptr, Made::Ogg},
        {"MThd magic", midi, nullptr, Made::DirectShow},
        {"ID3 tag", "ID3\x03....", nullptr, Made::Null},
        {"fewer than four bytes", "RIF", nullptr, Made::Null},
        {"empty stream", "", "audio/x-wav", Made::Null},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        Object* player = create(c.data, c.type);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(kindOf(player), c.made);
        auto* view = player ? static_cast<Player*>(player->getInterface(ObjectRuntime::kPlayerId)) : nullptr;
        // Even data that nothing can play yields a real player object, so a null view is an error
        // in every case, and the calls below would dereference it.
        ASSERT_NE(view, nullptr);
        if (c.made == Made::Null) {
            EXPECT_EQ(view->getState(), Player::UNREALIZED);
            EXPECT_EQ(text(view->getContentType()), "audio/dummy");
        } else if (c.made != Made::DirectShow) {
            // DirectShow players are left out because they report state 0 until they are realized,
            // not UNREALIZED.
            EXPECT_EQ(view->getState(), Player::UNREALIZED);
        }
        view->close();
    }
    // A null stream gives no player at all, unlike the empty stream above, which gives the Null
    // player.
    EXPECT_EQ(javax_microedition_media_Manager::createPlayer(nullptr, nullptr), nullptr);
}

// A view is a bare pointer cast to the interface type, so a wrong slot order would silently run a
// different operation. The values read from the wave player differ from one another (50000,
// 200000, 100 and 100000), so a swapped slot shows as a wrong number.
TEST_F(Manager, ViewsCallTheirOwnOperationsInSlotOrder) {
    testing::internal::CaptureStdout();
    Object* wave = create(media_test::wave(8000, 1, 16, 8000), nullptr);
    Object* null = create("", nullptr);
    Object* midi = create(media_test::fixture("type1.mid"), "audio/midi");
    testing::internal::GetCapturedStdout();

    for (Object* player : {wave, null}) {
        auto* asPlayer = static_cast<Player*>(player->getInterface(ObjectRuntime::kPlayerId));
        auto* asControllable = static_cast<Controllable*>(player->getInterface(ObjectRuntime::kControllableId));
        auto* volume = static_cast<VolumeControl*>(player->getInterface(ObjectRuntime::kVolumeControlId));
        auto* tempo = static_cast<TempoControl*>(player->getInterface(ObjectRuntime::kTempoControlId));
        auto* rate = static_cast<RateControl*>(player->getInterface(ObjectRuntime::kRateControlId));
        ASSERT_TRUE(asPlayer && asControllable && volume && tempo && rate);
        // The controls are views of the player itself, so a successful lookup returns the same
        // object and not a separate control.
        EXPECT_EQ(asControllable->getControl(string("VolumeControl")), player);
        EXPECT_EQ(asControllable->getControls(), nullptr);
        EXPECT_EQ(asPlayer->getControl(string("TempoControl")), player);
        // Rates are in thousandths of a percent: the wave player allows 50000 to 200000, half to
        // double speed. The Null player has no range and answers 0 for both ends.
        EXPECT_EQ(player == wave ? 50000 : 0, rate->getMinRate());
        EXPECT_EQ(player == wave ? 200000 : 0, tempo->getMaxRate());
        asPlayer->realize();
        EXPECT_EQ(asPlayer->getState(), Player::REALIZED);
        // The Null player answers -1 for level and tempo even when realized, which sets it apart
        // from a wave player at its starting values.
        EXPECT_EQ(volume->getLevel(), player == wave ? 100 : -1);
        EXPECT_EQ(tempo->getTempo(), player == wave ? 100000 : -1);
        // An interface the player does not implement gives null, not a view of something else.
        EXPECT_EQ(player->getInterface(ObjectRuntime::kRunnableId), nullptr);
    }
    // The DirectShow player answers Player (also as Controllable) and VolumeControl.
    EXPECT_EQ(midi->getInterface(ObjectRuntime::kControllableId), midi->getInterface(ObjectRuntime::kPlayerId));
    // Tempo and rate are missing from a DirectShow player, so callers have to check those two
    // views for null before using them.
    EXPECT_NE(midi->getInterface(ObjectRuntime::kVolumeControlId), nullptr);
    EXPECT_EQ(midi->getInterface(ObjectRuntime::kTempoControlId), nullptr);
    EXPECT_EQ(midi->getInterface(ObjectRuntime::kRateControlId), nullptr);
    static_cast<Player*>(wave->getInterface(ObjectRuntime::kPlayerId))->close();
    static_cast<Player*>(midi->getInterface(ObjectRuntime::kPlayerId))->close();
}

// The name asked for may be shorter than the control's name but not longer: "Vol" finds
// VolumeControl and "VolumeControlX" finds nothing.
TEST_F(Manager, ControlsAreFoundByAnyPrefixOfTheirNameIgnoringCase) {
    testing::internal::CaptureStdout();
    Object* wave = create(media_test::wave(8000, 1, 16, 10), nullptr);
    Object* midi = create(media_test::fixture("type0.mid"), nullptr);
    testing::internal::GetCapturedStdout();
    auto* wavePlayer = static_cast<Player*>(wave->getInterface(ObjectRuntime::kPlayerId));
    auto* midiPlayer = static_cast<Player*>(midi->getInterface(ObjectRuntime::kPlayerId));
    // The two flags tell whether the wave and the MIDI player have the control. A hit returns the
    // player itself, so comparing the result with the player is the test for found.
    struct Case {
        const char* name;
        bool wave;
        bool midi;
    };
    for (const Case& c : {Case{"VolumeControl", true, true}, Case{"volumecontrol", true, true},
                          Case{"Vol", true, true}, Case{"", true, true},
                          Case{"RateControl", true, false}, Case{"TEMPO", true, false},
                          Case{"MIDIControl", false, false}, Case{"VolumeControlX", false, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wavePlayer->getControl(string(c.name)) == wave, c.wave);
        EXPECT_EQ(midiPlayer->getControl(string(c.name)) == midi, c.midi);
    }
    // A null name is answered with null, so managed code may pass it without harm.
    EXPECT_EQ(wavePlayer->getControl(nullptr), nullptr);
    wavePlayer->close();
    midiPlayer->close();
}

TEST_F(Manager, NullPlayerMovesThroughTheStatesAndPlaysNothing) {
    auto* player = static_cast<Player*>(create("", nullptr)->getInterface(ObjectRuntime::kPlayerId));
    // The handle count is taken after the player exists and compared after it is closed, so a wave
    // device opened and left open by any step in between would show.
    const int opened = wince::WaveOutDevice::instance().openHandles();
    struct Step {
        void (Player::*operation)();
        int32_t state;
    };
    // The order matters, since each step starts from the state the previous one left. From 400
    // (started), stop falls back to 300 (prefetched), deallocate to 200 (realized) and close to 0.
    for (const Step& s : {Step{&Player::realize, 200}, Step{&Player::prefetch, 300},
                          Step{&Player::start, 400}, Step{&Player::stop, 300},
                          Step{&Player::deallocate, 200}, Step{&Player::close, 0}}) {
        (player->*s.operation)();
        EXPECT_EQ(player->getState(), s.state);
    }
    // These are asked after close. The answer -1 means that the time is unknown, and setting a
    // time gives the same.
    EXPECT_EQ(player->getDuration(), -1);
    EXPECT_EQ(player->getMediaTime(), -1);
    EXPECT_EQ(player->setMediaTime(5), -1);
    EXPECT_EQ(wince::WaveOutDevice::instance().openHandles(), opened);
}

}  // namespace
