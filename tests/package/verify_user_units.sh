#!/usr/bin/env bash
# The systemd user units of the watch list pass systemd-analyze verify, the service's command
# being the corvane-cli given (the built one: the installed path does not exist before install).
# usage: verify_user_units.sh UNIT_FOLDER CORVANE_CLI
set -euo pipefail
units=$1
cli=$2
command -v systemd-analyze > /dev/null || { echo "systemd-analyze is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s|@CORVANE_CLI@|$cli|" "$units/corvane-watch.service.in" > "$work/corvane-watch.service"
cp "$units/corvane-watch.timer" "$work/"
grep -q "^ExecStart=$cli watch check --notify\$" "$work/corvane-watch.service"
grep -q '^OnCalendar=' "$work/corvane-watch.timer"
grep -q '^RandomizedDelaySec=' "$work/corvane-watch.timer"
cd "$work"
systemd-analyze verify corvane-watch.service corvane-watch.timer
echo "both units verify"
