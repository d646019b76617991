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
// the zone lists and registers them again, and counts the pressed keys.
// With clearing set it empties them as the screens do, which also clears
// the touch state and the key masks.
class RefillingGame : public cGame {
public:
    using cGame::cGame;

    void paintSoftKeys() override {
        cGame_Statics& s = cGameStatics();
        for (int32_t k = 0; k < 32; ++k) {
            if ((static_cast<uint32_t>(s.keysPressed) >> k) & 1u) pressedSnapshots[k] += 1;
        }
        if (clearing) {
            clearTouchZones();
            clearSoftKeyTouchZones();
            s.touchMoveEnabled = true;
            addSoftKeyTouchZone(0, 700, 100, 100, 1001);
        } else {
            static_cast<java_util_Vector*>(s.touchZones)->removeAllElements();
            s.touchedZone = nullptr;
        }
        for (int32_t i = 0; i < kZones; ++i) addTouchZone(i * 20, 100 + i * 30, 200, 40, 100 + i);
        // The pad and the action buttons, so that the touch keys press too.
        for (int32_t id = 10; id <= 15; ++id) addTouchZone(400, 100 + id * 20, 80, 20, id);
        frames.fetch_add(1);
    }

    int32_t pressedSnapshots[32];
    std::atomic<int32_t> frames;
    bool clearing;
};

class InputStress : public InputFixture {
protected:
    // Waits, parked, until the frame thread has painted n more frames.
    bool waitFrames(RefillingGame* g, int n) {
        const int target = g->frames.load() + n;
        // Parked, the block writes none of this frame's locals: the
        // collector may be reading them.
        ApplicationImpl::parked([g, target] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (g->frames.load() < target && std::chrono::steady_clock::now() < limit) {
                std::this_thread::yield();
            }
        });
        return g->frames.load() >= target;
    }

    // kRounds rounds of ten key presses (each digit once) and a stylus
    // press, drag and release, posted while a game thread paints frames;
    // each round waits for two frames. Returns the debug log.
    std::string run(RefillingGame* g, bool clearing, int (&presses)[10]) {
        g_application->m_currentDisplayable = g;
        javax_microedition_lcdui_Graphics* graphics = screen();
        settleDirectGame(g);
        g->clearing = clearing;
        statics().touchMoveEnabled = true;
        statics().subState = cGame::SUBSTATE_PLAY;
        std::atomic<bool> stop{false};
        std::function<void()> frameLoop = [&] {
            while (!stop.load()) {
                g->paint(graphics);
                g->updateTouchKeys();
                ApplicationImpl::parked([] { std::this_thread::yield(); });
            }
        };
        return logOf([&] {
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
                // In turn a row zone, a pad or action button, and the soft key.
                const int zone = round % kZones;
                const int x = round % 3 == 0 ? zone * 20 + 10 : round % 3 == 1 ? 440 : 50;
                const int y = round % 3 == 0 ? 120 + zone * 30 : round % 3 == 1 ? 310 + (round % 6) * 20 : 750;
                press(x, y);
                drag(x + 1, y + 1);
                release(x + 2, y + 2);
                if (!waitFrames(g, 2)) {
                    ADD_FAILURE() << "no frames after round " << round;
                    break;
                }
                ApplicationImpl::parked([] { std::this_thread::yield(); });
            }
            stop = true;
            EXPECT_TRUE(joinManagedThread(thread));
        });
    }

    static void expectNoFault(const std::string& log) {
        EXPECT_EQ(log.find("NullPointer"), std::string::npos) << log;
        EXPECT_EQ(log.find("uncaught"), std::string::npos) << log;
        EXPECT_EQ(log.find("monitorExit"), std::string::npos) << log;
    }
};

TEST_F(InputStress, EveryPressShowsInExactlyOnePressedSnapshot) {
    auto* g = makeDirectGame<RefillingGame>();
    ASSERT_NE(g, nullptr);
    int presses[10] = {};
    const std::string log = run(g, false, presses);
    // Every press of a round is in a snapshot before the next round.
    for (int k = 0; k < 10; ++k) {
        if (k == 5) continue;  // the touch fire button presses keypad 5 too
        EXPECT_EQ(g->pressedSnapshots[cGame::KEY_NUM0 + k], presses[k]) << k;
    }
    EXPECT_GE(g->pressedSnapshots[cGame::KEY_NUM5], presses[5]);
    expectNoFault(log);
}

TEST_F(InputStress, FramesThatClearTheZonesAndTheTouchState) {
    auto* g = makeDirectGame<RefillingGame>();
    ASSERT_NE(g, nullptr);
    int presses[10] = {};
    const std::string log = run(g, true, presses);
    // A clearing inside the frame drops no press: none lands between the
    // frame's snapshot and its clearing.
    for (int k = 0; k < 10; ++k) {
        if (k == 5) continue;
        EXPECT_EQ(g->pressedSnapshots[cGame::KEY_NUM0 + k], presses[k]) << k;
    }
    expectNoFault(log);
}

}  // namespace
