#!/usr/bin/env bash
# Renders the Qt window's two pages and its About box under Xvfb (x11 platform) into
# docs/qt-process.png, docs/qt-settings.png and docs/qt-about.png, and the window during a run
# into docs/qt-progress.png.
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
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
    "$BUILD/src/qt/tarvimo_qt_screenshots" "$ROOT/docs" "$scratch"
