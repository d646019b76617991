/*
 * Exercises displays, canvas size and command construction against the application object that the
 * fixture provides. Display objects are separate handles that write one shared field,
 * m_currentDisplayable, so the latest setCurrent wins whichever handle made it. Canvas size comes
 * from the application's screen image. Command construction reports refused arguments through the
 * runtime's pending exception, which has to be read and cleared after each refused case.
 */
#include <gtest/gtest.h>

#include "platform/lcdui/javax_microedition_lcdui_Command.h"
#include "platform/lcdui/javax_microedition_lcdui_Display.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "platform/storage/ManagedText.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "tests/support/HostRecorders.h"
#include "tests/support/PlatformFixture.h"

namespace {

using Command = javax_microedition_lcdui_Command;
using Display = javax_microedition_lcdui_Display;

class DisplayTest : public PlatformFixture {};

TEST_F(DisplayTest, EveryDisplaySetsTheOneCurrentDisplayable) {
    Display* first = Display::getDisplay(nullptr);
    Display* second = Display::getDisplay(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    auto* a = ObjectRuntime::make<RecordingCanvas>();
    auto* b = ObjectRuntime::make<RecordingCanvas>();
    first->setCurrent(a);
    EXPECT_EQ(app()->m_currentDisplayable, a);
    second->setCurrent(b);
    EXPECT_EQ(app()->m_currentDisplayable, b);
    // Nothing is painted or notified on the way.
    EXPECT_EQ(a->frames + b->frames, 0);
}

TEST_F(DisplayTest, CanvasSizeIsTheScreenImageSize) {
    // The canvas getters answer from this image, so it is set before they are called.
    app()->m_screenImage = javax_microedition_lcdui_Image::createImage(480, 800);
    auto* canvas = ObjectRuntime::make<RecordingCanvas>();
    EXPECT_EQ(canvas->getWidth(), 480);
    EXPECT_EQ(canvas->getHeight(), 800);
}

TEST_F(DisplayTest, CommandChecksItsTypeAndLabel) {
    struct Case {
        bool label;
        int32_t type;
        int32_t pendingClass;  // -1: none
    };
    const Case cases[] = {
        {true, 4, -1},
        {true, 1, -1},
        {true, 8, -1},
        {true, 0, ClassId::java_lang_IllegalArgumentException},
        {true, 9, ClassId::java_lang_IllegalArgumentException},
        {false, 2, ClassId::java_lang_NullPointerException},
        // Both steps run; the later exception is the pending one.
        {false, 9, ClassId::java_lang_NullPointerException},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "label " << c.label << " type " << c.type);
        String* label = c.label ? g_NewString(u"Back") : nullptr;
        Command* command = ObjectRuntime::make<Command>(label, c.type, 1);
        // Construction yields an object even when an argument is refused; the refusal shows in the
        // pending exception.
        ASSERT_NE(command, nullptr);
        java_lang_Throwable* pending = ObjectRuntime::pendingException();
        if (c.pendingClass < 0) {
            EXPECT_EQ(pending, nullptr);
            EXPECT_EQ(command->commandType, c.type);
            EXPECT_EQ(command->getPriority(), 1);
            EXPECT_EQ(command->label, label);
            EXPECT_EQ(command->longLabel, nullptr);
        } else {
            ASSERT_NE(pending, nullptr);
            EXPECT_EQ(pending->m_classId, c.pendingClass);
            // Left in place, the exception would still be pending when the next case runs and
            // after the test ends.
            ObjectRuntime::clearPendingException();
        }
        // A refused type leaves commandType at 0: both 0 and 9 lie outside 1 to 8.
        if (c.type < 1 || c.type > 8) {
            EXPECT_EQ(command->commandType, 0);
        }
        if (!c.label) {
            EXPECT_EQ(command->label, nullptr);
        }
    }
}

}  // namespace
