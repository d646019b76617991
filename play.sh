#!/usr/bin/env bash
# Installs, builds and starts the game: in a window when there is a display;
# without one it says so and runs the game headless for a scripted moment,
# writing the frames it shows as PNG files.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/bootstrap.sh" "$root/build"
# Without a resource archive the sample data set is written (never over one).
archive="${IRONFALL_DEVICE_ROOT:-device}/Program Files/Pebblark/Dread Harbour(R) Ironfall/data.bar"
if [ ! -e "$archive" ]; then
  "$root/build/make_sample_data" "${IRONFALL_DEVICE_ROOT:-device}"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/ironfall" "$@"
fi
frames=${IRONFALL_FRAMES:-frames}
mkdir -p "$frames"
echo "play.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window can open."
echo "play.sh: running the game headless instead; its frames go to $frames/ (script: tools/headless-play.script)."
exec "$root/build/ironfall-run" "$root/tools/headless-play.script" "$frames"
