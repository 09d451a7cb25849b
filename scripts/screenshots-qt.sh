#!/usr/bin/env bash
# Renders the Qt window's two pages and its About box under Xvfb (x11 platform) into
# docs/qt-process.png, docs/qt-settings.png and docs/qt-about.png, and the window during a run
# into docs/qt-progress.png; then the pages and the box on screens of 144 and 192 dpi into
# docs/qt-process-144.png and so on.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${BUILD:-build/release}

if [[ ! -f $BUILD/build.ninja ]]; then
    cmake --preset release -B "$BUILD"
fi
cmake --build "$BUILD" -j 2 --target tarvimo_qt_screenshots

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvimo-shots.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$ROOT/docs"
# A desktop set to 144 or 192 dpi gives Qt a device pixel ratio of 1.5 or 2, as this does.
for dpi in 96 144 192; do
    suffix=
    [[ $dpi == 96 ]] || suffix=-$dpi
    rm -rf "${scratch:?}"/*
    QT_SCALE_FACTOR=$(awk "BEGIN { print $dpi / 96 }") QT_QPA_PLATFORM=xcb \
        xvfb-run -a -s "-screen 0 1600x1200x24 -dpi $dpi" \
        "$BUILD/src/qt/tarvimo_qt_screenshots" "$ROOT/docs" "$scratch" ${suffix:+"$suffix"}
done
