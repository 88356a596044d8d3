#!/usr/bin/env bash
# The Linux corvina-extract and the Windows one (under wine) on the same
# small tree must print the same bytes, the path separator aside.
#   bash scripts/compare-windows-output.sh LINUX_TOOL WINDOWS_EXE WINE
set -euo pipefail
linux_tool=$(realpath "$1")
windows_exe=$(realpath "$2")
wine=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One file per folder: the order of names within a folder is the file
# system's own on either side.
mkdir -p tree/1/2/3/4/5 tree/1/empty
printf '<k>one</k> <k>two</k>\n' >tree/a.txt
printf 'line\r\n<k>crlf</k>\r\n<K>case</k>\r\n' >tree/1/b.html
printf '\xef\xbb\xbf<k>gr\xc3\xb6\xc3\x9fe</k> <k>\xe2\x82\xac</k>\n' >tree/1/2/utf8.txt
printf 'caf\xe9 <k>latin \xe9</k>\n' >tree/1/2/3/latin.txt
printf '\xff\xfe<\0k\0>\0w\0i\0d\0e\0<\0/\0k\0>\0' >tree/1/2/3/4/utf16.txt
printf '<k>a "quoted", comma</k>\n<k>multi\nline</k>\n' >tree/1/2/3/4/5/csv.txt

failed=0
compare() {
  local linux windows
  linux=$("$linux_tool" -x '<k>' -y '</k>' "$@" 2>&1; echo "exit $?")
  windows=$("$wine" "$windows_exe" -x '<k>' -y '</k>' "$@" 2>&1 </dev/null | tr '\\' /; echo "exit ${PIPESTATUS[0]}")
  if [ "$linux" != "$windows" ]; then
    echo "differs: corvina-extract $*" >&2
    diff <(printf '%s\n' "$linux") <(printf '%s\n' "$windows") >&2 || true
    failed=1
  fi
}
compare -H -r tree
compare -n -b -r tree
compare --csv -r tree
compare -H -r tree --ext txt
compare -c -r tree
compare -n -b tree/1/2/3/latin.txt tree/1/2/3/4/utf16.txt tree/missing.txt
[ "$failed" = 0 ] && echo "Linux and Windows outputs agree"
exit "$failed"
