#!/usr/bin/env bash
# The Debian package named by CORVANE_PACKAGE (bash scripts/package.sh makes it; scripts/test.sh
# passes it), extracted into a temporary folder: it holds what it should, and its corvane-cli
# searches the sample site, which it runs from beside itself. Skipped (77) when no package is named.
set -euo pipefail
deb=${CORVANE_PACKAGE:-}
if [ -z "$deb" ]; then
  echo "no package named: set CORVANE_PACKAGE to the .deb of bash scripts/package.sh"
  exit 77
fi
[ -f "$deb" ] || { echo "no package at $deb" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

fail() { echo "FAIL: $*" >&2; exit 1; }
for file in usr/bin/corvane usr/bin/corvane-cli usr/bin/corvane-samplesite \
  usr/share/applications/corvane.desktop usr/share/icons/hicolor/72x72/apps/corvane.png \
  usr/share/man/man1/corvane.1.gz usr/share/man/man1/corvane-cli.1.gz \
  usr/share/man/man1/corvane-samplesite.1.gz usr/share/doc/corvane/copyright \
  usr/share/doc/corvane/user-guide.md usr/share/metainfo/org.example.corvane.metainfo.xml \
  usr/lib/systemd/user/corvane-watch.service usr/lib/systemd/user/corvane-watch.timer; do
  [ -s "$root/$file" ] || fail "the package lacks $file"
done
grep -q '^ExecStart=/usr/bin/corvane-cli watch check --notify$' \
  "$root/usr/lib/systemd/user/corvane-watch.service" ||
  fail "the watch service does not run /usr/bin/corvane-cli watch check --notify"
# Man pages a reader can find their way in: each section a heading of its own.
has_sections() {
  local page=$1 section
  shift
  for section in "$@"; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.SH \"\?$section\"\?$" ||
      fail "man $page has no section $section"
  done
}
has_sections corvane-cli NAME SYNOPSIS COMMANDS OPTIONS FILES ENVIRONMENT EXAMPLES
has_sections corvane NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT EXAMPLES
has_sections corvane-samplesite NAME SYNOPSIS DESCRIPTION OPTIONS EXAMPLES
# The examples keep their Chinese keywords: no '?' in place of a character.
zcat "$root/usr/share/man/man1/corvane-cli.1.gz" | grep -q 'search 连衣裙' ||
  fail "man corvane-cli lost the Chinese of its examples"
[ "$(dpkg-deb -f "$deb" Version)" = "$CORVANE_VERSION" ] ||
  fail "the package's version is $(dpkg-deb -f "$deb" Version), not $CORVANE_VERSION"
[ "$("$root/usr/bin/corvane-cli" --version)" = "corvane-cli $CORVANE_VERSION" ] ||
  fail "corvane-cli --version says $("$root/usr/bin/corvane-cli" --version)"
[ "$("$root/usr/bin/corvane" --version)" = "corvane $CORVANE_VERSION" ] ||
  fail "corvane --version says $("$root/usr/bin/corvane" --version)"

# The extracted program, with settings of its own, against the sample site it starts: the
# package's corvane-samplesite beside it, not one on PATH.
export HOME=$root/home XDG_CONFIG_HOME=$root/config
out=$(PATH=/nonexistent "$root/usr/bin/corvane-cli" --demo search taobao 连衣裙) ||
  fail "corvane-cli --demo search taobao 连衣裙 failed"
# The table ends with the count line, "共搜索到：N 条记录".
count=$(grep -o '共搜索到：[0-9]* 条记录' <<< "$out" | grep -o '[0-9]*' || true)
[ "${count:-0}" -gt 0 ] || fail "the search gave no records: $out"
grep -q '连衣裙' <<< "$out" || fail "no record names 连衣裙: $out"
echo "the package's corvane-cli found $count records"
