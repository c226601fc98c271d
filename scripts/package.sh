#!/usr/bin/env bash
# Builds the Debian package: a Release build (no sanitizers, no tests, benchmarks or driver) in
# build-package/, CPack's DEB generator (dependencies found by dpkg-shlibdeps), then lintian, whose
# errors fail the script. Prints the package's path on its last line.
#   bash scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${CORVANE_PACKAGE_BUILD:-build-package}

for tool in help2man lintian dpkg-shlibdeps file; do
  command -v "$tool" > /dev/null ||
    { echo "package.sh: $tool is missing (bash scripts/setup.sh installs it)" >&2; exit 1; }
done

# Debian's hardening flags (stack protector, fortified functions, read-only relocations), without
# its debugging information: the binaries are stripped.
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS | sed 's/\(^\| \)-g\( \|$\)/ /')"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_SANITIZE=OFF \
  -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF -DCORVANE_BUILD_DRIVER=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" > /dev/null
cmake --build "$BUILD" >&2
rm -f "$BUILD"/corvane_*.deb
(cd "$BUILD" && cpack -G DEB > /dev/null)
deb=$(ls "$BUILD"/corvane_*.deb)

# Errors fail the script; warnings are shown.
lintian_out=$(lintian --tag-display-limit 0 "$deb" || true)
[ -z "$lintian_out" ] || echo "$lintian_out" >&2
if grep -q '^E: ' <<< "$lintian_out"; then
  echo "package.sh: lintian found errors in $deb" >&2
  exit 1
fi
realpath "$deb"
