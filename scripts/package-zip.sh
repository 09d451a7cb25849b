#!/usr/bin/env bash
# Builds the portable Windows zip of one architecture from its release build (the preset of that name):
# tarvimo.exe, tarvimo-cli.exe, a read-me in Russian and the licence, in one folder.
# Each exe must import system DLLs only (it is linked statically); any other import fails the build.
#   package-zip.sh win32|win64 VERSION OUTDIR
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
arch=$1 version=$2 outdir=$3
case $arch in
win32) triple=i686-w64-mingw32 ;;
win64) triple=x86_64-w64-mingw32 ;;
*) echo "package-zip: unknown architecture $arch" >&2; exit 2 ;;
esac
build=build/$arch
name=tarvimo-$version-$arch

# Every DLL here is part of Windows itself (msvcrt.dll included, since Windows 2000).
# (The check looks for " NAME ", so every name stands between blanks, also at a line break.)
SYSTEM_DLLS=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll "
SYSTEM_DLLS+=" oleacc.dll oleaut32.dll shell32.dll user32.dll "

check_imports() { # check_imports EXE
    local dlls bad=0
    dlls=$("$triple-objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
    [[ -n $dlls ]] || { echo "package-zip: no imports found in $1" >&2; return 1; }
    for dll in $dlls; do
        if [[ $SYSTEM_DLLS != *" $dll "* ]]; then
            echo "package-zip: $(basename "$1") imports $dll, which is not a system DLL" >&2
            bad=1
        fi
    done
    echo "$(basename "$1") imports: $(echo $dlls)"
    return $bad
}

# The programs of the Windows presets themselves (win32 is the -Werror release that ships, win64 the
# release the wine64 suites test), so the zip holds what was tested and nothing is built twice.
if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake --preset "$arch" >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
fi
cmake --build "$build" -j "${JOBS:-2}" --target tarvimo tarvimo-cli

stage=$build/zip/$name
rm -rf "$build/zip"
mkdir -p "$stage"
for exe in tarvimo tarvimo-cli; do
    "$triple-strip" -o "$stage/$exe.exe" "$(find "$build/src" -name "$exe.exe" -print -quit)"
    check_imports "$stage/$exe.exe"
done
# Text files as Windows' Notepad reads them whatever the system's code page: UTF-8 with a byte
# order mark, CR LF line ends.
to_windows_text() { printf '\xEF\xBB\xBF'; sed 's/$/\r/'; }
sed "s/@VERSION@/$version/; s/@ARCH@/$arch/" packaging/windows/README.txt | to_windows_text >"$stage/README.txt"
to_windows_text <LICENSE >"$stage/LICENSE.txt"

mkdir -p "$outdir"
rm -f "$outdir/$name.zip"
# Every entry dated by the sources (the last commit), not by the moment of the build.
stamp=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
find "$stage" -exec touch -d "@$stamp" {} +
(cd "$build/zip" && zip -q -X -9 -r "$ROOT/$outdir/$name.zip" "$name")
