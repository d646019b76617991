// The input lock under load: the test's thread posts key and stylus
// messages to the window while a game thread paints frames that empty and
// refill the touch zones and tallies every pressed snapshot.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "runtime/ApplicationImpl.h"
#include "runtime/lang/java_lang_Thread.h"
#include "runtime/util/java_util_Vector.h"
#include "tests/game/shell/InputFixture.h"
#include "tests/support/ManagedThreads.h"
#include "tests/support/RuntimeChecks.h"

namespace {

constexpr int kZones = 20;
constexpr int kRounds = 1000;  // ten key presses and three stylus events each

// Every frame's soft-key step (inside paint, under the input lock) empties
// the zone list and registers it again, and counts the pressed keys.
class RefillingGame : public cGame {
public:
    using cGame::cGame;

    void paintSoftKeys() override {
        cGame_Statics& s = cGameStatics();
        for (int32_t k = 0; k < 32; ++k) {
            if ((static_cast<uint32_t>(s.keysPressed) >> k) & 1u) pressedSnapshots[k] += 1;
        }
        static_cast<java_util_Vector*>(s.touchZones)->removeAllElements();
        s.touchedZone = nullptr;
        for (int32_t i = 0; i < kZones; ++i) addTouchZone(i * 20, 100 + i * 30, 200, 40, 100 + i);
        frames.fetch_add(1);
    }

    int32_t pressedSnapshots[32];
    std::atomic<int32_t> frames;
};

class InputStress : public InputFixture {
protected:
    // Waits, parked, until the frame thread has painted n more frames.
    bool waitFrames(RefillingGame* g, int n) {
        const int target = g->frames.load() + n;
        bool reached = false;
        ApplicationImpl::parked([&] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (g->frames.load() < target && std::chrono::steady_clock::now() < limit) {
                std::this_thread::yield();
            }
            reached = g->frames.load() >= target;
        });
        return reached;
    }
};

TEST_F(InputStress, EveryPressShowsInExactlyOnePressedSnapshot) {
    auto* g = makeDirectGame<RefillingGame>();
    ASSERT_NE(g, nullptr);
    g_application->m_currentDisplayable = g;
    javax_microedition_lcdui_Graphics* graphics = screen();
    paintFrame(g);  // the first portrait frame's hide and show
    statics().currentState = 4;  // out of the first load, which clears the masks
    statics().touchMoveEnabled = true;

    std::atomic<bool> stop{false};
    std::function<void()> frameLoop = [&] {
        while (!stop.load()) {
            g->paint(graphics);
            g->updateTouchKeys();
            ApplicationImpl::parked([] { std::this_thread::yield(); });
        }
    };
    int presses[10] = {};
    const std::string log = logOf([&] {
        java_lang_Thread* thread = startManagedThread(frameLoop);
        if (thread == nullptr) {
            ADD_FAILURE() << "no frame thread";
            return;
        }
        for (int round = 0; round < kRounds; ++round) {
            for (int k = 0; k < 10; ++k) {
                key('0' + k, true);
                key('0' + k, false);
                presses[k] += 1;
            }
            const int zone = round % kZones;
            press(zone * 20 + 10, 100 + zone * 30 + 20);
            drag(zone * 20 + 12, 100 + zone * 30 + 21);
            release(zone * 20 + 14, 100 + zone * 30 + 22);
            // Every press of this round is in a snapshot before the next.
            if (!waitFrames(g, 2)) {
                ADD_FAILURE() << "no frames after round " << round;
                break;
            }
            ApplicationImpl::parked([] { std::this_thread::yield(); });
        }
        stop = true;
        EXPECT_TRUE(joinManagedThread(thread));
    });
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(g->pressedSnapshots[cGame::KEY_NUM0 + k], presses[k]) << k;
    }
    EXPECT_EQ(log.find("NullPointer"), std::string::npos) << log;
    EXPECT_EQ(log.find("uncaught"), std::string::npos) << log;
    EXPECT_EQ(log.find("monitorExit"), std::string::npos) << log;
}

}  // namespace
