#!/usr/bin/env bash
# A copy of the window program in a folder of its own, closed by SIGTERM: it must close as when
# the user closes it (exit 0, the settings saved) and keep its files beside itself, not in the
# user's folder.
#   close-on-signal.sh PATH_TO_TARVIMO
set -euo pipefail
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarvimo-close.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/copy" "$tmp/config"
cp "$1" "$tmp/copy/tarvimo"

QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$tmp/config" "$tmp/copy/tarvimo" &
pid=$!
# The working folders are made while the window is built.
for _ in $(seq 100); do
    [[ -d $tmp/copy/OUT ]] && break
    sleep 0.1
done
[[ -d $tmp/copy/IN && -d $tmp/copy/OUT ]] || { echo "FAIL: no IN/ and OUT/ beside the copy"; kill -9 $pid; exit 1; }
[[ ! -e $tmp/copy/tarvimo.ini ]] || { echo "FAIL: settings written before the window closed"; exit 1; }
kill -TERM $pid
rc=0
wait $pid || rc=$?
[[ $rc -eq 0 ]] || { echo "FAIL: exit status $rc after SIGTERM"; exit 1; }
[[ -f $tmp/copy/tarvimo.ini ]] || { echo "FAIL: settings not saved on close"; exit 1; }
grep -q '^\[DIR\]' "$tmp/copy/tarvimo.ini" || { echo "FAIL: settings file without its DIR section"; exit 1; }
[[ -z $(ls -A "$tmp/config") ]] || { echo "FAIL: the copy wrote into the user's folder"; ls -R "$tmp/config"; exit 1; }
echo "PASS"
