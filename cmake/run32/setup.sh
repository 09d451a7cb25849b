#!/usr/bin/env bash
# Prepares what the 32-bit Windows build needs to run here. This kind of machine runs no 32-bit
# x86 code at all, so qemu-i386 (user mode) runs Debian's i386 Wine, unpacked into a private
# sysroot: the machine's own package state is left alone (no i386 architecture is added). A
# small preload library (preload.c) works around four faults of qemu 7.2 that Wine meets.
#   setup.sh [DIR]   DIR defaults to $TARVIMO_RUN32_DIR, else ${XDG_CACHE_HOME:-$HOME/.cache}/tarvimo/run32
# Prints DIR. Idempotent and safe to run from several builds at once; the first run downloads
# about 140 MB, later runs only check.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${1:-${TARVIMO_RUN32_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tarvimo/run32}}
mkdir -p "$dir"
exec 9>"$dir/.lock"
flock 9

SUDO=()
[[ $(id -u) -ne 0 ]] && SUDO=(sudo)

install_host_packages() {
    # The i386 Wine talks to the machine's own 64-bit wineserver, so the wine64 package must be
    # there (and of the same version: see download_wine).
    local need=() p
    for p in qemu-user-static gcc-multilib wine64 wine; do
        dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
    done
    [[ ${#need[@]} -eq 0 ]] && return 0
    echo "run32: installing ${need[*]}" >&2
    "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q \
        --no-install-recommends "${need[@]}" >/dev/null
}

# The i386 Wine of exactly the host's Wine version: wine and wineserver speak a protocol
# that changes between versions.
wine_version() { dpkg-query -W -f='${Version}' wine64; }

download_wine() {
    local root=$dir/sysroot apt=$dir/apt version
    version=$(wine_version)
    [[ -f $root/.version && $(cat "$root/.version") == "$version" ]] && return 0
    echo "run32: downloading the i386 Wine $version (about 140 MB, once)" >&2
    # A private apt state that knows only i386; it downloads and unpacks, never installs.
    mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/cache"
    : >"$apt/status"
    cat >"$apt/apt.conf" <<CONF
Dir::State::status "$apt/status";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
Dir::Cache::archives "$apt/archives";
APT::Architecture "i386";
APT::Architectures { "i386"; };
APT::Install-Recommends "false";
APT::Sandbox::User "root";
DPkg::Post-Invoke { };
APT::Update::Post-Invoke { };
APT::Update::Post-Invoke-Success { };
CONF
    APT_CONFIG=$apt/apt.conf apt-get update -q >/dev/null
    rm -f "$apt/archives"/*.deb
    APT_CONFIG=$apt/apt.conf apt-get install -y -q --download-only "wine32=$version" "libwine=$version" \
        libxcursor1 libxi6 libxrandr2 libxrender1 libxinerama1 libxcomposite1 libxfixes3 libxxf86vm1 \
        >/dev/null
    rm -rf "$root.new"
    mkdir -p "$root.new/etc"
    local deb
    for deb in "$apt/archives"/*.deb; do dpkg -x "$deb" "$root.new"; done
    # The i386 loader must find the sysroot's libraries through the sysroot's own cache, not
    # the host's (FreeType fails to load otherwise).
    echo 'include /etc/ld.so.conf.d/*.conf' >"$root.new/etc/ld.so.conf"
    ldconfig -r "$root.new"
    mark_zlib "$root.new"
    rm -f "$apt/archives"/*.deb
    echo "$version" >"$root.new/.version"
    rm -rf "$root"
    mv "$root.new" "$root"
}

# Debian ships zlib1.dll for Wine without the mark that Wine loads builtin DLLs by, and
# user32.dll then fails to load.
mark_zlib() {
    local root=$1
    local src=$root/usr/i686-w64-mingw32/lib/zlib1.dll dlls=$root/usr/lib/i386-linux-gnu/wine/i386-windows
    [[ -f $src && -d $dlls ]] || return 0
    python3 - "$src" "$dlls/zlib1.dll" <<'PY'
import sys
b = bytearray(open(sys.argv[1], "rb").read())
mark = b"Wine builtin DLL"
b[0x40:0x40 + 32] = mark + bytes(32 - len(mark))
open(sys.argv[2], "wb").write(b)
PY
}

# The preload library: 32-bit for the Wine processes, and an empty 64-bit one so that native
# processes which inherit LD_PRELOAD (the wineserver, the shell) stay quiet. Rebuilt when its
# source changes.
build_preload() {
    local stamp=$dir/shim/.source sum
    sum=$(sha256sum "$here/preload.c" | cut -d' ' -f1)
    [[ -f $stamp && $(cat "$stamp") == "$sum" ]] && return 0
    mkdir -p "$dir/shim/lib/i386-linux-gnu" "$dir/shim/lib/x86_64-linux-gnu"
    gcc -m32 -O2 -shared -fPIC -o "$dir/shim/lib/i386-linux-gnu/preload.so" "$here/preload.c" -ldl -lpthread
    echo 'void run32_noop(void) {}' |
        gcc -x c -O2 -shared -fPIC -o "$dir/shim/lib/x86_64-linux-gnu/preload.so" -
    echo "$sum" >"$stamp"
}

install_host_packages
download_wine
build_preload
echo "$dir"
