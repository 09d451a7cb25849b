#!/usr/bin/env bash
# Runs the program as users get it (the release build, in build/release): the Qt window when it
# is built and a display is present; otherwise the command-line companion, on a sample file
# when there is no window yet. Installs only what the window needs; scripts/test.sh the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=build/release

"$ROOT/scripts/setup.sh" window

if [[ ! -f $BUILD/build.ninja ]]; then
    cmake --preset release >/dev/null
fi

has_target() { ninja -C "$BUILD" -t targets all 2>/dev/null | grep "^$1:" >/dev/null; }

if has_target src/qt/tarvimo; then
    cmake --build "$BUILD" -j 2 --target tarvimo tarvimo-cli
    if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
        exec "$BUILD/src/qt/tarvimo" "$@"
    fi
    echo "run: no display (\$DISPLAY and \$WAYLAND_DISPLAY are empty); for the command line use $BUILD/src/cli/tarvimo-cli --help"
    exit 0
fi

cmake --build "$BUILD" -j 2 --target tarvimo-cli
CLI=$BUILD/src/cli/tarvimo-cli
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvimo-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
head -c 3000 /dev/urandom >"$work/sample.bin"
for method in --uu --mime; do
    "$CLI" encode "$method" -f "$work/sample.bin" "$work/sample.txt"
    "$CLI" decode "$method" -f "$work/sample.txt" "$work/sample.out"
    cmp "$work/sample.bin" "$work/sample.out"
    echo "run: tarvimo-cli $method: encoded $(stat -c %s "$work/sample.bin") bytes into $(wc -l <"$work/sample.txt") lines and decoded them back identically"
done
echo "run: the window is not built yet; tarvimo-cli is at $CLI"
