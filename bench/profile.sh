#!/usr/bin/env bash
# Counts where one rosta run spends its instructions: callgrind on a
# generated weekly pair, then the functions by exclusive and by inclusive
# count. Instruction counts do not depend on what else the machine does, so
# two profiles of the same pair compare before and after a change.
#
#   bench/profile.sh [ENTRIES (4000)] [extra rosta words, e.g. SORT]
#
# Uses the Release build of run.sh (build-bench); builds it when missing.
set -euo pipefail

entries="${1:-4000}"
shift || true
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$repo/build-bench"
work="$(mktemp -d /tmp/rosta-profile-XXXXXX)"

command -v valgrind >/dev/null || apt-get install -y valgrind >/dev/null
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DROSTA_BENCH=ON -DROSTA_TESTS=OFF >/dev/null
cmake --build "$build" --target rosta rosta_generate -j4 >/dev/null

newest=$((10#$(date +%j)))
previous=$((newest - 7))
if [ "$previous" -le 0 ]; then previous=$((previous + 365)); fi
if [ "$previous" -eq 365 ] && [ "$newest" -le 7 ]; then previous=364; fi
"$build/bench/rosta_generate" "$work" "$entries" 1 0.01 "$newest" "$previous" "$(date +%Y)"

cd "$work"
valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
  "$build/rosta" NODELIST REPORT.TXT "$@" >/dev/null 2>"$work/valgrind.txt"
grep 'refs:' "$work/valgrind.txt"
echo "== exclusive"
callgrind_annotate "$work/callgrind.out" 2>/dev/null | sed -n '/file:function/,$p' | sed -n '2,25p' | cut -c1-160
echo "== inclusive"
callgrind_annotate --inclusive=yes "$work/callgrind.out" 2>/dev/null | sed -n '/file:function/,$p' | sed -n '2,30p' | cut -c1-160
echo "profile in $work/callgrind.out"
