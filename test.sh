#!/usr/bin/env bash
# Installs, builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
. "$root/tools/jobs.sh"
"$root/tools/bootstrap.sh" "$root/build" -DIRONFALL_WERROR=ON
cd "$root/build"
ctest --output-on-failure -j "$jobs" "$@"
