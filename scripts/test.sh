#!/usr/bin/env bash
# Installs what is missing, builds Corvane with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON \
  -DCORVANE_BUILD_BENCH=ON > /dev/null
cmake --build build-test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# Tests talk only to servers on the loopback address; never route them through a proxy.
unset http_proxy https_proxy all_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY no_proxy NO_PROXY
# The Debian package (a Release build of its own, no sanitizers), which the test
# PackageRunsWhereExtracted extracts and runs.
CORVANE_PACKAGE=$(bash scripts/package.sh | tail -1)
export CORVANE_PACKAGE
ctest --test-dir build-test --output-on-failure -j "$(nproc)"

# The transfer engine's tests under ThreadSanitizer, in a build of their own: only the network
# test program is built. A report fails the run (exit code 66).
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_TSAN=ON \
  -DCORVANE_BUILD_BENCH=OFF > /dev/null
cmake --build build-tsan --target corvane_net_tests
TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/tests/net/tsan.supp" \
  build-tsan/tests/corvane_net_tests \
  --gtest_filter='TransferEngine*:TransferScope*:AnswerQueue*:KeptConnection*:BodyBudget*:BodyFile*'

# The fuzz targets (clang + libFuzzer), each run briefly over its seeds; bash fuzz/run.sh fuzzes
# for longer.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_FUZZ=ON > /dev/null
cmake --build build-fuzz --target fuzzers
ctest --test-dir build-fuzz --output-on-failure -j "$(nproc)"
