#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, preset fuzz in build/fuzz) and runs each: first every
# committed seed once (the same inputs every time), then for a bounded time.
#
#   fuzz/run.sh              every target for 300 s
#   fuzz/run.sh --short      every target for 20 s (the pass scripts/test.sh runs)
#   fuzz/run.sh --time S     every target for S seconds (fuzz/run.sh --time 1800: the long pass)
#   fuzz/run.sh --fast ...   the targets with UndefinedBehaviorSanitizer only (preset fuzz-fast,
#                            in build/fuzz-fast): many more executions a second, fewer faults seen
#   fuzz/run.sh --plain ...  the targets without sanitizers (preset fuzz-plain, in build/fuzz-plain,
#                            -O2): the most executions, only crashes, hangs and failed checks seen
#   fuzz/run.sh --runs N ... each target until N executions (no time bound), for goals such as
#                            "10 million executions without a finding"
#   fuzz/run.sh --seeds      only replay the committed seeds
#   fuzz/run.sh ... NAME...  only the targets named (fuzz_decode_mime, ...)
#
# Each timed run starts from its committed seeds (fuzz/corpus/<target>/) plus what earlier runs
# added in the git-ignored working corpus fuzz/corpus-work/<target>/. A finding (crash, hang,
# leak, sanitizer report, failed check) is saved under fuzz/corpus-work/artifacts/ and makes
# the script exit 1 after the other targets ran; the file is named in the summary.
set -u -o pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
preset=fuzz
work=$root/fuzz/corpus-work
seconds=300
runs=0
seeds_only=0
targets=()

while [[ $# -gt 0 ]]; do
    case $1 in
        --short) seconds=20 ;;
        --time)
            [[ ${2:-} =~ ^[0-9]+$ ]] || { echo "run.sh: --time needs a number of seconds" >&2; exit 2; }
            seconds=$2
            shift ;;
        --fast) preset=fuzz-fast ;;
        --plain) preset=fuzz-plain ;;
        --runs)
            [[ ${2:-} =~ ^[0-9]+$ ]] || { echo "run.sh: --runs needs a number of executions" >&2; exit 2; }
            runs=$2
            shift ;;
        --seeds) seeds_only=1 ;;
        -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "run.sh: unknown option $1" >&2; exit 2 ;;
        *) targets+=("$1") ;;
    esac
    shift
done
build=${TARVIMO_FUZZ_BUILD:-$root/build/$preset}

if ! command -v clang++ >/dev/null; then
    echo "run.sh: clang++ is missing (apt-get install clang libclang-rt-14-dev)" >&2
    exit 1
fi

# Configure once (a build dir made by another compiler is configured anew) and build, under a
# lock so that two passes started side by side do not build over each other.
build_targets() {
    # A directory configured by another compiler is made anew rather than reconfigured.
    grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt" 2>/dev/null || rm -rf "$build"
    (cd "$root" && cmake --preset "$preset" -B "$build") >"$build.configure.log" 2>&1 ||
        { cat "$build.configure.log" >&2; return 1; }
    mapfile -t built < <(grep -v '^[[:space:]]*$' "$build/fuzz/targets.txt")
    if [[ ${#targets[@]} -eq 0 ]]; then
        targets=("${built[@]}")
    fi
    for t in fuzz_decode_mime fuzz_decode_uu fuzz_roundtrip fuzz_fast_vs_plain fuzz_mime_pieces fuzz_ini fuzz_cp1251 fuzz_mail_reader fuzz_safe_name fuzz_yenc; do
        [[ " ${built[*]} " == *" $t "* ]] || echo "run.sh: $t is not built here (its library is missing)"
    done
    [[ ${#targets[@]} -gt 0 ]] || { echo "run.sh: no fuzz target to run" >&2; return 1; }
    cmake --build "$build" -j2 --target "${targets[@]}"
}
mkdir -p "$(dirname "$build")"
exec 8>"$build.lock"
flock 8
build_targets || exit 1
flock -u 8

mkdir -p "$work/artifacts" "$work/logs"
# Scratch files of the targets (the kit's temporary directories) on a RAM disk where there is one.
[[ -w /dev/shm ]] && export TMPDIR=/dev/shm
find "$work/logs" -name '*.log' -mtime +7 -delete 2>/dev/null
summary=()
failed=0

# Every committed seed, once each, in a fixed order: a fault they reach fails every pass alike.
replay_seeds() { # replay_seeds TARGET
    local t=$1 exe=$build/fuzz/$1 log=$work/logs/$1.seeds.$$.log seeds
    mapfile -t seeds < <(find "$here/corpus/$t" -type f | LC_ALL=C sort)
    if [[ ${#seeds[@]} -eq 0 ]]; then
        summary+=("$t: no committed seeds")
        return 0
    fi
    echo "== $t: ${#seeds[@]} seeds"
    if ! "$exe" -timeout=10 -rss_limit_mb=2048 "${seeds[@]}" >"$log" 2>&1; then
        failed=1
        grep -aE "ERROR|SUMMARY|deadly|Timeout|out-of-memory|^fuzz_|^Running" "$log" | tail -20
        summary+=("$t: a committed seed FAILS (see $log)")
        return 1
    fi
    summary+=("$t: ${#seeds[@]} committed seeds pass")
}
for t in "${targets[@]}"; do
    replay_seeds "$t"
done
[[ $seeds_only -eq 1 ]] && targets=()

for t in "${targets[@]}"; do
    exe=$build/fuzz/$t
    corpus=$work/$t
    mkdir -p "$corpus"
    log=$work/logs/$t.$$.log # passes may run side by side
    bound=(-max_total_time="$seconds")
    [[ $runs -gt 0 ]] && bound=(-runs="$runs")
    echo "== $t: ${bound[*]}"
    # The CPU seconds it got too: on a shared machine they, not the wall time, bound the executions.
    started=$SECONDS
    timing=()
    [[ -x /usr/bin/time ]] && timing=(/usr/bin/time -f "%U %S" -o "$log.cpu")
    limits=(-timeout=10 -max_len=4096)
    # The reader must take time linear in its text: inputs long enough that a quadratic path
    # runs for seconds, and a per-input limit that makes such an input a finding.
    [[ $t == fuzz_mail_reader ]] && limits=(-timeout=3 -max_len=65536)
    "${timing[@]}" "$exe" "$corpus" "$here/corpus/$t" "${bound[@]}" "${limits[@]}" -rss_limit_mb=2048 \
        -use_value_profile=1 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/$t-" >"$log" 2>&1
    rc=$?
    elapsed=$((SECONDS - started))
    cpu=$(awk 'END { printf "%.0f", $1 + $2 }' "$log.cpu" 2>/dev/null) # the last line: GNU time may say more
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    [[ -n $execs ]] || execs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -1)
    artifact=$(grep -ao "Test unit written to .*" "$log" | tail -1 | sed 's/Test unit written to //')
    if [[ $rc -ne 0 || -n $artifact ]]; then
        failed=1
        grep -aE "ERROR|SUMMARY|deadly|Timeout|out-of-memory|^fuzz_" "$log" | head -20
        summary+=("$t: ${execs:-?} executions in ${elapsed}s (${cpu:-?} CPU s): FOUND ${artifact:-(see $log)}")
    else
        summary+=("$t: ${execs:-?} executions in ${elapsed}s (${cpu:-?} CPU s): nothing found")
    fi
done

echo
per_target="${seconds}s"
[[ $runs -gt 0 ]] && per_target="$runs executions"
echo "== fuzz summary ($(date -u '+%Y-%m-%d %H:%M UTC'), preset $preset, $per_target per target)"
printf '%s\n' "${summary[@]}" | tee "$work/last-run.txt"
{ echo "# $(date -u '+%Y-%m-%d %H:%M UTC') at $(git -C "$root" rev-parse --short HEAD 2>/dev/null), preset $preset"
  printf '%s\n' "${summary[@]}"; } >>"$work/history.txt"
exit "$failed"
