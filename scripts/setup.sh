#!/usr/bin/env bash
# Installs the Debian 12 packages Corvane needs to build, run and test; does nothing when they are
# all present already.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ca-certificates
  libcurl4-openssl-dev libre2-dev libpcre2-dev zlib1g-dev libjpeg62-turbo-dev libpng-dev
  nlohmann-json3-dev libcpp-httplib-dev libssl-dev libsqlite3-dev libsystemd-dev
  dbus-daemon systemd
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins qt6-image-formats-plugins qt6-translations-l10n fonts-noto-cjk
  clang libclang-rt-14-dev
  help2man lintian dpkg-dev file desktop-file-utils appstream
  nginx-light  # a real web server for the tests, started by them on 127.0.0.1
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
