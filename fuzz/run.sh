#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of
# seconds (default 60) with a fixed seed, starting from its committed seed
# corpus: fuzz_conversion (the nodelist reader and the classification) from
# fuzz/corpus, fuzz_packed_lists (archives, nodediffs and a list's first line) from
# fuzz/corpus_packed. New inputs go to a scratch corpus in the build directory, so the
# committed corpus never changes and every run starts from the same place.
# ROSTA_FUZZ_BUILD names another build directory than build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${ROSTA_FUZZ_BUILD:-build-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)

CC=clang CXX=clang++ cmake -S . -B "$build" -DROSTA_FUZZ=ON -DROSTA_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_conversion fuzz_packed_lists -j "$jobs"

fuzz() {
  local target=$1 corpus=$2
  local scratch="$build/corpus-$target"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  "$build/fuzz/$target" -seed=1 -max_total_time="$seconds" -max_len=4096 \
    -artifact_prefix="$build/$target-" -print_final_stats=1 "$scratch" "$corpus"
}
fuzz fuzz_conversion fuzz/corpus
fuzz fuzz_packed_lists fuzz/corpus_packed
