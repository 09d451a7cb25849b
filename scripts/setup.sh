#!/usr/bin/env bash
# Installs the Debian packages a command needs; does nothing when all are present.
#   scripts/setup.sh window   what building and opening the window needs (scripts/run.sh)
#   scripts/setup.sh test     that and what the tests, the Windows builds, fuzzing and the
#                             benchmarks need (scripts/test.sh; the default)
# and the runner of the 32-bit Windows build (cmake/run32/setup.sh) for the tests.
set -euo pipefail

# Compiler, CMake, Ninja, Qt 6 with its Russian stock texts, and the window's font.
WINDOW_PACKAGES=(
    build-essential cmake ninja-build ccache
    qt6-base-dev qt6-translations-l10n fonts-dejavu-core
)

TEST_PACKAGES=(
    googletest libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    wine64 wine g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
    qt6-base-private-dev
    xvfb xauth imagemagick fonts-liberation2
    sharutils uudeview hyperfine python3 time openssl valgrind
    dpkg-dev file zip unzip lintian desktop-file-utils appstream man-db
)

case ${1:-test} in
    window) PACKAGES=("${WINDOW_PACKAGES[@]}") ;;
    test) PACKAGES=("${WINDOW_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
    *) echo "usage: setup.sh [window|test]" >&2; exit 2 ;;
esac

install_packages() {
    local missing=() p
    for p in "${PACKAGES[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0

    echo "setup: installing ${missing[*]}"
    local SUDO=()
    [[ $(id -u) -ne 0 ]] && SUDO=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
    "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
}

# The runner of the 32-bit Windows build (qemu-i386 and an i386 Wine in a cache folder of its
# own; about 140 MB downloaded once): see cmake/run32/setup.sh.
install_run32() {
    "$(dirname "$0")/../cmake/run32/setup.sh" >/dev/null
}

install_packages
[[ ${1:-test} == test ]] && install_run32
exit 0
