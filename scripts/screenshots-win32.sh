#!/usr/bin/env bash
# Screenshots of the Win32 window under wine64 and Xvfb: both pages and the About box, into
# docs/win32-process.png, docs/win32-settings.png and docs/win32-about.png.
#   scripts/screenshots-win32.sh [BUILD_DIR]   (default build/win64, the x86_64 build)
# The program runs from a scratch copy so that its settings and working directories land
# there; TARVIMO_SCREENSHOT tells it which page or box to open.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${1:-$ROOT/build/win64}
EXE=$BUILD/src/win32/tarvimo.exe

if [[ ! -f $EXE ]]; then
    cmake --preset win64 -B "$BUILD" >/dev/null
    cmake --build "$BUILD" -j "${JOBS:-2}" --target tarvimo
fi
for tool in xvfb-run import xwininfo wine wineserver; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done

export WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
# A prefix of its own with the X11 driver; the test prefix uses the null driver.
export WINEPREFIX=$BUILD/wineprefix-x11
if [[ ! -f $WINEPREFIX/.tarvimo-ready ]]; then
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
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$EXE" "$work/tarvimo.exe"
mkdir -p "$ROOT/docs"

# shoot STAGE WINDOW_TITLE OUTPUT: runs the program on an X server of its own and grabs the
# named window once it has been drawn.
shoot() {
    local stage=$1 title=$2 out=$3
    TARVIMO_SCREENSHOT=$stage WORK=$work TITLE=$title OUT=$out xvfb-run -a -s "-screen 0 800x600x24" bash -c '
        cd "$WORK"
        wine tarvimo.exe </dev/null >/dev/null 2>&1 &
        for _ in $(seq 100); do
            xwininfo -root -tree 2>/dev/null | grep -q "\"$TITLE\"" && break
            sleep 0.2
        done
        sleep 2
        id=$(xwininfo -root -tree | grep "\"$TITLE\"" | head -1 | awk "{print \$1}")
        import -window "$id" "$OUT"
        wineserver -k
    '
    echo "screenshots: $out"
}

shoot process Tarvimo "$ROOT/docs/win32-process.png"
shoot settings Tarvimo "$ROOT/docs/win32-settings.png"
shoot about About "$ROOT/docs/win32-about.png"
