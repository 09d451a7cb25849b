#!/usr/bin/env bash
# Smoke test of the 32-bit Windows programs that ship, run under cmake/run32/wine32-run.sh:
# the release tarvimo.exe, copied alone into a fresh folder, starts, shows its window, closes
# on WM_CLOSE and leaves tarvimo.ini beside it; the release tarvimo-cli.exe encodes and decodes
# a file with both methods and gives back its bytes, and its Base64 text decodes with coreutils.
#   smoke-win32.sh RELEASE_BUILD TEST_BUILD
# RELEASE_BUILD holds the programs that ship; TEST_BUILD (the i686 build configured with the
# emulator) holds the driver tarvimo_smoke.exe and the Wine prefix the run shares.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
run32=$here/../../cmake/run32/wine32-run.sh
release=$(cd "$1" && pwd)
tests=$(cd "$2" && pwd)
export TARVIMO_WINEPREFIX32=$tests/wineprefix32

work=$(mktemp -d "$tests/smoke.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "smoke: FAILED: $*"
    failed=1
}

# The window: the driver starts the copy and closes it.
mkdir "$work/app"
cp "$release/src/win32/tarvimo.exe" "$work/app/" || exit 1
"$run32" "$tests/tests/smoke/tarvimo_smoke.exe" "Z:${work//\//\\}\\app" || fail "tarvimo.exe"

# The command-line twin: every byte value, then enough data to cross the fast path's buffers.
mkdir "$work/cli"
cp "$release/src/cli/tarvimo-cli.exe" "$work/cli/" || exit 1
cd "$work/cli" || exit 1
python3 -c '
import random, sys
r = random.Random(13)
sys.stdout.buffer.write(bytes(range(256)) * 4 + bytes(r.getrandbits(8) for _ in range(300001)))
' >data.bin
for method in uu mime; do
    if ! "$run32" "$work/cli/tarvimo-cli.exe" encode --"$method" data.bin "data.$method.txt" ||
        ! "$run32" "$work/cli/tarvimo-cli.exe" decode --"$method" "data.$method.txt" "back.$method.bin"; then
        fail "tarvimo-cli.exe --$method exited with an error"
        continue
    fi
    cmp -s data.bin "back.$method.bin" || fail "tarvimo-cli.exe --$method: the bytes did not come back"
    if [[ $method == mime ]] && ! base64 -d -i data.mime.txt | cmp -s data.bin -; then
        fail "tarvimo-cli.exe --mime: coreutils base64 reads other bytes from its text"
    fi
    echo "smoke: tarvimo-cli.exe --$method: $(stat -c %s data.bin) bytes to $(stat -c %s "data.$method.txt") characters and back"
done

"$run32" --kill "$tests"
[[ $failed -eq 0 ]] && echo "smoke: passed"
exit $failed
