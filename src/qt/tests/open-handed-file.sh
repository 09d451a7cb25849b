#!/usr/bin/env bash
# The window program started as a file manager's "Open With" starts it: `tarvimo PATH`, here with
# a name that is not UTF-8 and a second argument to ignore. It must take the first file into its
# input field (the settings saved on close name it, byte for byte in the program's escapes), and
# without an argument leave the field as it was.
#   open-handed-file.sh PATH_TO_TARVIMO
set -euo pipefail
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarvimo-handed.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/copy" "$tmp/config"
cp "$1" "$tmp/copy/tarvimo"
name=$'caf\xe9 \xd0\xb6.uue' # Latin-1 e-acute, then a UTF-8 Cyrillic zhe
printf 'begin 644 x\n`\nend\n' >"$tmp/$name"

# Runs the copy with the arguments given, closes it as the desktop would and prints NameFileIn.
saved_input() {
    QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$tmp/config" "$tmp/copy/tarvimo" "$@" &
    local pid=$!
    for _ in $(seq 100); do
        [[ -d $tmp/copy/OUT ]] && break
        sleep 0.1
    done
    sleep 0.5
    kill -TERM $pid
    local rc=0
    wait $pid || rc=$?
    [[ $rc -eq 0 ]] || { echo "FAIL: exit status $rc"; exit 1; }
    grep -a '^NameFileIn=' "$tmp/copy/tarvimo.ini" | tr -d '\r'
}

# What the settings hold for that name: the byte 0xE9 carried as 0x98 {DCE9}, zhe as 1251's 0xE6.
expected="NameFileIn=$tmp/caf"$'\x98'"{DCE9} "$'\xe6'".uue"
got=$(saved_input "$tmp/$name" "$tmp/second")
[[ $got == "$expected" ]] || { echo "FAIL: handed file not taken: got '$got'"; exit 1; }
# Relative to the folder it was started in, as a terminal user types it.
rm "$tmp/copy/tarvimo.ini"
got=$(cd "$tmp" && saved_input "$name")
[[ $got == "$expected" ]] || { echo "FAIL: relative name not taken: got '$got'"; exit 1; }
# No argument: the field keeps what the settings gave it.
got=$(saved_input)
[[ $got == "$expected" ]] || { echo "FAIL: without an argument the input changed: got '$got'"; exit 1; }
echo "PASS"
