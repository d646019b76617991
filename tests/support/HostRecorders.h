// A MIDlet and a Canvas that record what the host calls on them, for the
// host's tests and the runner tool's own checks. The canvas paints a frame
// counter pattern and, once started, repaints from a thread of its own every
// 40 ms like the game's frame loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "platform/lcdui/javax_microedition_lcdui_Canvas.h"
#include "runtime/lang/java_lang_Runnable.h"
#include "tests/support/TestClassIds.h"

class javax_microedition_lcdui_Graphics;

// The calls made so far, one line each ("startApp", "keyPressed -6",
// "pointerPressed 20 40", "paint", ...). Safe from any thread.
class HostEvents {
public:
    static void record(const std::string& line);
    static std::vector<std::string> lines();
    static int count(const std::string& line);
    static void clear();
};

class RecordingCanvas : public javax_microedition_lcdui_Canvas, public java_lang_Runnable {
    MANAGED_CLASS(javax_microedition_lcdui_Canvas, TestClassId::kGame)

    void* getInterface(int32_t interfaceId) override;
    void sizeChanged(int32_t width, int32_t height) override;
    void keyPressed(int32_t keyCode) override;
    void keyReleased(int32_t keyCode) override;
    void pointerPressed(int32_t x, int32_t y) override;
    void pointerReleased(int32_t x, int32_t y) override;
    void pointerDragged(int32_t x, int32_t y) override;
    void showNotify() override;
    void hideNotify() override;
    // Records the state the frame starts in ("paint tx ty cx cy cw ch"),
    // then fills the screen with a pattern of the frame number and leaves
    // the graphics translated and clipped.
    void paint(javax_microedition_lcdui_Graphics* g) override;
    void paintFrame(javax_microedition_lcdui_Graphics* g);
    // The frame loop: repaint, then sleep 40 ms.
    void run() override;

    int32_t frames;
    // What the next paint does besides: 1 leaves a NullPointerException
    // pending.
    int32_t throwInPaint;
};

class RecordingMIDlet : public javax_microedition_midlet_MIDlet {
    MANAGED_CLASS(javax_microedition_midlet_MIDlet, TestClassId::kMIDlet)
    static ReferenceFieldTable referenceFields();

    // The first startApp shows a RecordingCanvas and starts the canvas frame
    // threads the factory asked for.
    void startApp() override;
    void pauseApp() override;
    void destroyApp(bool unconditional) override;

    Object* canvas;

    // The MIDlet factories for Application::setMIDletFactory.
    static javax_microedition_midlet_MIDlet* make();
    static javax_microedition_midlet_MIDlet* makeWithFrames();
    // Two frame threads that repaint at the same moments; each paint waits a
    // little for a second one to come in beside it.
    static javax_microedition_midlet_MIDlet* makeWithTwoFrameThreads();
    // The most paints that ran at once since the MIDlet was made.
    static int mostPaintsAtOnce();

private:
    static javax_microedition_midlet_MIDlet* make(int frameThreads);
};

// The colour the canvas fills frame n with (RGB565).
uint16_t recordingFrameColour(int32_t frame);
