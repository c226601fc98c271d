#!/usr/bin/env bash
# Runs the program's performance measures and prints each figure beside its peer or limit, with
# the ratio and whether the goal holds. bench/README.md describes the measures.
#   bash bench/run.sh              every measure
#   bash bench/run.sh measure_2    the named sections only
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${CORVANE_BENCH_BUILD:-build-bench}
PYTHON_CAP=${CORVANE_BENCH_PYTHON_CAP:-60}  # seconds the peer script may take on one page

echo "building (Release, $BUILD) ..."
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF \
  -DCORVANE_BUILD_BENCH=ON > /dev/null
nice cmake --build "$BUILD" --target corvane-cli corvane_bench_measure_parse > /dev/null
MEASURE=$BUILD/bench/corvane_bench_measure_parse
CLI=$BUILD/src/corvane-cli
PAGES=$BUILD/bench-pages
PEER=bench/peer.py
"$MEASURE" pages "$PAGES"
# The command-line tool reads no settings of the user's and goes through no proxy.
CONFIG=$(mktemp)
trap 'rm -f "$CONFIG"' EXIT
unset http_proxy https_proxy all_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
holds() { awk -v r="$1" -v goal="$2" 'BEGIN { print (r != "-" && r >= goal) ? "yes" : "NO" }'; }
megabytes() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.2f", b / 1e6 }'; }

# CPU seconds (user + system) and peak resident kilobytes of a command: "SECONDS KB".
cpu_of() {
  local out
  out=$(mktemp)
  /usr/bin/time -f "%U %S %M" -o "$out" "$@" > /dev/null 2>&1 || true
  awk '{ printf "%.3f %d\n", $1 + $2, $3 }' "$out"
  rm -f "$out"
}
# Best CPU seconds of three runs of a command.
best_cpu() {
  local best="" t
  for _ in 1 2 3; do
    t=$(cpu_of "$@" | cut -d' ' -f1)
    best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  echo "$best"
}

measure_1() {
  echo
  echo "== Measure 1: parse throughput, page bytes to records (MB/s of CPU time)"
  echo "   peer: Python re, same pattern, finditer over the page decoded from UTF-8;"
  echo "   limit: one memchr pass over the same bytes. Goal: corvane >= 3 x peer."
  printf "%-22s %8s %9s %9s %7s %9s %6s\n" page MB corvane peer ratio memchr goal
  local page source ours peer r limit
  for page in "$PAGES"/m1-*.html; do
    source=$(basename "$page" .html | cut -d- -f2)
    ours=$("$MEASURE" parse "$source" "$page" | cut -d' ' -f1)
    peer=$(python3 "$PEER" "$PAGES/patterns/$source" "$page" | cut -d' ' -f1)
    limit=$("$MEASURE" memchr "$page" | cut -d' ' -f1)
    r=$(ratio "$ours" "$peer")
    printf "%-22s %8s %9s %9s %7s %9s %6s\n" "$(basename "$page" .html)" "$(megabytes "$page")" \
      "$ours" "$peer" "$r" "$limit" "$(holds "$r" 3)"
  done

  echo
  echo "== Measure 1 through the command line: corvane-cli parse SOURCE PAGE --format tsv on a"
  echo "   page of 8 MB, beside the peer script printing its groups; start-up (the same command"
  echo "   on an empty page) taken off. CPU time, best of three. Goal: corvane >= 3 x peer."
  printf "%-12s %8s %9s %9s %7s %11s %6s\n" source MB corvane peer ratio "peak/page" goal
  local full empty peer_full peer_empty bytes rss
  for source in taobao listing keyword quick; do
    page=$PAGES/cli-$source.html
    bytes=$(stat -c %s "$page")
    full=$(best_cpu "$CLI" --config "$CONFIG" parse "$source" "$page" --format tsv)
    empty=$(best_cpu "$CLI" --config "$CONFIG" parse "$source" "$PAGES/tiny.html" --format tsv)
    peer_full=$(best_cpu python3 "$PEER" --once "$PAGES/patterns/$source" "$page")
    peer_empty=$(best_cpu python3 "$PEER" --once "$PAGES/patterns/$source" "$PAGES/tiny.html")
    ours=$(awk -v b="$bytes" -v f="$full" -v e="$empty" \
      'BEGIN { t = f - e; if (t < 0.001) t = 0.001; printf "%.1f", b / t / 1e6 }')
    peer=$(awk -v b="$bytes" -v f="$peer_full" -v e="$peer_empty" \
      'BEGIN { t = f - e; if (t < 0.001) t = 0.001; printf "%.1f", b / t / 1e6 }')
    rss=$(cpu_of "$CLI" --config "$CONFIG" parse "$source" "$page" --format tsv | cut -d' ' -f2)
    r=$(ratio "$ours" "$peer")
    printf "%-12s %8s %9s %9s %7s %11s %6s\n" "$source" "$(megabytes "$page")" "$ours" "$peer" \
      "$r" "$(awk -v k="$rss" -v b="$bytes" 'BEGIN { printf "%.1f", k * 1024 / b }')" \
      "$(holds "$r" 3)"
  done
}

measure_2() {
  echo
  echo "== Measure 2: adversarial pages (each item or card right but its last piece; page-number"
  echo "   links lacking their closing piece). Goal: linear time, MB/s flat within 2x across"
  echo "   sizes. The peer's CPU time is shown where it finishes within ${PYTHON_CAP} s."
  local kind page source size ours peer_t lo hi stopped secs
  for kind in taobao listing keyword listing_pages keyword_pages quick; do
    printf "%-14s %9s %8s %9s %12s\n" "$kind" size MB corvane "peer time"
    lo="" hi="" stopped=""
    for page in $(ls -v "$PAGES"/m2-"$kind"-*.html); do
      size=$(basename "$page" .html | awk -F- '{ print $NF }')
      source=$kind
      ours=$("$MEASURE" parse "$source" "$page" | cut -d' ' -f1)
      lo=$(awk -v a="$lo" -v b="$ours" 'BEGIN { print (a == "" || b < a) ? b : a }')
      hi=$(awk -v a="$hi" -v b="$ours" 'BEGIN { print (a == "" || b > a) ? b : a }')
      if [ -n "$stopped" ]; then
        peer_t="not run"
      else
        secs=$(mktemp)
        /usr/bin/time -f "%U %S %x" -o "$secs" timeout "$PYTHON_CAP" python3 "$PEER" --once \
          "$PAGES/patterns/$source" "$page" > /dev/null 2>&1 || true
        peer_t=$(tail -1 "$secs" | awk '$3 == 0 { printf "%.2f s", $1 + $2 }')
        rm -f "$secs"
        if [ -z "$peer_t" ]; then
          peer_t="> ${PYTHON_CAP} s"
          stopped=yes
        fi
      fi
      printf "%-14s %9s %8s %9s %12s\n" "" "$size" "$(megabytes "$page")" "$ours" "$peer_t"
    done
    printf "%-14s spread %s (max/min MB/s), flat within 2x: %s\n" "" "$(ratio "$hi" "$lo")" \
      "$(awk -v h="$hi" -v l="$lo" 'BEGIN { print (l > 0 && h / l <= 2) ? "yes" : "NO" }')"
  done
}

# Later measures are further functions named here.
SECTIONS=(measure_1 measure_2)
for section in "${@:-${SECTIONS[@]}}"; do "$section"; done
