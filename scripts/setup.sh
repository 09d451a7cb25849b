#!/usr/bin/env bash
# Installs the Debian packages the project needs; does nothing when all are present.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build
    googletest libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    wine64 wine g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
    qt6-base-dev qt6-translations-l10n
    xvfb xauth imagemagick fonts-dejavu-core fonts-liberation2
    sharutils hyperfine python3 time openssl
    dpkg-dev file zip unzip lintian desktop-file-utils appstream man-db
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=()
[[ $(id -u) -ne 0 ]] && SUDO=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
