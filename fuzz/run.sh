#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UBSan) in build-fuzz and runs
# TARGET, or every target one after another, for SECONDS each.
#   bash fuzz/run.sh TARGET|all SECONDS
# The corpus each run grows is kept in build-fuzz/corpus/TARGET, so runs add up; an input that
# breaks a target is saved in build-fuzz/findings/TARGET/ and the run stops with its report.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
  echo "usage: bash fuzz/run.sh TARGET|all SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
bash scripts/setup.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_FUZZ=ON > /dev/null
cmake --build build-fuzz --target fuzzers > /dev/null

all=$(sed -n 's/^corvane_fuzzer(\([a-z_]*\) .*/\1/p' fuzz/CMakeLists.txt)
if [ "$target" = all ]; then
  targets=$all
elif grep -qx "$target" <<< "$all"; then
  targets=$target
else
  echo "unknown target $target; the targets are:" $all >&2
  exit 2
fi

# -timeout is wall-clock time: under nice on a busy machine an input that takes half a second of
# CPU can take ten seconds to finish, so only a minute counts as a hang.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in $targets; do
  corpus=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  mkdir -p "$corpus" "$findings"
  echo "== $t: $seconds s"
  build-fuzz/fuzz/${t}_fuzzer -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -timeout=60 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "fuzz/seeds/$t" "build-fuzz/fuzz/generated-seeds/$t" 2>&1 |
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done|==[0-9]+==ERROR|SUMMARY|property broken|artifact_prefix|Test unit written)' ||
    true
  if [ "${PIPESTATUS[0]}" -ne 0 ]; then
    echo "== $t: FOUND A FAULT (see $findings)" >&2
    exit 1
  fi
done
