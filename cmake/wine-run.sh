#!/usr/bin/env bash
# Runs a Windows x86_64 program under wine64 for ctest (CMAKE_CROSSCOMPILING_EMULATOR).
#   wine-run.sh PROGRAM.exe [ARGS...]   run it; exit with its exit code
#   wine-run.sh --kill [BUILD_DIR]      stop the wineserver of that build's prefix
#
# The prefix lives in the build directory that holds the program (the nearest ancestor with
# a CMakeCache.txt), or in $TARVIMO_WINEPREFIX. It is made once, under a lock, with the null
# graphics driver so that windows work without an X server. The program's output is streamed
# back through temp files (cmake/wine-common.sh says why).
set -u

# shellcheck source=cmake/wine-common.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-common.sh"

export WINEDEBUG=-all
export WINEARCH=win64
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY

if [[ ${1:-} == --kill ]]; then
    if [[ -n ${2:-} ]]; then
        export WINEPREFIX=${TARVIMO_WINEPREFIX:-$2/wineprefix}
    else
        WINEPREFIX=$(wine_prefix_for "$PWD/x" "${TARVIMO_WINEPREFIX:-}" wineprefix)
        export WINEPREFIX
    fi
    [[ -d $WINEPREFIX ]] && wineserver -k >/dev/null 2>&1
    exit 0
fi

if [[ $# -lt 1 ]]; then
    echo "usage: wine-run.sh PROGRAM.exe [ARGS...] | --kill [BUILD_DIR]" >&2
    exit 2
fi

export WINEPREFIX
WINEPREFIX=$(wine_prefix_for "$1" "${TARVIMO_WINEPREFIX:-}" wineprefix)
mkdir -p "$(dirname "$WINEPREFIX")"

# One test at a time creates the prefix; the others wait for it.
(
    flock 9
    if [[ ! -f $WINEPREFIX/.tarvimo-ready ]]; then
        rm -rf "$WINEPREFIX"
        wineboot --init >/dev/null 2>&1 </dev/null
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 </dev/null
        wineserver -w
        touch "$WINEPREFIX/.tarvimo-ready"
    fi
    if [[ ! -f $WINEPREFIX/.tarvimo-fonts ]]; then
        # Wine 8 crashes in its OpenType shaping of Liberation Sans, its stand-in for the
        # windows' "MS Sans Serif", as soon as an edit holds a punctuation mark before a
        # Cyrillic letter (any Cyrillic path): let DejaVu Sans stand in instead.
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "MS Sans Serif" /d "DejaVu Sans" /f \
            >/dev/null 2>&1 </dev/null
        wineserver -w
        touch "$WINEPREFIX/.tarvimo-fonts"
    fi
) 9>"$WINEPREFIX.lock"

# Keep the server up between tests; test.sh stops it at the end of the run.
wineserver -p30 >/dev/null 2>&1 </dev/null

wine_run_streamed wine "$@"
