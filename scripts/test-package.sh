#!/usr/bin/env bash
# Tests the packages in dist/ (scripts/package.sh) as a user gets them:
#  - the Debian package: lintian, then installed with apt-get, its desktop file, metainfo and
#    manual pages validated, its programs run from PATH by an unprivileged user and by root, and
#    removed again. Installs into this machine: run it where that is wanted (as root, or with
#    sudo), as the test run does on its throwaway machine;
#  - the 64-bit Windows zip: unpacked into a fresh folder and run there under wine64.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/pkg-linux/CMakeCache.txt 2>/dev/null)
[[ -n $version ]] || { echo "test-package: no package build; run scripts/package.sh first" >&2; exit 1; }
DEB=dist/tarvimo_${version}_amd64.deb
ZIP=dist/tarvimo-$version-win64.zip

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
check() { # check DESCRIPTION COMMAND...: passes when the command succeeds
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
exit_status() { # exit_status EXPECTED DESCRIPTION COMMAND...
    local want=$1 what=$2 rc=0
    shift 2
    "$@" >/dev/null 2>&1 || rc=$?
    [[ $rc -eq $want ]] && pass "$what (exit $rc)" || fail "$what: exit $rc, expected $want"
}

SUDO=()
[[ $(id -u) -ne 0 ]] && SUDO=(sudo -n)
TEST_USER=tarvimo-pkgtest
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvimo-pkgtest.XXXXXX")
chmod 755 "$work"
mkdir -m 1777 "$work/run" # the test user's programs leave their ids here
made_user=0
installed=0
cleanup() {
    if [[ $installed -eq 1 ]]; then
        "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 purge -y -q tarvimo >/dev/null 2>&1
    fi
    [[ $made_user -eq 1 ]] && "${SUDO[@]}" userdel -r "$TEST_USER" >/dev/null 2>&1
    "$ROOT/cmake/wine-run.sh" --kill "$ROOT/build/zip-win64" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# as_user COMMAND...: runs in the test user's home with a clean environment.
as_user() {
    "${SUDO[@]}" runuser -u "$TEST_USER" -- env -i HOME="$user_home" PATH=/usr/local/bin:/usr/bin:/bin \
        LANG=C.UTF-8 sh -c 'cd "$HOME" && exec "$@"' sh "$@"
}

# run_window AS WHERE ENV...: starts the installed window offscreen as the test user (AS=user) or
# root (AS=root), waits until its working folders exist in WHERE, closes it with SIGTERM as a
# session's end would, and leaves its exit status in window_rc.
run_window() {
    local as=$1 where=$2
    shift 2
    local runner=()
    if [[ $as == user ]]; then
        runner=("${SUDO[@]}" runuser -u "$TEST_USER" -- env -i HOME="$user_home" PATH=/usr/bin:/bin)
    else
        runner=("${SUDO[@]}" env -i HOME="$work/roothome" PATH=/usr/bin:/bin)
    fi
    local pidfile=$work/run/window.pid
    rm -f "$pidfile"
    # The shell records its id and becomes the program, so the signal reaches the program itself.
    "${runner[@]}" QT_QPA_PLATFORM=offscreen "$@" sh -c "echo \$\$ >'$pidfile'; exec tarvimo" \
        >"$work/window.log" 2>&1 &
    local pid=$!
    for _ in $(seq 150); do
        "${SUDO[@]}" test -d "$where/OUT" && break
        sleep 0.1
    done
    "${SUDO[@]}" kill -TERM "$(cat "$pidfile")"
    window_rc=0
    timeout 30 tail --pid=$pid -f /dev/null || { window_rc=124; "${SUDO[@]}" kill -9 "$(cat "$pidfile")"; }
    wait $pid || window_rc=$?
    [[ $window_rc -eq 0 ]] || cat "$work/window.log"
}

test_deb() {
    echo "==== lintian $DEB"
    check "lintian: no errors" lintian --fail-on error "$DEB"

    echo "==== installing $DEB"
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q "./$DEB" \
        >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; return; }
    installed=1
    pass "apt-get install ./$DEB"

    echo "==== installed files"
    local desktop=/usr/share/applications/tarvimo.desktop
    check "desktop file valid" desktop-file-validate "$desktop"
    local exec icon
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    check "desktop Exec=$exec is /usr/bin/tarvimo on PATH" test "$(command -v "$exec")" = /usr/bin/tarvimo
    check "desktop Exec takes the one file it is handed" grep -qx 'Exec=tarvimo %f' "$desktop"
    local types type
    types=$(sed -n 's/^MimeType=//p' "$desktop")
    check "desktop declares MIME types" test -n "$types"
    for type in ${types//;/ }; do
        check "desktop MIME type $type is one the shared MIME database knows" test -f "/usr/share/mime/$type.xml"
        if [[ -f /usr/share/applications/mimeinfo.cache ]]; then
            check "\"Open With\" offers tarvimo for $type" grep -q "^$type=.*tarvimo.desktop" \
                /usr/share/applications/mimeinfo.cache
        fi
    done
    check "desktop Icon=$icon: 32x32 picture" test -f "/usr/share/icons/hicolor/32x32/apps/$icon.png"
    check "desktop Icon=$icon: scalable picture" test -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg"
    local metainfo
    metainfo=$(dpkg -L tarvimo | grep '^/usr/share/metainfo/.*\.metainfo\.xml$')
    check "metainfo $metainfo valid" appstreamcli validate --no-net "$metainfo"
    for page in tarvimo tarvimo-cli; do
        local file
        file=$(man -w "$page" 2>/dev/null)
        check "man $page found at $file" test "$file" = "/usr/share/man/man1/$page.1.gz"
        LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$work/man.txt" 2>"$work/man.err"
        check "man -l $page renders without warnings" test ! -s "$work/man.err"
        check "man $page has its sections" grep -q "EXIT STATUS" "$work/man.txt"
        [[ -s $work/man.err ]] && cat "$work/man.err"
    done

    echo "==== run as an unprivileged user"
    # The user is this test's own: one left by a run that was killed goes, home and all, so that
    # no file of that run can pass for this one's.
    id "$TEST_USER" >/dev/null 2>&1 && "${SUDO[@]}" userdel -r "$TEST_USER" >/dev/null 2>&1
    "${SUDO[@]}" useradd -m "$TEST_USER" || { fail "useradd"; return; }
    made_user=1
    user_home=$(getent passwd "$TEST_USER" | cut -d: -f6)
    local marker=$work/marker
    touch "$marker"
    sleep 1 # the marker's time must be older than anything written from now on

    check "tarvimo-cli on PATH" test "$(as_user sh -c 'command -v tarvimo-cli')" = /usr/bin/tarvimo-cli
    as_user sh -c 'head -c 100003 /dev/urandom >data.bin'
    for method in --uu --mime; do
        exit_status 0 "tarvimo-cli encode $method" as_user tarvimo-cli encode $method data.bin data.txt
        exit_status 0 "tarvimo-cli decode $method" as_user tarvimo-cli decode $method data.txt back.bin
        check "round trip $method gives the same bytes" as_user cmp -s data.bin back.bin
        exit_status 1 "tarvimo-cli refuses an existing output" as_user tarvimo-cli decode $method data.txt back.bin
        as_user rm -f data.txt back.bin
    done
    exit_status 1 "tarvimo-cli with a missing input" as_user tarvimo-cli encode --uu missing.bin out.txt
    exit_status 2 "tarvimo-cli usage error" as_user tarvimo-cli encode data.bin out.txt

    local conf=$user_home/.config/tarvimo
    run_window user "$conf"
    check "tarvimo closes with status 0 on SIGTERM" test "$window_rc" -eq 0
    check "settings in ~/.config/tarvimo/" "${SUDO[@]}" test -f "$conf/tarvimo.ini"
    check "working folders in ~/.config/tarvimo/" "${SUDO[@]}" test -d "$conf/IN" -a -d "$conf/OUT"
    check "the user's folders belong to the user" \
        test "$("${SUDO[@]}" stat -c %U "$conf/tarvimo.ini" "$conf/IN")" = "$TEST_USER"$'\n'"$TEST_USER"

    run_window user "$user_home/xdg/tarvimo" XDG_CONFIG_HOME="$user_home/xdg"
    check "with XDG_CONFIG_HOME set: settings in \$XDG_CONFIG_HOME/tarvimo/" \
        "${SUDO[@]}" test "$window_rc" -eq 0 -a -f "$user_home/xdg/tarvimo/tarvimo.ini"

    # Root may write /usr/bin: the installed program must not, all the same.
    echo "==== run as root"
    mkdir -p "$work/roothome"
    run_window root "$work/roothome/.config/tarvimo"
    check "as root: settings in root's ~/.config/tarvimo/" \
        test "$window_rc" -eq 0 -a -f "$work/roothome/.config/tarvimo/tarvimo.ini"

    local written
    written=$(find /usr -xdev -newer "$marker" 2>/dev/null)
    check "nothing written under /usr" test -z "$written"
    [[ -n $written ]] && echo "$written"

    echo "==== removing the package"
    "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 purge -y -q tarvimo >/dev/null 2>&1 &&
        installed=0
    check "apt-get purge removes the programs" test ! -e /usr/bin/tarvimo -a ! -e /usr/bin/tarvimo-cli
}

test_zip() {
    echo "==== $ZIP under wine64"
    local dir=$work/zip
    mkdir "$dir"
    unzip -q "$ZIP" -d "$dir" || { fail "unzip $ZIP"; return; }
    dir=$dir/tarvimo-$version-win64
    check "the zip holds the two programs, the read-me and the licence" \
        test -f "$dir/tarvimo.exe" -a -f "$dir/tarvimo-cli.exe" -a -f "$dir/README.txt" -a -f "$dir/LICENSE.txt"
    export TARVIMO_WINEPREFIX=$ROOT/build/zip-win64/wineprefix
    local wine=$ROOT/cmake/wine-run.sh
    (
        failures=0
        cd "$dir" || exit 1
        head -c 70001 /dev/urandom >data.bin
        for method in --uu --mime; do
            exit_status 0 "tarvimo-cli.exe encode $method" "$wine" ./tarvimo-cli.exe encode $method data.bin data.txt
            exit_status 0 "tarvimo-cli.exe decode $method" "$wine" ./tarvimo-cli.exe decode $method data.txt back.bin
            check "tarvimo-cli.exe round trip $method" cmp -s data.bin back.bin
            rm -f data.txt back.bin
        done
        exit_status 2 "tarvimo-cli.exe usage error" "$wine" ./tarvimo-cli.exe encode data.bin
        rm -f data.bin
        exit $failures
    ) || failures=$((failures + $?))

    "$wine" "$dir/tarvimo.exe" >"$work/wine-window.log" 2>&1 &
    local pid=$! rc=0
    for _ in $(seq 300); do
        [[ -d $dir/OUT ]] && break
        sleep 0.1
    done
    # taskkill without /f posts WM_CLOSE to the program's windows, as the user's close would;
    # repeated, in case the window was not yet made when the folders were.
    for _ in $(seq 30); do
        "$wine" taskkill.exe /im tarvimo.exe >/dev/null 2>&1
        timeout 1 tail --pid=$pid -f /dev/null && break
    done
    kill -0 $pid 2>/dev/null && { kill $pid; fail "tarvimo.exe did not close on WM_CLOSE"; }
    wait $pid || rc=$?
    check "tarvimo.exe closes with status 0" test $rc -eq 0
    check "tarvimo.exe keeps its settings beside itself" test -f "$dir/tarvimo.ini"
    check "tarvimo.exe made IN and OUT beside itself" test -d "$dir/IN" -a -d "$dir/OUT"
}

# One installed-package test at a time on a machine: the package and the user are the machine's.
exec 8>/tmp/tarvimo-pkgtest.lock
flock -w 1800 8 || fail "another installed-package test held the lock for 30 minutes"
if [[ -f $DEB ]]; then test_deb; else fail "missing $DEB"; fi
if [[ -f $ZIP ]]; then test_zip; else fail "missing $ZIP"; fi
echo
if [[ $failures -ne 0 ]]; then
    echo "test-package: $failures FAILED"
    exit 1
fi
echo "test-package: all passed"
