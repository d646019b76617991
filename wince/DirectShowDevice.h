// What tests reach the COM and DirectShow stand-in through.
#pragma once

namespace wince {

class DirectShowDevice {
public:
    // The steps of making and opening a graph that a test can make fail;
    // RenderMemory runs the decoding out of memory.
    enum class Step { CoInitialize, CreateInstance, QueryMediaControl, QueryMediaEvent,
                      QueryMediaSeeking, QueryBasicAudio, RenderFile, RenderMemory, Count };

    // The next call of this step fails (count times).
    static void failNext(Step step, int count = 1);
    static void resetControls();
    // Graphs alive (not yet released by every holder) and CoInitializeEx
    // calls not yet matched by CoUninitialize.
    static int liveGraphs();
    static int comInitializations();
};

}  // namespace wince
