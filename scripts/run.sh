#!/usr/bin/env bash
# Installs what is missing, builds Corvane (release) and starts it against the built-in sample site:
# the desktop program where a display exists, a command-line demonstration otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BUILD_TESTS=OFF \
  -DCORVANE_BUILD_BENCH=OFF > /dev/null
if [ $# -gt 0 ]; then
  cmake --build build --target corvane-cli
  exec build/src/corvane-cli "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cmake --build build --target corvane
  exec build/src/corvane --demo
fi
cmake --build build --target corvane-cli
echo
echo "== corvane-cli --demo search taobao 连衣裙 --page 2 =="
build/src/corvane-cli --demo search taobao 连衣裙 --page 2
echo
echo "== corvane-cli --demo quick 连衣裙 =="
build/src/corvane-cli --demo quick 连衣裙
