/*
 * Checks the rendering of MIDI and AMR data to PCM, and the filter graph that plays such files.
 * The render tests compare the length stated by the file's own bytes with the number of frames
 * produced, including damaged and absurdly long input. The Graph fixture initialises COM, creates
 * one graph and queries its control, event and seeking interfaces; a test then writes a file to
 * the device's temp folder, renders it and runs it. Time comes from a manual clock, so positions
 * and the end event follow exactly from the advances made.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDeviceRoot.h"
#include "wince/DeviceFiles.h"
#include "wince/DirectShow.h"
#include "wince/DirectShowRender.h"
#include "wince/VirtualDevice.h"

namespace {

using media_test::fixture;

int64_t expected(const std::string& name) {
    return media_test::expectedMicroseconds(name);
}

const uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

TEST(MidiRender, LengthsFromTempoAndDeltaTimesMatchTheRenderedSound) {
    for (const char* name : {"type0.mid", "type1.mid"}) {
        SCOPED_TRACE(name);
        const std::string file = fixture(name);
        // This length is worked out from the file alone; the rendering below must agree with it
        // within 10 ms.
        const int64_t stated = wince::midiDurationMicroseconds(bytes(file), file.size());
        EXPECT_EQ(stated, expected(name));
        wince::RenderedSound sound;
        std::string problem;
        ASSERT_TRUE(wince::renderMidi(bytes(file), file.size(), sound, problem)) << problem;
        EXPECT_EQ(sound.format.nSamplesPerSec, wince::kMidiSampleRate);
        // The synthesizer renders in blocks of 64 frames and times its
        // player in whole milliseconds, which each tempo change may round.
        const double renderedUs = sound.frames() * 1e6 / wince::kMidiSampleRate;
        EXPECT_NEAR(renderedUs, static_cast<double>(stated), 10000);
        int peak = 0;
        for (int16_t s : sound.pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 1000);  // the notes are heard
    }
}

TEST(MidiRender, MalformedFilesHaveNoLength) {
    const std::string file = fixture("type0.mid");
    struct Case {
        const char* name;
        std::string data;
    };
    std::string noDivision = file;
    // The header is a 4-byte tag, a 4-byte length, then format and track count of 2 bytes each, so
    // the division sits at bytes 12 and 13.
    noDivision[12] = noDivision[13] = 0;
    for (const Case& c : {Case{"not MIDI", "RIFF....."}, Case{"cut inside a track", file.substr(0, 40)},
                          Case{"division 0", noDivision}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wince::midiDurationMicroseconds(bytes(c.data), c.data.size()), -1);
        wince::RenderedSound sound;
        std::string problem;
        EXPECT_FALSE(wince::renderMidi(bytes(c.data), c.data.size(), sound, problem));
    }
}

// A damaged delta time can state days of silence, or a length whose sample
// count passes 64 bits: either renders no longer than the longest bound.
TEST(MidiRender, StatedLengthsPastTheLongestAreCut) {
    struct Case {
        const char* what;
        std::string file;
    };
    // The explicit lengths keep the zero bytes, at which a plain literal would end. The header
    // stops before the division, which each case appends.
    const std::string header("MThd\0\0\0\6\0\0\0\1", 12);
    // The delta 8F FF FF 7F carries seven bits per byte: 33554431 ticks. With division 96 and the
    // default tempo of 500000 microseconds per quarter note, that is about 174763 seconds, just
    // over two days.
    const std::string track("MTrk\0\0\0\7\x8F\xFF\xFF\x7F\xFF\x2F\0", 15);
    // The tempo event sets 0xFFFFFF microseconds per quarter note and the delta is 0x0FFFFFFF
    // ticks. With division 1 the product is just under 2^52 microseconds, which times a sample
    // rate above 4096 no longer fits 64 bits.
    const std::string slowTrack("MTrk\0\0\0\x0E\0\xFF\x51\3\xFF\xFF\xFF\xFF\xFF\xFF\x7F\xFF\x2F\0",
                                22);
    for (const Case& c :
         {Case{"a delta of two days", header + std::string("\0\x60", 2) + track},
          Case{"a product past 64 bits", header + std::string("\0\1", 2) + slowTrack}}) {
        SCOPED_TRACE(c.what);
        const int64_t stated = wince::midiDurationMicroseconds(bytes(c.file), c.file.size());
        EXPECT_GT(stated, int64_t{86400} * 1000000);
        wince::RenderedSound sound;
        std::string problem;
        ASSERT_TRUE(wince::renderMidi(bytes(c.file), c.file.size(), sound, problem)) << problem;
        // The sound is cut at the longest length, not refused; the upper bound leaves one second
        // and one block of 64 frames for the tail.
        EXPECT_GE(sound.frames(), uint64_t{wince::kMidiLongestSeconds} * wince::kMidiSampleRate);
        EXPECT_LE(sound.frames(),
                  uint64_t{wince::kMidiLongestSeconds + 1} * wince::kMidiSampleRate + 64);
    }
}

TEST(AmrRender, FrameCountGivesTheDecodedLength) {
    const std::string file = fixture("speech.amr");
    // Each AMR frame lasts 20 ms, or 20000 microseconds.
    EXPECT_EQ(wince::amrFrameCount(bytes(file), file.size()) * 20000, expected("speech.amr"));
    wince::RenderedSound sound;
    std::string problem;
    ASSERT_TRUE(wince::renderAmr(bytes(file), file.size(), sound, problem)) << problem;
    EXPECT_EQ(sound.frames() * 1000000 / wince::kAmrSampleRate, static_cast<uint64_t>(expected("speech.amr")));
    // A cut-off last frame is not counted.
    EXPECT_EQ(wince::amrFrameCount(bytes(file), file.size() - 1), 24);
    // The file's signature also has a newline, so these five bytes are not yet a valid start.
    EXPECT_EQ(wince::amrFrameCount(bytes("#!AMR"), 5), -1);
}

class Graph : public testing::Test {
protected:
    // COM must be initialised before the graph is created. Each QueryInterface adds a reference to
    // the same graph, so each pointer is released separately.
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&m_graph)),
                  S_OK);
        m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_control));
        m_graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&m_event));
        m_graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&m_seeking));
    }
    // Runs even when an assertion ended SetUp early, so pointers may still be null. The references
    // go before CoUninitialize.
    void TearDown() override {
        for (IUnknown* i : {static_cast<IUnknown*>(m_seeking), static_cast<IUnknown*>(m_event),
                            static_cast<IUnknown*>(m_control), static_cast<IUnknown*>(m_graph)}) {
            if (i != nullptr) i->Release();
        }
        CoUninitialize();
    }
    // The file is closed before RenderFile so that its data is flushed. The name is widened byte
    // by byte, which suits ASCII names only.
    HRESULT render(const std::string& name, const std::string& data) {
        FILE* f = wince::DeviceFiles::fopen(("\\temp\\" + name).c_str(), "wb");
        fwrite(data.data(), 1, data.size(), f);
        fclose(f);
        const std::u16string path = u"\\temp\\" + std::u16string(name.begin(), name.end());
        return m_graph->RenderFile(path.c_str(), nullptr);
    }

    TempDeviceRoot m_root;
    // Stands still until a test advances it, in milliseconds.
    wince::ScopedManualClock m_clock{0};
    IGraphBuilder* m_graph = nullptr;
    IMediaControl* m_control = nullptr;
    IMediaEvent* m_event = nullptr;
    IMediaSeeking* m_seeking = nullptr;
};

TEST_F(Graph, PlaysToTheRenderedLengthAndSignalsTheEnd) {
    ASSERT_EQ(render("speech.amr", fixture("speech.amr")), S_OK);
    LONGLONG duration = 0;
    ASSERT_EQ(m_seeking->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, expected("speech.amr") * 10);  // 100 ns units
    ASSERT_EQ(m_control->Run(), S_OK);
    // 200 ms are 2000000 units of 100 ns, short of the 500 ms length, so no event is waiting yet.
    m_clock->advance(200);
    LONGLONG position = 0;
    m_seeking->GetCurrentPosition(&position);
    EXPECT_EQ(position, 2000000);
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // A timeout of 0 polls: with no event queued the call gives E_ABORT at once.
    EXPECT_EQ(m_event->GetEvent(&code, &p1, &p2, 0), E_ABORT);
    // This reaches 500 ms, the end. The event must come from the advance itself, since nothing
    // else moves the clock during the endless wait.
    m_clock->advance(300);
    ASSERT_EQ(m_event->GetEvent(&code, &p1, &p2, INFINITE), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    m_seeking->GetCurrentPosition(&position);
    EXPECT_EQ(position, duration);
    OAFilterState state = State_Stopped;
    m_control->GetState(0, &state);
    EXPECT_EQ(state, State_Running);  // a graph at its end still runs

    // Rewound while paused, it plays from the start again.
    m_control->Pause();
    LONGLONG zero = 0;
    // The second position is the stop position, kept at the full length.
    ASSERT_EQ(m_seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, &duration,
                                      AM_SEEKING_AbsolutePositioning), S_OK);
    m_control->Run();
    m_clock->advance(100);
    m_seeking->GetCurrentPosition(&position);
    EXPECT_EQ(position, 1000000);
    m_control->Stop();
    m_clock->advance(100);
    m_seeking->GetCurrentPosition(&position);
    EXPECT_EQ(position, 1000000);  // stop keeps the position
}

TEST_F(Graph, FilesItCannotRenderAreRefused) {
    // The right tag with a malformed body is an unsupported stream, while an absent file has its
    // own code.
    EXPECT_EQ(render("noise.mid", "MThd but not really"), VFW_E_UNSUPPORTED_STREAM);
    EXPECT_EQ(m_graph->RenderFile(u"\\temp\\absent.mid", nullptr), VFW_E_NOT_FOUND);
    LONGLONG duration;
    // After failed renders the graph holds nothing to measure or run.
    EXPECT_TRUE(FAILED(m_seeking->GetDuration(&duration)));
    EXPECT_TRUE(FAILED(m_control->Run()));
}

TEST_F(Graph, VolumeIsInHundredthsOfADecibel) {
    ASSERT_EQ(render("speech.amr", fixture("speech.amr")), S_OK);
    IBasicAudio* audio = nullptr;
    ASSERT_EQ(m_graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio)), S_OK);
    // Starts at a value other than the expected 0, so a call that stores nothing is noticed.
    long volume = 1;
    EXPECT_EQ(audio->get_Volume(&volume), S_OK);
    EXPECT_EQ(volume, 0);
    // The range runs from -10000, silence, to 0, full volume. Values just outside are refused and
    // leave the last volume in place.
    EXPECT_EQ(audio->put_Volume(-10000), S_OK);
    EXPECT_EQ(audio->put_Volume(100), E_INVALIDARG);
    EXPECT_EQ(audio->put_Volume(-10001), E_INVALIDARG);
    audio->get_Volume(&volume);
    EXPECT_EQ(volume, -10000);
    // TearDown releases only the fixture's own pointers, so this reference is given back here.
    audio->Release();
}

// Uses no fixture, because Graph would initialise COM first. It also relies on earlier tests
// having balanced their CoInitializeEx calls.
TEST(Com, GraphsNeedAnInitialisedLibrary) {
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &object),
              CO_E_NOTINITIALIZED);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // An interface id serves here as a class id that is not registered.
    EXPECT_EQ(CoCreateInstance(IID_IBasicAudio, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &object),
              REGDB_E_CLASSNOTREG);
    CoUninitialize();
}

}  // namespace
