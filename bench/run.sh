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
nice cmake --build "$BUILD" --target corvane-cli corvane_bench_measure_parse corvane-samplesite \
  corvane_bench_gui_measures corvane_bench_gui_startup corvane_bench_qt_minimal_window \
  corvane_bench_qt_chinese_label corvane_bench_qt_label_with_libraries corvane \
  corvane_bench_gui_secure_flow corvane_bench_program_exit corvane_bench_gui_five_clicks \
  corvane_bench_gui_big_page corvane-driver > /dev/null
MEASURE=$BUILD/bench/corvane_bench_measure_parse
CLI=${CORVANE_BENCH_CLI:-$BUILD/src/corvane-cli}  # another build of it, to compare
PAGES=$BUILD/bench-pages
PEER=bench/peer.py
"$MEASURE" pages "$PAGES"
# The command-line tool reads no settings of the user's and goes through no proxy.
CONFIG=$(mktemp)
unset http_proxy https_proxy all_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
holds() { awk -v r="$1" -v goal="$2" 'BEGIN { print (r != "-" && r >= goal) ? "yes" : "NO" }'; }
megabytes() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.2f", b / 1e6 }'; }

# CPU seconds (user + system) and peak resident kilobytes of a command: "SECONDS KB". The
# process's own accounting is read to the microsecond: a command of a few tens of milliseconds
# would be measured in whole hundredths of a second by time(1).
cpu_of() {
  python3 - "$@" <<'PY'
import os, subprocess, sys
# The command's own account, read when it is waited for (its peak memory counts from the fork,
# so it never shows less than the helper's own, some 14 MB).
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, _, usage = os.wait4(child.pid, 0)
print("%.4f %d" % (usage.ru_utime + usage.ru_stime, usage.ru_maxrss))
PY
}
# Highest MB/s (the first word of the output) of three runs of a command, so that a moment when
# the shared machine is busy weighs on neither side.
best_rate() {
  local best="" r
  for _ in 1 2 3; do
    r=$("$@" | cut -d' ' -f1)
    best=$(awk -v a="$best" -v b="$r" 'BEGIN { print (a == "" || b > a) ? b : a }')
  done
  echo "$best"
}
# Best CPU seconds of five runs of a command.
best_cpu() {
  local best="" t
  for _ in 1 2 3 4 5; do
    t=$(cpu_of "$@" | cut -d' ' -f1)
    best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  echo "$best"
}

measure_1() {
  echo
  echo "== Measure 1: parse throughput, page bytes to records (MB/s of CPU time)"
  echo "   peer: Python re, same pattern, finditer over the page decoded from UTF-8;"
  echo "   limit: one memchr pass over the same bytes. Best of three runs each."
  echo "   Goal: corvane >= 3 x peer."
  printf "%-22s %8s %9s %9s %7s %9s %6s\n" page MB corvane peer ratio memchr goal
  local page source ours peer r limit
  for page in "$PAGES"/m1-*.html; do
    source=$(basename "$page" .html | cut -d- -f2)
    ours=$(best_rate "$MEASURE" parse "$source" "$page")
    peer=$(best_rate python3 "$PEER" "$PAGES/patterns/$source" "$page")
    limit=$(best_rate "$MEASURE" memchr "$page")
    r=$(ratio "$ours" "$peer")
    printf "%-22s %8s %9s %9s %7s %9s %6s\n" "$(basename "$page" .html)" "$(megabytes "$page")" \
      "$ours" "$peer" "$r" "$limit" "$(holds "$r" 3)"
  done

  echo
  echo "== Measure 1 through the command line: corvane-cli parse SOURCE PAGE --format tsv on a"
  echo "   page of 8 MB, beside the peer script printing its groups; start-up (the same command"
  echo "   on an empty page) taken off. CPU time, best of five. Goal: corvane >= 3 x peer."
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

# CPU seconds and peak resident kilobytes of a command, best of five runs each: "SECONDS KB".
best_cpu_rss() {
  local best="" rss="" line
  for _ in 1 2 3 4 5; do
    line=$(cpu_of "$@")
    best=$(awk -v a="$best" -v b="${line% *}" 'BEGIN { print (a == "" || b < a) ? b : a }')
    rss=$(awk -v a="$rss" -v b="${line#* }" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  echo "$best $rss"
}

measure_output() {
  echo
  echo "== Output: corvane-cli parse SOURCE PAGE --format json on a page of 32 MiB and more, end"
  echo "   to end (start-up in), beside the script a user would write: decode the page, re.finditer"
  echo "   the same pattern, json.dumps the records (peer.py --json). CPU seconds, best of five."
  echo "   Goals: corvane >= 3 x peer; peak resident memory <= 2 x the page. corvane keeps the"
  echo "   first 200 records of a page; 'peer 200' (informative) is the peer stopping"
  echo "   there too, the same work; tsv is corvane's own figure beside."
  printf "%-8s %6s %8s %8s %8s %8s %6s %9s %9s %5s\n" source MB json tsv peer "peer 200" ratio \
    "peak MB" "peak/page" goal
  local source page bytes ours tsv peer peer200 r rss share
  for source in taobao listing keyword quick; do
    page=$PAGES/out-$source.html
    bytes=$(stat -c %s "$page")
    ours=$(best_cpu_rss "$CLI" --config "$CONFIG" parse "$source" "$page" --format json)
    tsv=$(best_cpu "$CLI" --config "$CONFIG" parse "$source" "$page" --format tsv)
    peer=$(best_cpu python3 "$PEER" --json "$PAGES/patterns/$source" "$page")
    peer200=$(best_cpu python3 "$PEER" --json=200 "$PAGES/patterns/$source" "$page")
    rss=${ours#* }
    ours=${ours% *}
    r=$(ratio "$peer" "$ours")
    share=$(awk -v k="$rss" -v b="$bytes" 'BEGIN { printf "%.2f", k * 1024 / b }')
    printf "%-8s %6s %8s %8s %8s %8s %6s %9s %9s %5s\n" "$source" "$(megabytes "$page")" \
      "$ours" "$tsv" "$peer" "$peer200" "$r" "$(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }')" \
      "$share" "$(awk -v r="$r" -v s="$share" 'BEGIN { print (r >= 3 && s <= 2) ? "yes" : "NO" }')"
  done
}

measure_cli_start() {
  echo
  echo "== A scripted call: corvane-cli parse taobao PAGE --format json on the real product-search"
  echo "   pages of the corpus (../shared/corpus/taobao), end to end, start-up in, beside the"
  echo "   peer script (peer.py --json, the interpreter's start in). CPU seconds, best of five."
  echo "   Goal: corvane >= 3 x peer."
  local corpus=${CORVANE_CORPUS:-../shared/corpus}/taobao page ours peer r
  if [ ! -d "$corpus" ]; then
    echo "   (no corpus at $corpus: skipped)"
    return
  fi
  printf "%-52s %6s %8s %8s %6s %5s\n" page KB corvane peer ratio goal
  for page in "$corpus"/*; do
    [ "$(stat -c %s "$page")" -ge 100000 ] || continue
    ours=$(best_cpu "$CLI" --config "$CONFIG" parse taobao "$page" --format json)
    peer=$(best_cpu python3 "$PEER" --json "$PAGES/patterns/taobao" "$page")
    r=$(ratio "$peer" "$ours")
    printf "%-52s %6s %8s %8s %6s %5s\n" "$(basename "$page")" \
      "$(awk -v b="$(stat -c %s "$page")" 'BEGIN { printf "%.0f", b / 1e3 }')" "$ours" "$peer" \
      "$r" "$(holds "$r" 3)"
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
      ours=$(best_rate "$MEASURE" parse "$source" "$page")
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

# Measures 3 to 7 drive the real windows on the offscreen platform against the sample site,
# run as a process of its own so that its memory and threads are not the program's.
GUI_MEASURES=$BUILD/bench/corvane_bench_gui_measures
GUI_STARTUP=$BUILD/bench/corvane_bench_gui_startup
QT_MINIMAL=$BUILD/bench/corvane_bench_qt_minimal_window
QT_LABEL=$BUILD/bench/corvane_bench_qt_chinese_label
QT_LABEL_LINKED=$BUILD/bench/corvane_bench_qt_label_with_libraries
LATENCY_MS=50
export QT_QPA_PLATFORM=offscreen
# The offscreen platform's notes about what it cannot do say nothing about the measures.
quiet_qt() { "$@" 2> >(grep -v -e "does not support raise" -e "XDG_RUNTIME_DIR" >&2); }
SERVER_PIDS=()
SITE_BASE=""
FLOW=""
stop_servers() {
  local pid
  for pid in "${SERVER_PIDS[@]}"; do kill "$pid" 2> /dev/null || true; done
}
trap 'rm -f "$CONFIG" "$FLOW"; stop_servers' EXIT

# Starts a server that prints its base address on its first line (and more on the next ones),
# ended with the script: sets SERVED_BASE, and SERVED_LINES to all it printed at start.
start_server() {
  local out
  out=$(mktemp)
  "$@" > "$out" &
  SERVER_PIDS+=("$!")
  SERVED_BASE=""
  for _ in $(seq 300); do
    SERVED_BASE=$(head -1 "$out")
    [ -n "$SERVED_BASE" ] && break
    sleep 0.1
  done
  sleep 0.1  # the lines after the first are written with it
  SERVED_LINES=$(cat "$out")
  rm -f "$out"
  [ -n "$SERVED_BASE" ] || { echo "$1 did not start" >&2; exit 1; }
}

# Starts the sample site once, adding LATENCY_MS to every request; sets SITE_BASE.
start_site() {
  [ -n "$SITE_BASE" ] && return
  start_server "$BUILD/src/corvane-samplesite" --port 0 --latency-ms "$LATENCY_MS"
  SITE_BASE=$SERVED_BASE
}
# One run of the search and look-up flow (measures 3, 4 and 5 read its figures).
run_flow() {
  [ -n "$FLOW" ] && return
  start_site
  FLOW=$(mktemp)
  quiet_qt "$GUI_MEASURES" flow "$SITE_BASE" > "$FLOW" || { echo "the window flow failed" >&2; exit 1; }
}
figure() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? "yes" : "NO" }'; }
gui_row() { printf "%-30s %10s %10s %7s %6s\n" "$@"; }

measure_3() {
  run_flow
  echo
  echo "== Measure 3: search to full grid: the search click to the last of the page's pictures"
  echo "   shown, the site adding ${LATENCY_MS} ms to every request. Limit: two round trips (the"
  echo "   page, one parallel wave of pictures). Goal: at most 2.5 x the limit."
  local limit=$((2 * LATENCY_MS)) ours serial r
  ours=$(figure search_ms "$FLOW")
  serial=$(figure serial_search_ms "$FLOW")
  gui_row "" ms limit ratio goal
  r=$(ratio "$ours" "$limit")
  gui_row "windows, $(figure records "$FLOW") records" "$ours" "$limit" "$r" "$(at_most "$r" 2.5)"
  gui_row "peer: one after another" "$serial" "$limit" "$(ratio "$serial" "$limit")" ""
}

measure_4() {
  run_flow
  echo
  echo "== Measure 4: look up the coupons of every row (menu 查询全部商品优惠券) of the page,"
  echo "   ${LATENCY_MS} ms per request. Goal: at most 4 round trips."
  local limit=$((4 * LATENCY_MS)) ours serial r
  ours=$(figure lookup_ms "$FLOW")
  serial=$(figure serial_lookup_ms "$FLOW")
  gui_row "" ms limit ratio goal
  r=$(ratio "$ours" "$limit")
  gui_row "windows, $(figure records "$FLOW") rows" "$ours" "$limit" "$r" "$(at_most "$r" 1)"
  gui_row "peer: one after another" "$serial" "$limit" "$(ratio "$serial" "$limit")" ""
}

measure_5() {
  run_flow
  echo
  echo "== Measure 5: responsiveness: the longest stretch the user-interface thread stayed away"
  echo "   from its event loop during measures 3 and 4 (a 1 ms timer's longest gap; the process's
   first search, which loads fonts and opens connections, shown apart, and apart from it the
   window's opening, its first paint, which comes before a user can search). Processor"
  echo "   time of the thread in that gap (preemption by other work left out); wall time beside."
  echo "   Goal: at most 16 ms."
  local cpu wall
  cpu=$(figure busy_cpu_ms "$FLOW")
  wall=$(figure busy_wall_ms "$FLOW")
  gui_row "" ms limit ratio goal
  gui_row "processor time" "$cpu" 16 "$(ratio "$cpu" 16)" "$(at_most "$cpu" 16)"
  gui_row "wall time (machine load in)" "$wall" 16 "$(ratio "$wall" 16)" ""
  cpu=$(figure first_busy_cpu_ms "$FLOW")
  gui_row "first search of the process" "$cpu" 16 "$(ratio "$cpu" 16)" ""
  cpu=$(figure open_busy_cpu_ms "$FLOW")
  gui_row "the window's opening" "$cpu" 16 "$(ratio "$cpu" 16)" ""
}

# Wall milliseconds of a command.
wall_ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" > /dev/null 2>&1 || true
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}
# Millions of instructions a command runs (callgrind).
instructions() {
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" > /dev/null 2> "$out" || true
  awk '/Collected :/ { printf "%.1f", $NF / 1e6 }' "$out"
  rm -f "$out"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure_6() {
  echo
  echo "== Measure 6: start-up: process start to the Welcome window painted, beside a minimal Qt"
  echo "   Widgets program with one label of Chinese text in the program's CJK family (what drawing"
  echo "   Chinese text costs at all); all offscreen, runs alternated, median of ${STARTUP_RUNS:=15}."
  echo "   Goal: at most 1.3 x the label program. Informative: the label program linked with the"
  echo "   libraries the desktop program loads at its start (the part of the gap those libraries"
  echo "   cost on their own), and one empty window."
  local ours="" label="" linked="" peer="" i
  for i in $(seq "$STARTUP_RUNS"); do
    ours+="$(wall_ms "$GUI_STARTUP" --config "$CONFIG")"$'\n'
    label+="$(wall_ms "$QT_LABEL")"$'\n'
    linked+="$(wall_ms "$QT_LABEL_LINKED")"$'\n'
    peer+="$(wall_ms "$QT_MINIMAL")"$'\n'
  done
  ours=$(printf "%s" "$ours" | median)
  label=$(printf "%s" "$label" | median)
  linked=$(printf "%s" "$linked" | median)
  peer=$(printf "%s" "$peer" | median)
  local r
  r=$(ratio "$ours" "$label")
  gui_row "" ms label ratio goal
  gui_row "corvane" "$ours" "$label" "$r" "$(at_most "$r" 1.3)"
  gui_row "label with the libraries" "$linked" "$label" "$(ratio "$linked" "$label")" ""
  gui_row "minimal, empty window" "$peer" "$label" "$(ratio "$peer" "$label")" ""
  # Instruction counts do not move with the machine's load (STARTUP_CALLGRIND=1, needs valgrind).
  [ "${STARTUP_CALLGRIND:-0}" = 1 ] || return 0
  ours=$(instructions "$GUI_STARTUP" --config "$CONFIG")
  label=$(instructions "$QT_LABEL")
  linked=$(instructions "$QT_LABEL_LINKED")
  peer=$(instructions "$QT_MINIMAL")
  gui_row "" "M instr." label ratio goal
  gui_row "corvane" "$ours" "$label" "$(ratio "$ours" "$label")" ""
  gui_row "label with the libraries" "$linked" "$label" "$(ratio "$linked" "$label")" ""
  gui_row "minimal, empty window" "$peer" "$label" "$(ratio "$peer" "$label")" ""
}

measure_7() {
  start_site
  echo
  echo "== Measure 7: peak resident memory with all five windows open and a page of 44 pictures"
  echo "   shown, beside the label program of measure 6; then the 2nd and 10th search of the same"
  echo "   size (other keywords). Goal: at most 30 MB above the label program, and later searches"
  echo "   leave the peak where the first did (within 4 MB). Informative: the label program linked"
  echo "   with the desktop program's libraries, and the empty window."
  local out peer label linked first second tenth
  out=$(mktemp)
  quiet_qt "$GUI_MEASURES" memory "$SITE_BASE" > "$out" || { echo "the memory run failed" >&2; exit 1; }
  peer=$(CORVANE_BENCH_PRINT_PEAK=1 quiet_qt "$QT_MINIMAL")
  label=$(CORVANE_BENCH_PRINT_PEAK=1 quiet_qt "$QT_LABEL")
  linked=$(CORVANE_BENCH_PRINT_PEAK=1 quiet_qt "$QT_LABEL_LINKED")
  first=$(figure peak_kb_1 "$out")
  second=$(figure peak_kb_2 "$out")
  tenth=$(figure peak_kb_10 "$out")
  mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
  gui_row "" "peak MB" label "above" goal
  gui_row "first search" "$(mb "$first")" "$(mb "$label")" "$(mb $((first - label)))" \
    "$(at_most $((first - label)) $((30 * 1024)))"
  gui_row "label with the libraries" "$(mb "$linked")" "$(mb "$label")" \
    "$(mb $((linked - label)))" ""
  gui_row "minimal, empty window" "$(mb "$peer")" "$(mb "$label")" "$(mb $((peer - label)))" ""
  gui_row "second search" "$(mb "$second")" "$(mb "$first")" "$(mb $((second - first)))" \
    "$(at_most $((second - first)) $((4 * 1024)))"
  gui_row "tenth search" "$(mb "$tenth")" "$(mb "$first")" "$(mb $((tenth - first)))" \
    "$(at_most $((tenth - first)) $((4 * 1024)))"
  printf "   picture cache after searches 1, 2, 10: %s, %s, %s KB; resident now %s MB\n" \
    "$(figure cache_kb_1 "$out")" "$(figure cache_kb_2 "$out")" "$(figure cache_kb_10 "$out")" \
    "$(mb "$(figure rss_kb_10 "$out")")"
  rm -f "$out"
}

# All the values of a "name value" figure, on one line.
figures() { awk -v k="$1" '$1 == k { printf "%s%s", sep, $2; sep = " " } END { print "" }' "$2"; }
median_of() { figures "$1" "$2" | tr ' ' '\n' | median; }
max_of() { figures "$1" "$2" | tr ' ' '\n' | sort -n | tail -1; }
HTTPS_RUNS=${CORVANE_BENCH_HTTPS_RUNS:-3}

measure_https() {
  echo
  echo "== Measures 3 and 4 over https: the sample site over TLS (its certificate the one file"
  echo "   trusted), ${LATENCY_MS} ms a round trip: a request waits one, a new connection one more"
  echo "   for TCP and one for TLS. Cold: the first search of a fresh program, search click to"
  echo "   the last picture (limit 6 round trips: the page, then the pictures, each on new"
  echo "   connections); warm: the second search in the same program (limit 2) and then the"
  echo "   look-ups of every row (limit 1). Median of ${HTTPS_RUNS} programs. Goal: each at most"
  echo "   1.5 x its limit."
  start_server "$BUILD/src/corvane-samplesite" --port 0 --latency-ms "$LATENCY_MS" --tls
  local base=$SERVED_BASE ca out run
  ca=$(awk '$1 == "certificate:" { print $2 }' <<< "$SERVED_LINES")
  [ -n "$ca" ] || { echo "the sample site gave no certificate file" >&2; exit 1; }
  out=$(mktemp)
  for run in $(seq "$HTTPS_RUNS"); do
    quiet_qt "$BUILD/bench/corvane_bench_gui_secure_flow" "$base" "$ca" >> "$out" ||
      { echo "the https flow failed" >&2; exit 1; }
  done
  local key trips limit ours r
  gui_row "" ms limit ratio goal
  for key in cold_search_ms:6 warm_search_ms:2 warm_lookup_ms:1; do
    trips=${key#*:}
    key=${key%:*}
    limit=$((trips * LATENCY_MS))
    ours=$(median_of "$key" "$out")
    r=$(ratio "$ours" "$limit")
    gui_row "${key%_ms}, $(figure records "$out" | head -1) records" "$ours" "$limit" "$r" "$(at_most "$r" 1.5)"
  done
  for key in cold_search_ms warm_search_ms warm_lookup_ms; do
    printf "   %s of each run: %s\n" "$key" "$(figures "$key" "$out")"
  done
  rm -f "$out"
}

EXIT_CLOSE_AFTER_MS=${CORVANE_BENCH_EXIT_CLOSE_AFTER_MS:-4000}
measure_exit() {
  echo
  echo "== Exit: the desktop program (offscreen) searches, looks up every row's coupon and starts"
  echo "   an update download against a site that never answers the look-ups nor the download;"
  echo "   ${EXIT_CLOSE_AFTER_MS} ms after its start-up it closes every window: the time from that"
  echo "   close to the end of its process. Three runs. Goal: under 1 000 ms."
  local out
  out=$(mktemp)
  "$BUILD/bench/corvane_bench_program_exit" "$BUILD/src/corvane-driver" "$EXIT_CLOSE_AFTER_MS" 3 \
    > "$out" 2> >(grep -v -e "does not support" -e "XDG_RUNTIME_DIR" >&2) ||
    { echo "the exit run failed" >&2; exit 1; }
  local longest
  longest=$(max_of exit_ms "$out")
  gui_row "" ms limit ratio goal
  gui_row "close to exit, longest run" "$longest" 1000 "$(ratio "$longest" 1000)" \
    "$(at_most "$longest" 999.9)"
  printf "   each run: %s ms; look-ups in flight at the close: %s; download in flight: %s\n" \
    "$(figures exit_ms "$out")" "$(figures lookups "$out")" "$(figures download "$out")"
  rm -f "$out"
}

SLOW_LATENCY_MS=1500
measure_five_clicks() {
  echo
  echo "== Five clicks: a page and its pictures shown, five clicks of 查询全部商品优惠券 (each"
  echo "   replacing the last one's look-ups) 100 ms apart, then 下一页, the site answering every"
  echo "   request after ${SLOW_LATENCY_MS} ms: the 下一页 click to the next page shown. Goal: within"
  echo "   1.2 x the site's latency (the look-ups in flight do not hold the page up)."
  start_server "$BUILD/src/corvane-samplesite" --port 0 --latency-ms "$SLOW_LATENCY_MS"
  local out ours r
  out=$(mktemp)
  quiet_qt "$BUILD/bench/corvane_bench_gui_five_clicks" "$SERVED_BASE" > "$out" ||
    { echo "the five-click run failed" >&2; exit 1; }
  ours=$(figure next_page_ms "$out")
  r=$(ratio "$ours" "$SLOW_LATENCY_MS")
  gui_row "" ms latency ratio goal
  gui_row "下一页 to the next page" "$ours" "$SLOW_LATENCY_MS" "$r" "$(at_most "$r" 1.2)"
  rm -f "$out"
}

BIG_PAGE_ITEMS=100000
measure_big_page() {
  echo
  echo "== A page of ${BIG_PAGE_ITEMS} items: a product search page of that many complete items"
  echo "   (bench/page_server.py, its own process), searched in the window to the last picture."
  echo "   Goals: peak resident memory under 300 MB; the user-interface thread away from its event"
  echo "   loop at most 100 ms at a time (processor time, as measure 5; wall time beside); the"
  echo "   window gone within 1 000 ms of its close, after the page shows and while it arrives."
  start_server python3 bench/page_server.py "$BIG_PAGE_ITEMS"
  local bytes out peak
  bytes=$(sed -n 2p <<< "$SERVED_LINES")
  out=$(mktemp)
  quiet_qt "$BUILD/bench/corvane_bench_gui_big_page" "$SERVED_BASE" > "$out" ||
    { echo "the large page run failed" >&2; exit 1; }
  printf "   page %s MB; %s records kept; search click to the page shown %s ms, to the last\n" \
    "$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')" "$(figure records "$out")" \
    "$(figure page_ms "$out")"
  printf "   picture %s ms\n" "$(figure search_ms "$out")"
  peak=$(figure peak_kb "$out")
  mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
  gui_row "" value limit ratio goal
  gui_row "peak memory, MB" "$(mb "$peak")" 300 "$(ratio "$(mb "$peak")" 300)" \
    "$(at_most "$(mb "$peak")" 299.9)"
  printf "   (peak before the search: %s MB)\n" "$(mb "$(figure peak_before_kb "$out")")"
  local cpu wall close busy_close
  cpu=$(figure busy_cpu_ms "$out")
  wall=$(figure busy_wall_ms "$out")
  gui_row "longest busy stretch, ms" "$cpu" 100 "$(ratio "$cpu" 100)" "$(at_most "$cpu" 100)"
  gui_row "  wall time (machine load in)" "$wall" 100 "$(ratio "$wall" 100)" ""
  close=$(figure close_ms "$out")
  busy_close=$(figure close_busy_ms "$out")
  gui_row "close after the page, ms" "$close" 1000 "$(ratio "$close" 1000)" \
    "$(at_most "$close" 999.9)"
  gui_row "close while it arrives, ms" "$busy_close" 1000 "$(ratio "$busy_close" 1000)" \
    "$(at_most "$busy_close" 999.9)"
  [ "$(figure busy_at_close "$out")" = 1 ] ||
    echo "   (the search had already ended at that close)"
  rm -f "$out"
}

measure_manners() {
  echo
  echo "== Manners: at most 6 connections to a host over HTTP/1.1, one over HTTP/2; the look-ups"
  echo "   of every row (50 ms a request) and the five clicks (1 500 ms a request), over the"
  echo "   sample site itself and over nginx in front of it (https, HTTP/2); median of"
  echo "   ${CORVANE_BENCH_MANNERS_RUNS:-5} programs each (informative: no goal of its own)."
  bash bench/manners.sh "$BUILD" "${CORVANE_BENCH_MANNERS_RUNS:-5}"
}

SECTIONS=(measure_1 measure_output measure_cli_start measure_2 measure_3 measure_4 measure_5 measure_6 measure_7 measure_https
  measure_exit measure_five_clicks measure_big_page measure_manners)
for section in "${@:-${SECTIONS[@]}}"; do "$section"; done
