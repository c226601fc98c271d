#!/bin/bash
# What a price history of one year of heavy use costs the command line.
#
#   bash bench/history_year.sh [CORVANE_CLI] [--history FILE] [--keep DIR] [--runs N]
#
# CORVANE_CLI defaults to build/src/corvane-cli, else build-test/src/corvane-cli; nothing is
# built. The year (history_year.py: 1 000 000 sightings of 20 000 products) is written once into
# a temporary folder, or into DIR with --keep (and reused from there when it is already in it);
# --history FILE measures that file instead. Every run reads the file through a settings file of
# its own (history/path) with XDG_DATA_HOME in that folder, so the user's history, settings and
# lock folder are never touched. Prints the file's size, then per command the wall time of the
# whole process (median of N runs, default 5), the CPU time (user + system, median) and the peak
# resident memory (the largest of the runs), and the rows the command listed. Output goes to
# /dev/null; a command that exits with anything but 0 is shown and the script exits with 1.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
cli=""
history=""
keep=""
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --history) history="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) cli="$1"; shift ;;
  esac
done
if [ -z "$cli" ]; then
  for candidate in "$root/build/src/corvane-cli" "$root/build-test/src/corvane-cli"; do
    if [ -x "$candidate" ]; then cli="$candidate"; break; fi
  done
fi
if [ -z "$cli" ] || [ ! -x "$cli" ]; then
  echo "no corvane-cli to measure: give its path (nothing is built here)" >&2
  exit 2
fi
cli="$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")"

if [ -n "$keep" ]; then
  mkdir -p "$keep"
  work="$(cd "$keep" && pwd)"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
if [ -z "$history" ]; then
  history="$work/history.sqlite3"
  if [ ! -s "$history" ]; then
    python3 "$here/history_year.py" "$history"
  fi
fi
history="$(cd "$(dirname "$history")" && pwd)/$(basename "$history")"
if [ ! -s "$history" ]; then
  echo "no history file at $history" >&2
  exit 2
fi

# The settings and the data folder (the history's lock files) of the measured runs.
export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME"
settings="$work/corvane.ini"
"$cli" --config "$settings" config set history/path "$history" >/dev/null
picked_lines="$(python3 "$here/history_year.py" --pick "$history")"
mapfile -t picked <<<"$picked_lines"
if [ "${#picked[@]}" -ne 2 ]; then
  echo "found no product id and name fragment to ask for in $history" >&2
  exit 1
fi

echo "corvane-cli: $cli"
echo "history:     $history ($(stat -c %s "$history") bytes)"
echo "load:        $(uptime | sed 's/.*load average: //')"
python3 - "$runs" "$cli" "$settings" "${picked[0]}" "${picked[1]}" <<'EOF'
import os
import statistics
import subprocess
import sys
import time

runs = int(sys.argv[1])
cli, settings, product_id, fragment = sys.argv[2:6]
commands = [
    ("--version", [cli, "--version"]),
    ("history ID", [cli, "--config", settings, "history", product_id]),
    ("history NAME", [cli, "--config", settings, "history", fragment]),
    ("history 连衣裙", [cli, "--config", settings, "history", "连衣裙"]),
]
print("ID = %s, NAME = %s" % (product_id, fragment))
print()
print("| command | wall ms (median) | CPU ms (median) | peak MB | rows |")
print("|---|---|---|---|---|")
failed = False


def run(argv, out):
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=out, stderr=subprocess.PIPE)
    error = child.stderr.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, child.returncode, error


for label, argv in commands:
    walls, cpus, peaks = [], [], []
    for _ in range(runs):
        wall, cpu, peak, code, error = run(argv, subprocess.DEVNULL)
        if code != 0:
            break
        walls.append(wall)
        cpus.append(cpu)
        peaks.append(peak)
    if code != 0:
        failed = True
        print("| `%s` | exit %d: %s | | | |" % (
            label, code, error.decode(errors="replace").strip().replace("\n", " / ")[:300]))
        continue
    rows = ""
    if label.startswith("history"):
        # Once more, untimed, for the rows it lists (tab-separated: a header, then a row each).
        listed = subprocess.run(argv + ["--format", "tsv"], capture_output=True, check=True)
        rows = str(max(0, len(listed.stdout.splitlines()) - 1))
    print("| `%s` | %.0f | %.0f | %.1f | %s |" % (
        label, statistics.median(walls) * 1000, statistics.median(cpus) * 1000,
        max(peaks) / 1024, rows))
sys.exit(1 if failed else 0)
EOF
