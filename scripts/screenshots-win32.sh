#!/usr/bin/env bash
# Screenshots of the Win32 window under wine64 and Xvfb: both pages and the About box, into
# docs/win32-process.png, docs/win32-settings.png and docs/win32-about.png at 96 dpi, and the
# same at 144 and 192 dpi into docs/win32-process-144.png and so on (Wine's LogPixels set
# before each run, as a user changes the scale between runs).
#   scripts/screenshots-win32.sh [--32] [--out DIR] [BUILD_DIR]
# BUILD_DIR defaults to build/win64, the x86_64 build. With --32 the 32-bit program is shot,
# run by qemu-i386 and an i386 Wine (cmake/run32/wine32-run.sh); BUILD_DIR then defaults to
# build/win32, the release that ships, and DIR to BUILD_DIR/screenshots.
# The program runs from a scratch copy so that its settings and working directories land
# there; TARVIMO_SCREENSHOT tells it which page or box to open.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BITS=64
BUILD=
OUT=
while [[ $# -gt 0 ]]; do
    case $1 in
    --32) BITS=32 ;;
    --out) OUT=${2:?--out needs a folder}; shift ;;
    *) BUILD=$1 ;;
    esac
    shift
done
if [[ $BITS == 32 ]]; then
    BUILD=$(realpath -m "${BUILD:-$ROOT/build/win32}")
    OUT=${OUT:-$BUILD/screenshots}
    TOOLCHAIN=$ROOT/cmake/toolchain-mingw32.cmake
else
    BUILD=$(realpath -m "${BUILD:-$ROOT/build/win64}")
    OUT=${OUT:-$ROOT/docs}
    TOOLCHAIN=$ROOT/cmake/toolchain-mingw64.cmake
fi
EXE=$BUILD/src/win32/tarvimo.exe

if [[ ! -f $EXE ]]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DTARVIMO_QT=OFF >/dev/null
    cmake --build "$BUILD" -j "${JOBS:-2}" --target tarvimo
fi
for tool in xvfb-run import xwininfo wine wineserver; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done

export WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
# A prefix of its own with the X11 driver; the test prefix uses the null driver.
export WINEPREFIX=$BUILD/wineprefix-x11
# The 32-bit runner makes and keeps its X11 prefix itself.
RUN=wine
KILL="wineserver -k"
SETTLE=2
if [[ $BITS == 32 ]]; then
    # The emulated program takes longer to draw its window once it is mapped.
    SETTLE=6
    export TARVIMO_W32_X11=1 TARVIMO_WINEPREFIX32=$BUILD/wineprefix32-x11
    RUN=$ROOT/cmake/run32/wine32-run.sh
    KILL="$RUN --kill"
    "$RUN" --prefix "$BUILD"
    WINEPREFIX=$TARVIMO_WINEPREFIX32
elif [[ ! -f $WINEPREFIX/.tarvimo-ready ]]; then
    rm -rf "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 </dev/null
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
    # No "MS Sans Serif" here, and wine 8 crashes shaping its default stand-in (Liberation
    # Sans) next to Cyrillic: the condensed cut of DejaVu comes closest to its widths.
    face="DejaVu Sans"
    fc-list : family | grep -q "DejaVu Sans Condensed" && face="DejaVu Sans Condensed"
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "MS Sans Serif" /d "$face" /f \
        >/dev/null 2>&1 </dev/null
    wineserver -w
    touch "$WINEPREFIX/.tarvimo-ready"
fi

# Inside the prefix's drive C, so that the directories shown read C:\Tarvimo\IN\ and OUT\.
work=$WINEPREFIX/drive_c/Tarvimo
rm -rf "$work"
mkdir -p "$work"
trap '$KILL 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$EXE" "$work/tarvimo.exe"
mkdir -p "$OUT"

# shoot STAGE WINDOW_TITLE OUTPUT: runs the program on an X server of its own and grabs the
# named window once it has been drawn.
shoot() {
    local stage=$1 title=$2 out=$3
    rm -f "$out"
    TARVIMO_SCREENSHOT=$stage WORK=$work TITLE=$title OUT=$out RUN=$RUN KILL=$KILL SETTLE=$SETTLE \
        xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
        cd "$WORK"
        "$RUN" tarvimo.exe </dev/null >/dev/null 2>&1 &
        for _ in $(seq 300); do
            xwininfo -root -tree 2>/dev/null | grep -q "\"$TITLE\"" && break
            sleep 0.2
        done
        sleep "$SETTLE"
        id=$(xwininfo -root -tree | grep "\"$TITLE\"" | head -1 | awk "{print \$1}")
        for _ in 1 2 3 4 5; do
            import -window "$id" "$OUT" 2>/dev/null && break
            sleep 2
        done
        $KILL
    '
    [[ -s $out ]] || { echo "screenshots: no $out" >&2; exit 1; }
    echo "screenshots: $out"
}

# set_dpi N: the scale Wine gives its programs from their next start on.
set_dpi() {
    local key
    for key in 'HKCU\Control Panel\Desktop' \
        'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
        "$RUN_REG" reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 </dev/null
    done
    $KILL 2>/dev/null || true
}
RUN_REG=wine
[[ $BITS == 32 ]] && RUN_REG=$RUN

for dpi in 96 144 192; do
    suffix=
    [[ $dpi == 96 ]] || suffix=-$dpi
    set_dpi "$dpi"
    shoot process Tarvimo "$OUT/win32-process$suffix.png"
    shoot settings Tarvimo "$OUT/win32-settings$suffix.png"
    shoot about About "$OUT/win32-about$suffix.png"
done
set_dpi 96
