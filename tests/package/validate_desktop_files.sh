#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo in FOLDER pass their validators: no error, no
# warning, and no hint (desktop-file-validate) or info (appstreamcli, pedantic) either.
set -euo pipefail
folder=$1
out=$(desktop-file-validate "$folder/corvane.desktop" 2>&1) || { echo "$out"; exit 1; }
[ -z "$out" ] || { echo "desktop-file-validate: $out"; exit 1; }
out=$(appstreamcli validate --no-net --pedantic "$folder/org.example.corvane.metainfo.xml" 2>&1) ||
  { echo "$out"; exit 1; }
grep -q '^✔ Validation was successful\.$' <<< "$out" || { echo "appstreamcli: $out"; exit 1; }
# The metainfo names the desktop entry it launches.
grep -q '<launchable type="desktop-id">corvane.desktop</launchable>' \
  "$folder/org.example.corvane.metainfo.xml" || { echo "metainfo: no launchable corvane.desktop"; exit 1; }
echo "desktop entry and metainfo valid"
