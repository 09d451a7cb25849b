# shellcheck shell=bash
# One size of the side-by-side benchmark: makes the inputs, checks every tool's output once
# (and measures its peak RSS on that run), then times all checked tools side by side with
# hyperfine, in rounds. Sourced by bench/run.sh, which sets ROOT, BENCH, DATA, CLI, FLOOR, PY,
# RUNS, ROUNDS and MARKDOWN.

# Random input of the given size in MiB, kept between runs.
make_random_input() {
    local mib=$1 file=$2
    local bytes=$((mib * 1048576))
    if [[ -f "$file" && $(stat -c %s "$file") -eq $bytes ]]; then
        return 0
    fi
    echo "bench: making $file ($mib MiB of random bytes)" >&2
    head -c "$bytes" /dev/urandom >"$file.tmp"
    mv "$file.tmp" "$file"
}

# Each tool decodes text made by its own encoder; tarvimo-cli and python read ours.
make_decoder_inputs() {
    local in=$1 stem=$2
    "$CLI" encode --mime -f "$in" "$stem.mime"
    "$CLI" encode --uu -f "$in" "$stem.uu"
    base64 -w 60 "$in" >"$stem.b64"
    uuencode "$in" payload >"$stem.sharuu"
    openssl base64 -e -in "$in" -out "$stem.ossl"
    # Other writers' layouts, for our decoder and the usual tool beside it; CR LF by conversion.
    base64 -w 64 "$in" >"$stem.b64w"
    base64 -w 76 "$in" >"$stem.b76"
    base64 -w 0 "$in" >"$stem.b0"
    local f
    for f in sharuu b64w b76; do
        sed 's/$/\r/' "$stem.$f" >"$stem.$f-crlf"
    done
}

# The check of an I/O floor row, whose output is filler: only its size can be checked.
size_is() {
    echo "test \$(stat -c %s $1) -eq $2"
}

# Rows: name, command, check. The check must show that the command's output holds exactly
# the input again, before any figure of that command is reported.
define_rows() {
    local in stem out cli fmt py io_floor bytes mime
    bytes=$(stat -c %s "$1")
    mime=$(stat -c %s "$2.mime")
    in=$(printf %q "$1")
    stem=$(printf %q "$2")
    out=$(printf %q "$3")
    cli=$(printf %q "$CLI")
    io_floor=$(printf %q "$FLOOR")
    fmt="$(printf %q "$PY") $(printf %q "$BENCH/formatcheck.py")"
    py="$(printf %q "$PY") $(printf %q "$BENCH/b64stream.py")"
    ROWS=(
        "cp|cp $in $out/cp|cmp -s $in $out/cp"
        "dd bs=256K (read/write loop)|dd if=$in of=$out/dd bs=256K status=none|cmp -s $in $out/dd"
        "I/O floor: read, write MIME size|$io_floor read $in $out/fe 62 45|$(size_is "$out/fe" $((bytes * 62 / 45)))"
        "I/O floor: mmap, write MIME size|$io_floor mmap $in $out/fm 62 45|$(size_is "$out/fm" $((bytes * 62 / 45)))"
        "I/O floor: read MIME, write binary size|$io_floor read $stem.mime $out/fd 45 62|$(size_is "$out/fd" $((mime * 45 / 62)))"
        "I/O floor: read, write MIME size behind|$io_floor behind $in $out/fb 62 45|$(size_is "$out/fb" $((bytes * 62 / 45)))"
        "I/O floor: read MIME, write binary size behind|$io_floor behind $stem.mime $out/fdb 45 62|$(size_is "$out/fdb" $((mime * 45 / 62)))"
        "tarvimo-cli encode --uu|$cli encode --uu -f $in $out/enc.uu|$fmt --uu $in $out/enc.uu"
        "tarvimo-cli encode --mime|$cli encode --mime -f $in $out/enc.mime|$fmt --mime $in $out/enc.mime"
        "tarvimo-cli decode --uu|$cli decode --uu -f $stem.uu $out/dec.uu|cmp -s $in $out/dec.uu"
        "tarvimo-cli decode --mime|$cli decode --mime -f $stem.mime $out/dec.mime|cmp -s $in $out/dec.mime"
        # The same runs printing their progress (a line per update, into a file): within the
        # noise of the plain rows above, or the counting costs too much.
        "tarvimo-cli encode --mime --progress|$cli encode --mime --progress -f $in $out/encp.mime 2> $out/encp.log|$fmt --mime $in $out/encp.mime && grep -q ': 100% ' $out/encp.log"
        "tarvimo-cli decode --mime --progress|$cli decode --mime --progress -f $stem.mime $out/decp.mime 2> $out/decp.log|cmp -s $in $out/decp.mime && grep -q ': 100% ' $out/decp.log"
        "tarvimo-cli decode --uu (other text: uuencode, LF)|$cli decode --uu -f $stem.sharuu $out/dec.sharuu|cmp -s $in $out/dec.sharuu"
        "tarvimo-cli decode --uu (other text: uuencode, CR LF)|$cli decode --uu -f $stem.sharuu-crlf $out/dec.sharuuc|cmp -s $in $out/dec.sharuuc"
        "tarvimo-cli decode --mime (other text: 64 columns, LF)|$cli decode --mime -f $stem.b64w $out/dec.b64w|cmp -s $in $out/dec.b64w"
        "tarvimo-cli decode --mime (other text: 64 columns, CR LF)|$cli decode --mime -f $stem.b64w-crlf $out/dec.b64wc|cmp -s $in $out/dec.b64wc"
        "tarvimo-cli decode --mime (other text: 76 columns, LF)|$cli decode --mime -f $stem.b76 $out/dec.b76|cmp -s $in $out/dec.b76"
        "tarvimo-cli decode --mime (other text: 76 columns, CR LF)|$cli decode --mime -f $stem.b76-crlf $out/dec.b76c|cmp -s $in $out/dec.b76c"
        "tarvimo-cli decode --mime (other text: one line)|$cli decode --mime -f $stem.b0 $out/dec.b0|cmp -s $in $out/dec.b0"
        "uudecode (uuencode, CR LF: tr -d CR first)|tr -d '\\r' < $stem.sharuu-crlf %PIPE% uudecode -o $out/uudecc|cmp -s $in $out/uudecc"
        "base64 -d (64 columns, LF)|base64 -d $stem.b64w > $out/b64wd|cmp -s $in $out/b64wd"
        "base64 -di (64 columns, CR LF)|base64 -di $stem.b64w-crlf > $out/b64wdc|cmp -s $in $out/b64wdc"
        "base64 -d (76 columns, LF)|base64 -d $stem.b76 > $out/b76d|cmp -s $in $out/b76d"
        "base64 -di (76 columns, CR LF)|base64 -di $stem.b76-crlf > $out/b76dc|cmp -s $in $out/b76dc"
        "base64 -d (one line)|base64 -d $stem.b0 > $out/b0d|cmp -s $in $out/b0d"
        "base64 -w 60|base64 -w 60 $in > $out/b64|base64 -d $out/b64 | cmp -s - $in"
        "base64 -d|base64 -d $stem.b64 > $out/b64d|cmp -s $in $out/b64d"
        "base64 -di (our CRLF text)|base64 -di $stem.mime > $out/b64di|cmp -s $in $out/b64di"
        "uuencode|uuencode $in payload > $out/uuenc|uudecode -o /dev/stdout $out/uuenc | cmp -s - $in"
        "uudecode|uudecode -o $out/uudec $stem.sharuu|cmp -s $in $out/uudec"
        "openssl base64|openssl base64 -e -in $in -out $out/ossl|openssl base64 -d -in $out/ossl | cmp -s - $in"
        "openssl base64 -d|openssl base64 -d -in $stem.ossl -out $out/ossld|cmp -s $in $out/ossld"
        "python3 binascii encode|$py encode $in $out/pyenc|$fmt --mime $in $out/pyenc"
        "python3 binascii decode|$py decode $stem.mime $out/pydec|cmp -s $in $out/pydec"
    )
}

# Runs each row once under /usr/bin/time, checks its output, and writes name, peak RSS (KiB)
# and the verdict to the meta file. Rows that pass go on to be timed.
check_rows() {
    local out=$1 meta=$2 row name cmd check rss verdict
    TIMED=()
    : >"$meta"
    for row in "${ROWS[@]}"; do
        IFS='|' read -r name cmd check <<<"$row"
        # A row's fields are split at '|', so a pipeline in a command is written %PIPE%.
        cmd=${cmd//%PIPE%/|}
        rm -f "$out"/*
        verdict=ok
        if ! rss=$(peak_rss_kib "$cmd" 2>/dev/null); then
            rss=0
            verdict="FAILED (exit status)"
        elif ! bash -c "$check"; then
            verdict="FAILED (output differs)"
        fi
        rm -f "$out"/*
        printf '%s\t%s\t%s\n' "$name" "$rss" "$verdict" >>"$meta"
        if [[ $verdict == ok ]]; then
            TIMED+=(-n "$name" "$cmd")
        else
            echo "bench: $name: $verdict" >&2
        fi
    done
}

bench_size() {
    local mib=$1
    local in="$DATA/rand-${mib}M.bin" stem="$DATA/rand-${mib}M" out="$DATA/out"
    local runs=${RUNS:-$([[ $mib -lt 256 ]] && echo 10 || echo 5)}
    local meta="$DATA/meta-${mib}M.tsv" round json
    local jsons=()
    mkdir -p "$out"
    make_random_input "$mib" "$in"
    make_decoder_inputs "$in" "$stem"
    define_rows "$in" "$stem" "$out"
    warm_cache "$in" "$stem".*
    echo "bench: $mib MiB: checking each tool's output" >&2
    check_rows "$out" "$meta"
    local load_before
    load_before=$(load_average)
    # hyperfine times one command's runs back to back. This virtual machine's speed drifts over
    # minutes, which would favour whichever command met a quiet stretch; passing over all the
    # commands in rounds and pooling the timings spreads every command over the whole run.
    rm -f "$DATA/hyperfine-${mib}M"*.json
    for ((round = 1; round <= ROUNDS; round++)); do
        json="$DATA/hyperfine-${mib}M-round$round.json"
        jsons+=("$json")
        echo "bench: $mib MiB: timing, round $round of $ROUNDS, $runs runs per command" >&2
        # Each timed run starts alike: no earlier output, and nothing written before it still
        # waiting to be written back while it is timed.
        hyperfine --style basic --warmup 1 --runs "$runs" --prepare "rm -f $(printf %q "$out")/*; sync" \
            --export-json "$json" "${TIMED[@]}" >&2
    done
    rm -f "$out"/*
    "$PY" "$BENCH/report.py" --size-mib "$mib" --load "$load_before / $(load_average)" \
        ${MARKDOWN:+--markdown "$MARKDOWN"} --checks "$meta" "${jsons[@]}"
    # A tool whose output did not come back to the input fails the run.
    ! grep -q FAILED "$meta"
}
