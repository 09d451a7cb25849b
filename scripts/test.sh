#!/usr/bin/env bash
# Runs every test: the include-layer check, native (with ASan/UBSan), the file-layer tests again
# under ThreadSanitizer (the file streams write on a thread of their own), the Windows x86_64
# tests under wine64, the 32-bit Windows release build with warnings as errors, the 32-bit tests
# and a smoke test of the shipped 32-bit programs under qemu-i386 with an i386 Wine, the packages
# tested as installed, and a short fuzzing pass.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-2}

"$ROOT/scripts/setup.sh" test || { echo "test: setup failed" >&2; exit 1; }

results=()
failed=0
step() { # step NAME COMMAND...
    local name=$1
    shift
    local start=$SECONDS
    echo "==== $name"
    if "$@"; then
        results+=("PASS  $name ($((SECONDS - start)) s)")
    else
        results+=("FAIL  $name ($((SECONDS - start)) s)")
        failed=1
    fi
}

# Each build is a preset of CMakePresets.json, in build/PRESET.
configure() { # configure PRESET
    cmake --preset "$1" >"build/$1.configure.log" 2>&1 ||
        { cat "build/$1.configure.log"; return 1; }
}

# Runs the tests of a build (ctest ARGS... narrow them) and keeps each test's whole output in
# DIR/junit.xml, from which the summary lists the skipped cases and why.
run_tests() { # run_tests DIR [CTEST ARGS...]
    local dir=$1
    shift
    (cd "$dir" && ctest --output-on-failure -j "$JOBS" --test-output-size-passed 4000000 \
        --test-output-size-failed 4000000 --output-junit junit.xml "$@")
}

# Builds all it can (one broken target does not hide the other tests' results), then runs
# every test; fails when either part failed.
build_and_test() { # build_and_test DIR
    local rc=0
    cmake --build "$1" -j "$JOBS" -- -k 0 || rc=1
    run_tests "$1" || rc=1
    return $rc
}

# No source file includes a header of a layer above or beside its own; the check's own test
# shows it failing on deliberate back edges.
layers() {
    python3 scripts/check-layers.py && python3 scripts/check-layers-test.py
}

# Which ways through the codec (the plain path, each line kernel) the suites of each build ran.
kernels_run() {
    local dir
    for dir in build/asan build/win64 build/win32-test; do
        [[ -f $dir/junit.xml ]] || continue
        python3 "$ROOT/scripts/kernels-run.py" "      codec paths, ${dir#build/}" "$dir/junit.xml"
    done
}

# The skipped cases of the builds that ran, for the summary.
skipped_cases() {
    local dir
    for dir in build/asan build/tsan build/win64 build/win32-test; do
        [[ -f $dir/junit.xml ]] || continue
        python3 "$ROOT/scripts/skipped.py" "$dir/junit.xml" | sed "s|^SKIP  |SKIP  ${dir#build/}: |"
    done
}

native() {
    configure asan && build_and_test build/asan
}

# Only the suites that drive the file streams; the rest has no threads of its own.
THREAD_SUITES="platform_tests cli_tests tarvimo_fault_tests"
tsan() {
    local rc=0
    configure tsan || return 1
    # shellcheck disable=SC2086
    cmake --build build/tsan -j "$JOBS" --target $THREAD_SUITES -- -k 0 || rc=1
    run_tests build/tsan -L "^(${THREAD_SUITES// /|})\$" || rc=1
    return $rc
}

win64() {
    local rc=0
    configure win64 && build_and_test build/win64 || rc=1
    "$ROOT/cmake/wine-run.sh" --kill "$ROOT/build/win64"
    return $rc
}

# The 32-bit Windows programs that ship: release, warnings as errors, no tests in the build.
win32() {
    configure win32 && cmake --build build/win32 -j "$JOBS" -- -k 0
}

# The three packages from release builds of their own, then the .deb installed into this (throwaway)
# machine and the x64 zip run under wine64.
packages() {
    "$ROOT/scripts/package.sh" && "$ROOT/scripts/test-package.sh"
}

# --- 32-bit Windows, run: qemu-i386 runs an i386 Wine (cmake/run32, installed by setup.sh) ---
RUN32="$ROOT/cmake/run32/wine32-run.sh"
WIN32_TIMES=()

# The same release flags with the emulator set, so that every suite is built and run, the
# window's included. The Wine prefix is made first and timed apart from the suites.
win32_tests() {
    local rc=0 start
    configure win32-test || return 1
    cmake --build build/win32-test -j "$JOBS" -- -k 0 || rc=1
    start=$SECONDS
    "$RUN32" --prefix "$ROOT/build/win32-test" || rc=1
    WIN32_TIMES+=("Wine prefix $((SECONDS - start)) s")
    run_tests build/win32-test | tee build/win32-test.ctest.log || rc=1
    win32_test_summary
    return $rc
}

# Each suite's time, and the line kernels the codec suite ran, for the summary.
win32_test_summary() {
    local log=build/win32-test.ctest.log kernels
    mapfile -t -O "${#WIN32_TIMES[@]}" WIN32_TIMES < <(sed -nE \
        's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.+.* ([0-9.]+) sec$/\1 \2/p' "$log" | awk '{printf "%s %.0f s\n", $1, $2}')
    kernels=$(grep -ho '^\[ kernels  \] .*' build/win32-test/Testing/Temporary/LastTest.log 2>/dev/null | head -1)
    WIN32_TIMES+=("kernels run: ${kernels#\[ kernels  \] }")
}

# The release tarvimo.exe and tarvimo-cli.exe themselves, started under the emulator.
win32_smoke() {
    local rc=0
    tests/smoke/smoke-win32.sh build/win32 build/win32-test || rc=1
    "$RUN32" --kill "$ROOT/build/win32-test"
    return $rc
}

main() {
    mkdir -p build
    rm -f build/*/junit.xml
    trap '"$ROOT/cmake/wine-run.sh" --kill "$ROOT/build/win64" 2>/dev/null
        "$RUN32" --kill "$ROOT/build/win32-test" 2>/dev/null' EXIT
    step "include layers" layers
    step "native build and tests (ASan/UBSan)" native
    step "file-layer tests under ThreadSanitizer" tsan
    step "win64 build and tests under wine64" win64
    step "win32 release build (-Werror, the exe that ships)" win32
    step "win32 build and every suite under qemu-i386 + i386 Wine" win32_tests
    step "win32 smoke test of the shipped tarvimo.exe and tarvimo-cli.exe" win32_smoke
    step "packages built and tested as installed" packages
    if [[ -x fuzz/run.sh ]]; then
        step "short fuzzing pass" fuzz/run.sh --short
    fi

    echo
    echo "==== summary"
    printf '%s\n' "${results[@]}"
    [[ ${#WIN32_TIMES[@]} -gt 0 ]] && printf '      32-bit: %s\n' "${WIN32_TIMES[@]}"
    kernels_run
    skipped_cases
    if [[ $failed -ne 0 ]]; then
        echo "test: FAILED"
        return 1
    fi
    echo "test: all passed"
}

# The whole script is read before anything runs, so editing it meanwhile cannot derail a run.
main "$@"; exit $?
