#!/usr/bin/env bash
# Installs what the build needs (Debian packages) and builds one tree.
# Usage: tools/bootstrap.sh BUILD_DIR [extra cmake options...]
# Given options, the configure step runs again so that they take effect.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/jobs.sh"
build=$1; shift

packages=(build-essential cmake ninja-build pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libvorbisidec-dev libsdl2-dev
  libfreetype-dev fonts-dejavu-core libpixman-1-dev
  liblzma-dev libfluidsynth-dev timgm6mb-soundfont libopencore-amrnb-dev
  libvorbis-dev vorbis-tools sox)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" </dev/null
fi

# Options always reach the cache: a tree configured earlier without them
# (./play.sh before ./test.sh) would otherwise build without them.
if [ ! -f "$build/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja "$@"
fi
cmake --build "$build" -j "$jobs"
