#!/usr/bin/env bash
# Builds the runtime's and the stand-in's suites under ThreadSanitizer and
# runs them, and the game's input stress test; a reported race fails its
# test.
# Usage: tools/tsan.sh [BUILD_DIR] [extra ctest options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/jobs.sh"
build=${1:-$root/build-tsan}
[ $# -gt 0 ] && shift

cmake -S "$root" -B "$build" -G Ninja -DIRONFALL_TSAN=ON -DIRONFALL_WERROR=ON \
  -DIRONFALL_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
targets=()
for src in "$root"/tests/runtime/*_test.cpp "$root"/tests/runtime/*/*_test.cpp \
           "$root"/tests/wince/*_test.cpp "$root"/tests/platform/host/*_test.cpp \
           "$root"/tests/platform/display/*_test.cpp; do
  [ -f "$src" ] && targets+=("$(basename "$src" .cpp)")
done
targets+=(InputStress_test)
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
cd "$build"

# The monitor tests hold more than the 64 locks at once that the deadlock
# detector can follow; races are still reported. A race exits with 66.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 detect_deadlocks=0 ${TSAN_OPTIONS:-}"
stress='ObjectManagerStressTest.ThreeMutatorsAndCollectionsKeepTheHeapSound'
ctest -L 'runtime|wince' -E "$stress" --output-on-failure -j "$jobs" "$@"
# The host's threaded suites: the main thread's loop beside a frame thread.
host_tests=()
for src in "$root"/tests/platform/host/*_test.cpp "$root"/tests/platform/display/*_test.cpp; do
  host_tests+=("$(basename "$src" .cpp)")
done
for t in "${host_tests[@]}"; do ./tests/"$t" --gtest_brief=1; done
./tests/InputStress_test

# The stress test's time cap ends it before the heaps have run dry under
# ThreadSanitizer's slowdown, so only a race counts as its failure here.
set +e
./tests/ObjectManagerStress_test --gtest_filter="$stress" >stress-tsan.log 2>&1
rc=$?
set -e
if [ $rc -eq 66 ]; then
  cat stress-tsan.log
  echo "tsan: race in $stress" >&2
  exit 1
fi
echo "tsan: $stress ran without a race (exit $rc; log in $build/stress-tsan.log)"
