#!/usr/bin/env bash
# Installs, builds and starts the game.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/bootstrap.sh" "$root/build"
exec "$root/build/ironfall" "$@"
