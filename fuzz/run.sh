#!/usr/bin/env bash
# Builds the fuzz target with clang and runs it for the given number of
# seconds (default 60) with a fixed seed, starting from the committed seed
# corpus. New inputs go to a scratch corpus in the build directory, so the
# committed corpus never changes and every run starts from the same place.
# ROSTA_FUZZ_BUILD names another build directory than build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${ROSTA_FUZZ_BUILD:-build-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)

CC=clang CXX=clang++ cmake -S . -B "$build" -DROSTA_FUZZ=ON -DROSTA_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_conversion -j "$jobs"

scratch="$build/corpus"
rm -rf "$scratch"
mkdir -p "$scratch"
"$build/fuzz/fuzz_conversion" -seed=1 -max_total_time="$seconds" -max_len=4096 \
  -artifact_prefix="$build/" -print_final_stats=1 "$scratch" fuzz/corpus
