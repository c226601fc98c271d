#!/usr/bin/env bash
# Opens every window of the desktop program (corvane-driver, which starts as corvane does) on a
# virtual display with the built-in sample site (--demo), runs a search where the window has one
# (the settings window: its check of the sites), and saves one PNG per window (settings.png among
# them); the price-history window of a product after two searches; and the product search window
# maximized on a wide screen.
# Usage: bash scripts/screenshots.sh [FOLDER] [WIDTHxHEIGHT]
#   (defaults: screenshots/, a 1280x1024 screen; 1366x768 shows how the windows fit a small one)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-screenshots}"
screen="${2:-1280x1024}"
[[ "$screen" =~ ^[0-9]+x[0-9]+$ ]] || { echo "screen size must be WIDTHxHEIGHT, not $screen" >&2; exit 2; }
bash scripts/setup.sh

# The virtual display and what it needs; fonts-noto-cjk draws the Chinese captions.
missing=()
for p in xvfb xauth fonts-noto-cjk; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BUILD_TESTS=OFF \
  -DCORVANE_BUILD_BENCH=OFF > /dev/null
# corvane-driver starts as corvane does and adds the screenshots; --demo runs corvane-samplesite.
cmake --build build --target corvane-driver corvane-samplesite
mkdir -p "$out"
# An empty settings file: the pictures show the program as it comes, whatever the user has set;
# and a data folder of its own, so that the price history holds only these searches.
settings="$(mktemp)"
data_home="$(mktemp -d)"
trap 'rm -f "$settings"; rm -rf "$data_home"' EXIT
export XDG_DATA_HOME="$data_home"
# history: the added price-history window, after two searches of the listing window.
for window in $(QT_QPA_PLATFORM=offscreen build/src/corvane-driver --list-windows) history; do
  xvfb-run -a -s "-screen 0 ${screen}x24" env QT_QPA_PLATFORM=xcb \
    build/src/corvane-driver --demo --config "$settings" --screenshot-window "$window" \
    --screenshot-file "$out/$window.png"
  echo "$out/$window.png"
done
# The product search window maximized on a 1920 x 1080 screen, after a search: its grid's name
# column takes the width the window has beyond its designed size.
xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb \
  build/src/corvane-driver --demo --config "$settings" --screenshot-window taobao \
  --screenshot-file "$out/taobao-maximized.png"
echo "$out/taobao-maximized.png"
