#!/bin/sh
# Builds the fuzz targets with clang in their own build directory and runs each for the
# given number of seconds: fuzz_rtf (the RTF reader and writer) on a corpus seeded with
# the RTF fixtures, fuzz_open (the document opener: text kinds, proof files, detection,
# streamed text files) on one seeded with the text fixtures, fuzz_office (the Word and
# OpenDocument package reader and writer) on one seeded with the package fixtures.
#   fuzz/run.sh [SECONDS]      (default 60, for each target)
# VARNEL_FUZZ_BUILD_DIR picks the build directory (default build-fuzz beside the
# sources). A crash leaves its input in <build>/fuzz-artifacts/<target>/; keep it as a
# regression fixture in tests/data/rtf/fuzz/ or tests/data/documents/fuzz/.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VARNEL_FUZZ_BUILD_DIR:-$root/build-fuzz}

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNEL_BUILD_FUZZ=ON -DVARNEL_BUILD_TESTS=OFF -DVARNEL_BUILD_BENCH=OFF -DVARNEL_BUILD_UI=OFF
ninja -C "$build" fuzz_rtf fuzz_open fuzz_office

status=0
# run TARGET DICTIONARY MAXLEN SEED...: seeds are every fixture and every input that
# ever failed the target.
run() {
    target=$1
    dict=$2
    maxlen=$3
    shift 3
    corpus=$build/fuzz-corpus/$target
    artifacts=$build/fuzz-artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    for f in "$@"; do
        [ -f "$f" ] && cp "$f" "$corpus/"
    done
    if ! "$build/fuzz/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxlen" \
        -dict="$root/fuzz/$dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
        "$corpus"; then
        echo "$target found a failure; its input is in $artifacts/" >&2
        status=1
    fi
}
run fuzz_rtf rtf.dict 65536 "$root"/tests/data/rtf/*.rtf "$root"/tests/data/rtf/fuzz/*
# The streamed reading decides the kind from the first 4096 bytes: inputs must be able
# to go well beyond them.
run fuzz_open open.dict 16384 "$root"/tests/data/documents/*.txt "$root"/tests/data/documents/fuzz/*
# Packages, and XML placed in one as a Word document's or an OpenDocument text's main part.
run fuzz_office office.dict 65536 "$root"/tests/data/office/*.docx "$root"/tests/data/office/*.odt \
    "$root"/tests/data/office/fuzz/*
exit "$status"
