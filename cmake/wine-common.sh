# shellcheck shell=bash
# What cmake/wine-run.sh (wine64) and cmake/run32/wine32-run.sh (i386 Wine under qemu-i386)
# share: where a build's Wine prefix lives, and running a program with its output streamed
# back. Sourced, not run.

# The nearest ancestor of DIR (itself included) that holds a CMakeCache.txt.
wine_build_dir() { # wine_build_dir DIR
    local d=$1
    while [[ $d != / && -n $d ]]; do
        [[ -f $d/CMakeCache.txt ]] && { printf '%s\n' "$d"; return 0; }
        d=$(dirname "$d")
    done
    return 1
}

# OVERRIDE when it is set; else NAME inside the build directory that holds PROGRAM; else a
# folder of this user's in TMPDIR, for a program outside any build.
wine_prefix_for() { # wine_prefix_for PROGRAM OVERRIDE NAME
    local program=$1 override=$2 name=$3 build
    if [[ -n $override ]]; then
        printf '%s\n' "$override"
        return
    fi
    if build=$(wine_build_dir "$(cd "$(dirname "$program")" 2>/dev/null && pwd)"); then
        printf '%s\n' "$build/$name"
    else
        printf '%s\n' "${TMPDIR:-/tmp}/tarvimo-$name-$(id -u)"
    fi
}

# Runs LOADER ARGS... and exits with its exit code. The program's output goes to temp files that
# are streamed back: Wine's helper processes inherit whatever the program was given and would
# otherwise keep ctest's pipe open for seconds after the test ended.
wine_run_streamed() { # wine_run_streamed LOADER ARGS...
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXX")
    child=0
    trap '[[ $child -ne 0 ]] && kill "$child" 2>/dev/null; rm -rf "$tmp"' EXIT
    trap 'exit 143' TERM INT

    : >"$tmp/out"
    : >"$tmp/err"
    "$@" <&0 >"$tmp/out" 2>"$tmp/err" &
    child=$!
    tail -s 0.05 -f --pid="$child" "$tmp/out" &
    local tail_out=$!
    tail -s 0.05 -f --pid="$child" "$tmp/err" >&2 &
    local tail_err=$!
    wait "$child"
    local rc=$?
    child=0
    wait "$tail_out" "$tail_err"
    exit "$rc"
}
