// The harness of the kill tests: a child process does work over and over
// and is killed with SIGKILL at a random point of it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace KillAtRandom {

// Forks a child that runs work(notify); work never returns, and writes one
// byte to notify when it has started and one when its first unit of work is
// done. The child is killed somewhere within the next two units (each taken
// as long as the first) and reaped. Fails when the child does not report
// or stops by itself.
::testing::AssertionResult killWithinTwoUnits(std::mt19937& random,
                                              const std::function<void(int notify)>& work);

}  // namespace KillAtRandom
