#!/usr/bin/env bash
# Builds the threaded suites under ThreadSanitizer and runs them: the
# runtime's and the stand-in's, the host's and the display's, the game's
# input stress, and the whole program's lifecycle, session and boot tests. A
# reported race fails its step; every step runs, and the script fails at the
# end when any step failed.
# Races inside third-party libraries (graphics drivers, SDL, FluidSynth) are
# suppressed by tools/tsan.supp; ours never are.
# Usage: tools/tsan.sh [BUILD_DIR] [extra ctest options...]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/jobs.sh"
build=${1:-$root/build-tsan}
[ $# -gt 0 ] && shift

cmake -S "$root" -B "$build" -G Ninja -DIRONFALL_TSAN=ON -DIRONFALL_WERROR=ON \
  -DIRONFALL_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
targets=()
for src in "$root"/tests/runtime/*_test.cpp "$root"/tests/runtime/*/*_test.cpp \
           "$root"/tests/wince/*_test.cpp "$root"/tests/wince/*/*_test.cpp \
           "$root"/tests/platform/host/*_test.cpp "$root"/tests/platform/display/*_test.cpp; do
  [ -f "$src" ] && targets+=("$(basename "$src" .cpp)")
done
session_tests=(InputStress_test GameLifecycle_test MenuSession_test Boot_test PlayRunScript_test)
targets+=("${session_tests[@]}")
cmake --build "$build" -j "$jobs" --target "${targets[@]}" || exit 1
cd "$build" || exit 1

# The monitor tests hold more than the 64 locks at once that the deadlock
# detector can follow; races are still reported. A race exits with 66.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 detect_deadlocks=0 suppressions=$root/tools/tsan.supp ${TSAN_OPTIONS:-}"

failed=()
step() {
  local name=$1
  shift
  echo "== tsan: $name"
  if ! "$@"; then
    echo "== tsan: $name FAILED" >&2
    failed+=("$name")
  fi
}

step "runtime and stand-in suites" ctest -L 'runtime|wince' --output-on-failure -j "$jobs" "$@"
# The host's threaded suites: the main thread's loop beside a frame thread.
for src in "$root"/tests/platform/host/*_test.cpp "$root"/tests/platform/display/*_test.cpp; do
  t=$(basename "$src" .cpp)
  step "$t" ./tests/"$t" --gtest_brief=1
done
# The whole program: the main thread, the game thread and the sound thread.
for t in "${session_tests[@]}"; do
  step "$t" ./tests/"$t" --gtest_brief=1
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "tsan: ${#failed[@]} step(s) failed: ${failed[*]}" >&2
  exit 1
fi
echo "tsan: every step passed"
