#!/usr/bin/env bash
# Runs a Windows i686 program (PE32) under Debian's i386 Wine, emulated by qemu-i386, for ctest
# (CMAKE_CROSSCOMPILING_EMULATOR) or by hand.
#   wine32-run.sh PROGRAM.exe [ARGS...]   run it; exit with its exit code
#   wine32-run.sh --prefix BUILD_DIR      make that build's prefix now (else the first program does)
#   wine32-run.sh --kill [BUILD_DIR]      stop the wineserver of that build's prefix
#
# Uses what setup.sh (beside this file) prepares in TARVIMO_RUN32_DIR, and runs it first when
# that is missing. The kernel here runs no 32-bit code, so i386 ELF files go to qemu-i386
# through binfmt_misc: a private instance in a user namespace of our own (binfmt-ns.sh), so
# nothing changes for the rest of the machine.
#
# As cmake/wine-run.sh does for wine64: one prefix per build directory (`wineprefix32`, or
# $TARVIMO_WINEPREFIX32), made once under a lock with the null display driver, so windows work
# without an X server; the program's output goes through temp files, because Wine's helper
# processes would keep ctest's pipe open long after the program ended. TARVIMO_W32_X11=1 uses
# a prefix of its own (`wineprefix32-x11`) with the X11 driver on $DISPLAY, for screenshots.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
export TARVIMO_RUN32_DIR=${TARVIMO_RUN32_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tarvimo/run32}
if [[ ! -f $TARVIMO_RUN32_DIR/sysroot/.version || ! -f $TARVIMO_RUN32_DIR/shim/.source ]]; then
    "$HERE/setup.sh" "$TARVIMO_RUN32_DIR" >/dev/null || {
        echo "wine32-run: cmake/run32/setup.sh failed" >&2
        exit 1
    }
fi

if [[ ! -e /proc/sys/fs/binfmt_misc/qemu-i386 ]]; then
    exec unshare --user --map-root-user --mount --propagation private "$HERE/binfmt-ns.sh" "$0" "$@"
fi

# shellcheck source=cmake/wine-common.sh
source "$HERE/../wine-common.sh"

SYSROOT=$TARVIMO_RUN32_DIR/sysroot
export QEMU_LD_PREFIX=$SYSROOT
export WINELOADER=$SYSROOT/usr/lib/wine/wine
# The host's 64-bit server serves 32-bit clients as well.
export WINESERVER=/usr/lib/wine/wineserver64
# $LIB is expanded by each loader: the i386 one takes the real library, the host's the empty one.
export LD_PRELOAD="$TARVIMO_RUN32_DIR/shim/\$LIB/preload.so"
export WINEDEBUG=${TARVIMO_WINEDEBUG32:--all}
export WINEARCH=win32
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
X11=
if [[ -n ${TARVIMO_W32_X11:-} ]]; then
    X11=-x11
else
    unset DISPLAY WAYLAND_DISPLAY
fi

if [[ ${1:-} == --kill ]]; then
    if [[ -n ${2:-} ]]; then
        export WINEPREFIX=${TARVIMO_WINEPREFIX32:-$2/wineprefix32$X11}
    else
        WINEPREFIX=$(wine_prefix_for "$PWD/x" "${TARVIMO_WINEPREFIX32:-}" "wineprefix32$X11")
        export WINEPREFIX
    fi
    [[ -d $WINEPREFIX ]] && "$WINESERVER" -k >/dev/null 2>&1
    exit 0
fi

if [[ $# -lt 1 ]]; then
    echo "usage: wine32-run.sh PROGRAM.exe [ARGS...] | --prefix BUILD_DIR | --kill [BUILD_DIR]" >&2
    exit 2
fi

export WINEPREFIX
if [[ $1 == --prefix ]]; then
    WINEPREFIX=${TARVIMO_WINEPREFIX32:-${2:?usage: wine32-run.sh --prefix BUILD_DIR}/wineprefix32$X11}
else
    WINEPREFIX=$(wine_prefix_for "$1" "${TARVIMO_WINEPREFIX32:-}" "wineprefix32$X11")
fi
mkdir -p "$(dirname "$WINEPREFIX")"

reg_add() { "$WINELOADER" reg add "$@" /f >/dev/null 2>&1 </dev/null; }

# One test at a time creates the prefix; the others wait for it. "MS Sans Serif" is mapped to
# DejaVu Sans for the reason cmake/wine-run.sh gives (for screenshots, to its condensed cut,
# as scripts/screenshots-win32.sh does).
(
    flock 9
    if [[ ! -f $WINEPREFIX/.tarvimo-ready ]]; then
        rm -rf "$WINEPREFIX"
        "$WINELOADER" wineboot --init >/dev/null 2>&1 </dev/null
        face="DejaVu Sans"
        if [[ -n $X11 ]]; then
            reg_add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N
            fc-list : family | grep -q "DejaVu Sans Condensed" && face="DejaVu Sans Condensed"
        else
            reg_add 'HKCU\Software\Wine\Drivers' /v Graphics /d null
        fi
        reg_add 'HKCU\Software\Wine\Fonts\Replacements' /v "MS Sans Serif" /d "$face"
        "$WINESERVER" -w
        if [[ ! -f $WINEPREFIX/system.reg ]]; then
            echo "wine32-run: wineboot could not make $WINEPREFIX" >&2
            exit 1
        fi
        touch "$WINEPREFIX/.tarvimo-ready"
    fi
) 9>"$WINEPREFIX.lock" || exit 1

[[ $1 == --prefix ]] && exit 0

# Keep the server up between tests; test.sh stops it at the end of the run.
"$WINESERVER" -p30 >/dev/null 2>&1 </dev/null

wine_run_streamed "$WINELOADER" "$@"
