// The session steps the clock only once every thread of the program sleeps
// again: at start-up, and after each step, threads started or ended meanwhile
// included.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "wince/WinCE.h"
#include "wince/headless/HeadlessSession.h"

namespace {

std::atomic<bool> g_stop{false};
std::atomic<bool> g_mainStarted{false};
std::atomic<bool> g_workerWorked{false};
std::atomic<int> g_workerSleeps{0};

// A worker that sleeps first and only then, in real time, works.
DWORD sleepThenWork(LPVOID) {
    Sleep(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    g_workerWorked = true;
    while (!g_stop) Sleep(10);
    return 0;
}

// A worker that works at once, in real time, and then sleeps for good.
DWORD workThenSleep(LPVOID) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    g_workerWorked = true;
    while (!g_stop) Sleep(10);
    return 0;
}

DWORD sleepOnceAndEnd(LPVOID) {
    Sleep(10);
    ++g_workerSleeps;
    return 0;
}

void mainLoop() {
    while (!g_stop) Sleep(10);
}

// The worker sleeps at once; the main thread's start-up goes on after it.
int slowStartUp() {
    HANDLE worker = CreateThread(nullptr, 0, sleepThenWork, nullptr, 0, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    g_mainStarted = true;
    mainLoop();
    CloseHandle(worker);
    return 0;
}

// At 20 ms one worker is started that works before it sleeps and one that
// ends after its first sleep.
int startsAndEndsThreads() {
    Sleep(20);
    HANDLE ending = CreateThread(nullptr, 0, sleepOnceAndEnd, nullptr, 0, nullptr);
    HANDLE working = CreateThread(nullptr, 0, workThenSleep, nullptr, 0, nullptr);
    mainLoop();
    CloseHandle(ending);
    CloseHandle(working);
    return 0;
}

class Session : public ::testing::Test {
protected:
    void SetUp() override {
        g_stop = false;
        g_mainStarted = false;
        g_workerWorked = false;
        g_workerSleeps = 0;
    }
    void TearDown() override {
        g_stop = true;
        m_session.reset();
    }
    std::unique_ptr<wince::HeadlessSession> m_session;
};

TEST_F(Session, StartUpEndsOnEveryThreadBeforeTheClockMoves) {
    m_session = std::make_unique<wince::HeadlessSession>(slowStartUp);
    EXPECT_TRUE(g_mainStarted);
    EXPECT_EQ(m_session->now(), 0u);
    EXPECT_FALSE(g_workerWorked);
    m_session->run(10);
    EXPECT_TRUE(g_workerWorked);
}

TEST_F(Session, AStepWaitsForAThreadStartedInItAndNotForOneThatEnded) {
    m_session = std::make_unique<wince::HeadlessSession>(startsAndEndsThreads);
    m_session->run(20);
    EXPECT_TRUE(g_workerWorked);
    m_session->run(40);
    EXPECT_EQ(g_workerSleeps, 1);
    // The ended thread never sleeps again; no step waited out its bound.
    EXPECT_EQ(m_session->settleTimeouts(), 0);
}

}  // namespace
