#!/bin/sh
# Builds the RTF reader's fuzz target with clang in its own build directory and runs it
# for the given number of seconds on a corpus seeded with the RTF fixtures.
#   fuzz/run.sh [SECONDS]      (default 60)
# VARNEL_FUZZ_BUILD_DIR picks the build directory (default build-fuzz beside the
# sources). A crash leaves its input in <build>/fuzz-artifacts/; keep it as a regression
# fixture in tests/data/rtf/fuzz/.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VARNEL_FUZZ_BUILD_DIR:-$root/build-fuzz}

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNEL_BUILD_FUZZ=ON -DVARNEL_BUILD_TESTS=OFF -DVARNEL_BUILD_BENCH=OFF -DVARNEL_BUILD_UI=OFF
ninja -C "$build" fuzz_rtf

corpus=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
mkdir -p "$corpus" "$artifacts"
# Seeds: every fixture, and every input that ever crashed the reader.
for f in "$root"/tests/data/rtf/*.rtf "$root"/tests/data/rtf/fuzz/*; do
    [ -f "$f" ] && cp "$f" "$corpus/"
done

status=0
"$build/fuzz/fuzz_rtf" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -dict="$root/fuzz/rtf.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "$corpus" || status=$?
if [ "$status" -ne 0 ]; then
    echo "fuzz_rtf found a failure; its input is in $artifacts/ (copy it to tests/data/rtf/fuzz/)" >&2
fi
exit "$status"
