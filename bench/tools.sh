# shellcheck shell=bash
# Shared helpers of bench/run.sh: the tools it needs, the Release build, the machine it runs on,
# and peak-RSS measurement. Sourced, not run.

# command -> Debian package that brings it
declare -A BENCH_PACKAGES=(
    [cmake]=cmake [ninja]=ninja-build [g++]=g++ [hyperfine]=hyperfine [/usr/bin/time]=time
    [uuencode]=sharutils [uudecode]=sharutils [openssl]=openssl [python3]=python3
    [base64]=coreutils [cmp]=diffutils [truncate]=coreutils [dd]=coreutils
)

missing_tools() {
    local tool
    for tool in "${!BENCH_PACKAGES[@]}"; do
        command -v "$tool" >/dev/null 2>&1 || echo "$tool"
    done
}

ensure_tools() {
    local missing
    missing=$(missing_tools)
    [[ -z "$missing" ]] && return 0
    echo "bench: missing tools: $(tr "\n" " " <<<"$missing")" >&2
    if [[ -x "$ROOT/scripts/setup.sh" ]]; then
        echo "bench: running scripts/setup.sh to install them" >&2
        "$ROOT/scripts/setup.sh" >&2
        missing=$(missing_tools)
    fi
    [[ -z "$missing" ]] && return 0
    local pkgs="" tool
    for tool in $missing; do pkgs+=" ${BENCH_PACKAGES[$tool]}"; done
    echo "bench: still missing: $(tr "\n" " " <<<"$missing"); install with: apt-get install$pkgs" >&2
    exit 1
}

# tarvimo-cli as shipped to users: optimised, no sanitizers, no debug checks.
build_cli() {
    echo "bench: building tarvimo-cli (Release, -O2) in build/bench" >&2
    (cd "$ROOT" && cmake --preset bench -B "$BUILD") >/dev/null
    cmake --build "$BUILD" -j2 --target tarvimo-cli io_floor >&2
    if cmake --build "$BUILD" --target help | grep -q '^bench_codec:'; then
        cmake --build "$BUILD" -j2 --target bench_codec >&2
    fi
}

load_average() {
    cut -d' ' -f1-3 /proc/loadavg
}

machine_line() {
    local cpu
    cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
    echo "machine: $(nproc) CPUs, $cpu, kernel $(uname -r), $(date -u '+%Y-%m-%d %H:%M UTC'), load $(load_average)"
}

# Runs a simple command (redirections allowed) once under /usr/bin/time and prints its peak
# RSS in KiB. The shell execs the tool, so the figure is the tool's own.
peak_rss_kib() {
    local cmd=$1 rss
    rss=$(mktemp)
    if ! /usr/bin/time -f '%M' -o "$rss" bash -c "exec $cmd" >/dev/null; then
        rm -f "$rss"
        return 1
    fi
    tail -n1 "$rss"
    rm -f "$rss"
}

# Page cache warm-up: read the files once so the timed runs measure no disk reads.
warm_cache() {
    cat "$@" >/dev/null
}
