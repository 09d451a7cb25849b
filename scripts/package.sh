#!/usr/bin/env bash
# Builds the packages into dist/ (the .deb from a release build of its own, build/pkg-linux; the
# zips from the Windows presets' release builds) and prints their
# names and sizes: the Debian package of the Linux programs, and the portable zips of the 32-bit
# and 64-bit Windows programs.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-2}
export JOBS

"$ROOT/scripts/setup.sh" || { echo "package: setup failed" >&2; exit 1; }
mkdir -p build dist
rm -f dist/tarvimo_*.deb dist/tarvimo-*.zip

# The Debian package: built with Debian's own hardening flags, the window keeping its files in
# the user's folders (TARVIMO_PACKAGED), stripped by CPack.
build=build/pkg-linux
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DTARVIMO_PACKAGED=ON \
    -DTARVIMO_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$JOBS"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
(cd "$build" && cpack -G DEB -B "$ROOT/$build/cpack" >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
mv "$build/cpack/tarvimo_${version}_amd64.deb" dist/

for arch in win32 win64; do
    scripts/package-zip.sh "$arch" "$version" dist
done

echo
echo "package: built in dist/"
for f in "dist/tarvimo_${version}_amd64.deb" "dist/tarvimo-$version-win32.zip" "dist/tarvimo-$version-win64.zip"; do
    printf '%-36s %9d bytes (%s)\n' "$(basename "$f")" "$(stat -c %s "$f")" "$(du -h --apparent-size "$f" | cut -f1)"
done
