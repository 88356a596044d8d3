#!/usr/bin/env bash
# Installs a build into a fresh prefix whose path holds blanks, installs it
# once more over itself as an older install would be, and checks what a
# person gets: the files in their places, the menu entry and software-centre
# entry valid, the manual pages, and the installed programs working from
# there (corvina-extract on a file, the window offscreen finding its data).
#
#   check_installed.sh BUILD_DIR SOURCE_DIR VERSION APP_ID
set -euo pipefail
build=$1 source=$2 version=$3 app_id=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/corvina install check.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/pre fix/usr"
share="$prefix/share"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
must_exist() { [ -e "$1" ] || fail "not installed: ${1#"$prefix"/}"; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# An older install underneath: stale programs and data, dated in the past.
for f in "$prefix/bin/corvina" "$prefix/bin/corvina-extract" \
         "$share/applications/$app_id.desktop"; do
  printf 'old\n' >"$f"
  touch -d '2001-01-01' "$f"
done
cmake --install "$build" --prefix "$prefix" >/dev/null

# The layout.
must_exist "$prefix/bin/corvina"
must_exist "$prefix/bin/corvina-extract"
must_exist "$prefix/bin/corvina-cluster"
must_exist "$share/corvina/python/corvina_cluster/main.py"
must_exist "$share/corvina"
must_exist "$share/applications/$app_id.desktop"
must_exist "$share/metainfo/$app_id.metainfo.xml"
must_exist "$share/icons/hicolor/scalable/apps/corvina.svg"
for size in 16 22 24 32 48 64 128 256 512; do
  must_exist "$share/icons/hicolor/${size}x${size}/apps/corvina.png"
done
must_exist "$share/bash-completion/completions/corvina-extract"
must_exist "$share/doc/corvina/copyright"
for page in corvina corvina-extract corvina-cluster; do
  gz="$share/man/man1/$page.1.gz"
  if [ ! -e "$gz" ]; then
    fail "not installed: share/man/man1/$page.1.gz"
  elif ! gzip -dc "$gz" | grep -q '^\.TH'; then
    fail "$page.1.gz is not a manual page"
  fi
done
if [ -e "$share/man/man1/corvina-extract.1.gz" ]; then
  gzip -dc "$share/man/man1/corvina-extract.1.gz" | grep -q 'keep\\-duplicates' ||
    fail "corvina-extract.1 does not describe the options"
fi
# Every file the program looks for beside itself is in share/corvina.
folder="$source/resources/program-folder"
if [ -d "$folder" ]; then
  while IFS= read -r -d '' f; do
    must_exist "$share/corvina/${f#"$folder"/}"
  done < <(find "$folder" -type f -print0)
fi

# The menu entry and the software-centre entry.
desktop-file-validate "$share/applications/$app_id.desktop" ||
  fail "desktop-file-validate rejects $app_id.desktop"
appstreamcli validate --no-net --pedantic "$share/metainfo/$app_id.metainfo.xml" >"$work/as.log" 2>&1 ||
  { cat "$work/as.log" >&2; fail "appstreamcli rejects $app_id.metainfo.xml"; }
bash -n "$share/bash-completion/completions/corvina-extract" ||
  fail "the completion for corvina-extract is not valid bash"

# The installed corvina-extract, on a file whose path holds blanks.
printf '<k>one</k> <K>two</k> <k>one</k>' >"$work/pre fix/in put.txt"
got=$("$prefix/bin/corvina-extract" -x '<k>' -y '</k>' "$work/pre fix/in put.txt") ||
  fail "installed corvina-extract failed"
[ "$got" = $'one\ntwo' ] || fail "installed corvina-extract printed: $got"

# The installed corvina-cluster finds its package and answers through the
# corvina-extract beside it (its runs on a cluster are tested on their own).
got=$("$prefix/bin/corvina-cluster" --version) || fail "installed corvina-cluster --version failed"
[ "$got" = "corvina-cluster $version" ] || fail "corvina-cluster --version printed: $got"

# --help and --version answer without a display.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/corvina" --help) ||
  fail "corvina --help failed without a display"
[[ $help == "Usage: corvina "* ]] || fail "corvina --help printed: $help"
got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/corvina" --version) ||
  fail "corvina --version failed without a display"
[ "$got" = "corvina $version" ] || fail "corvina --version printed: $got"

# The installed window, offscreen, with settings of its own: it starts with
# the given file listed, reports what it found in its data folder, and closes.
mkdir -p "$work/config"
report=$(cd "$work" && XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
  timeout 60 "$prefix/bin/corvina" --startup-report "pre fix/in put.txt" 2>"$work/window.log") ||
  { cat "$work/window.log" >&2; fail "the installed window did not start and close"; }
expect_line() {
  grep -qxF -- "$1" <<<"$report" || fail "the installed window did not report \"$1\""
}
expect_line "program folder: $share/corvina"
expect_line "listed files: 1"
for name in x/o.cjs HAND-M.CUR drag.ico Samples; do
  if [ -e "$folder/$name" ]; then
    expect_line "$name: found"
  fi
done
samples=0
if [ -d "$folder/Samples" ]; then
  samples=$(find "$folder/Samples" -maxdepth 1 -type f | wc -l)
fi
expect_line "sample files: $samples"

if [ "$failures" -gt 0 ]; then
  echo "--- what the installed window reported:" >&2
  printf '%s\n' "$report" >&2
  exit 1
fi
echo "installed layout under \"$prefix\": all checks passed"
