/*
 * Kills a forked child at a random moment of its work. The child reports over a pipe, the parent
 * times the first unit between two bytes, sleeps a random share of twice that time, then kills and
 * reaps it.
 */
#include "tests/support/KillAtRandom.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace KillAtRandom {

::testing::AssertionResult killWithinTwoUnits(std::mt19937& random,
                                              const std::function<void(int notify)>& work) {
    int ready[2];
    if (pipe(ready) != 0) return ::testing::AssertionFailure() << "no pipe";
    const pid_t child = fork();
    if (child < 0) {
        close(ready[0]);
        close(ready[1]);
        return ::testing::AssertionFailure() << "no fork";
    }
    if (child == 0) {
        close(ready[0]);
        work(ready[1]);
        // Reached only if work returns; the parent then sees a normal exit and fails the test.
        _exit(5);
    }
    // With the parent's write end closed, a child that dies early makes read return 0 instead of
    // blocking.
    close(ready[1]);
    char signal[2] = {};
    const bool started = read(ready[0], &signal[0], 1) == 1;
    const auto startedAt = std::chrono::steady_clock::now();
    const bool firstDone = started && read(ready[0], &signal[1], 1) == 1;
    const auto oneUnit = std::chrono::steady_clock::now() - startedAt;
    close(ready[0]);
    if (firstDone) {
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(oneUnit).count();
        // A first unit of 500 microseconds gives a delay from 0 to 1001.
        std::uniform_int_distribution<long> delay(0, 2 * micros + 1);
        usleep(static_cast<useconds_t>(delay(random)));
    }
    ::kill(child, SIGKILL);
    // Reaping comes before the report checks, so a silent child is collected too.
    int status = 0;
    if (waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "not reaped";
    if (!started) return ::testing::AssertionFailure() << "the child did not start";
    if (!firstDone) return ::testing::AssertionFailure() << "the child did not finish a first unit";
    if (!WIFSIGNALED(status)) {
        return ::testing::AssertionFailure() << "the child stopped by itself: " << status;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace KillAtRandom
