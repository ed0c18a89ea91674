#!/usr/bin/env bash
# The figures of the speed targets (bench/README.md, Targets), measured in
# paired rounds on real-shaped weekly pairs: each round runs rosta and diff
# of the raw pair (and the other commands of the size) once each, in an
# order that turns, and the ratios are the medians of the rounds' own ratios,
# so a shared machine's load falls on both alike.
#
#   bench/targets.sh [--rounds 15] [--large-rounds 5] [--before REV] [--out DIR]
#                    [--real NODELIST]
#
# Sizes: 400 (the fixed costs, one by one), 4 000, 40 000 (default, SORT,
# CHANGES /ABLI, the newest list packed, the newest list made from a
# nodediff, and a pseudo-terminal against /dev/null), 160 000 and 640 000
# (the comparison's work-file reads against the listings' bytes). Peak
# memory is that of every run. With --before, the build of that revision is
# profiled beside this one (callgrind, 40 000 entries, by phase).
set -euo pipefail

rounds=15
large_rounds=5
before=""
out=""
real=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --large-rounds) large_rounds="$2"; shift 2 ;;
    --before) before="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --real) real="$2"; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) echo "targets.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

repo="$(cd "$(dirname "$0")/.." && pwd)"
export LC_ALL=C  # diff at its fastest
if [ -z "$real" ]; then
  for candidate in "$repo/../shared/nodelists/NODELIST.122" "$repo/../../shared/nodelists/NODELIST.122"; do
    if [ -f "$candidate" ]; then real="$(cd "$(dirname "$candidate")" && pwd)/NODELIST.122"; break; fi
  done
fi
[ -f "$real" ] || { echo "targets.sh: no nodelist to build the pairs from (--real)" >&2; exit 2; }
for tool in strace valgrind zip script cc; do
  command -v "$tool" >/dev/null || { echo "targets.sh: $tool is missing" >&2; exit 2; }
done

build="$repo/build-bench"
work="$(mktemp -d /tmp/rosta-targets-XXXXXX)"
out="${out:-$work/results}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

echo "== building Release in $build"
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DROSTA_BENCH=ON -DROSTA_TESTS=OFF >/dev/null
cmake --build "$build" --target rosta -j"$jobs" >/dev/null
rosta="$build/rosta"

source "$repo/bench/pair_days.sh"
packed_file=$(printf 'NODELIST.Z%02d' $((newest % 100)))
diff_file=$(printf 'NODEDIFF.%03d' "$newest")
diff_cmd="diff $previous_file $newest_file"

{
  echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "commit: $(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "rounds: $rounds (sizes above 40000: $large_rounds), each a paired round of its commands"
} | tee "$out/machine.txt"

pair() {  # pair SIZE DIR: a real-shaped weekly pair
  python3 "$repo/bench/real_shaped_pair.py" "$real" "$2" "$1" 1 0.01 "$newest" "$previous" >"$2.txt"
}

paired() {  # paired DIR ROUNDS NAME=COMMAND...: diff of the raw pair first
  local dir=$1 n=$2
  shift 2
  python3 "$repo/bench/paired_rounds.py" "$dir" "$n" "diff=$diff_cmd" "$@"
}

peak() {  # peak DIR COMMAND...: the peak resident set (KiB) of one run
  (cd "$1" && shift && rm -f REPORT.TXT && /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null)
  tail -n 1 "$work/peak"
}

for size in 400 4000 40000 160000 640000; do
  dir="$work/pair-$size"
  pair "$size" "$dir"
  n=$rounds
  [ "$size" -gt 40000 ] && n=$large_rounds
  echo "== $size entries ($(cat "$dir.txt"))"
  commands=("rosta=$rosta NODELIST REPORT.TXT")
  if [ "$size" -eq 40000 ]; then
    commands+=("rosta SORT=$rosta NODELIST REPORT.TXT SORT"
               "rosta CHANGES /ABLI=$rosta NODELIST REPORT.TXT CHANGES /ABLI")
  fi
  paired "$dir" "$n" "${commands[@]}" | tee "$out/size-$size.tsv"
  echo "peak RSS of rosta: $(peak "$dir" "$rosta" NODELIST REPORT.TXT) KiB" | tee -a "$out/size-$size.tsv"
done

echo "== 40000 entries, the newest list packed and made from a nodediff"
packed="$work/packed-40000"
cp -r "$work/pair-40000" "$packed"
(cd "$packed" && zip -q "$packed_file" "$newest_file" && mv "$newest_file" "$newest_file.raw")
diffed="$work/diffed-40000"
cp -r "$work/pair-40000" "$diffed"
# A list made from a diff takes its day from its first line, which the pair
# copies from the published list for both weeks: the newest is dated a week
# later (the CRC covers the bytes after that line only).
python3 - "$diffed/$newest_file" "$newest" <<'PY'
import re, sys
path, day = sys.argv[1], int(sys.argv[2])
data = open(path, "rb").read()
first, rest = data.split(b"\r\n", 1)
first = re.sub(rb"Day number \d+", b"Day number %03d" % day, first)
first = re.sub(rb"(\w+), (\w+) (\d+), (\d{4})", lambda m: b"%s, %s %d, %s" % (
    m[1], m[2], int(m[3]) + 7 if int(m[3]) <= 21 else int(m[3]), m[4]), first, count=1)
open(path, "wb").write(first + b"\r\n" + rest)
PY
python3 "$repo/bench/make_nodediff.py" "$diffed/$previous_file" "$diffed/$newest_file" \
  "$diffed/$diff_file"
mv "$diffed/$newest_file" "$diffed/$newest_file.raw"
# diff reads the raw pair beside the packed or diffed one.
raw_diff="diff $previous_file $newest_file.raw"
(cd "$work/pair-40000" && rm -f REPORT.TXT && "$rosta" NODELIST REPORT.TXT >/dev/null)
for variant in packed diffed; do
  dir="$work/$variant-40000"
  (cd "$dir" && rm -f REPORT.TXT && "$rosta" NODELIST REPORT.TXT >/dev/null)
  # The systems listed, whatever the minute of the header.
  cmp -s <(tail -n +3 "$dir/REPORT.TXT") <(tail -n +3 "$work/pair-40000/REPORT.TXT") ||
    { echo "targets.sh: the $variant run's report differs from the plain one" >&2; exit 1; }
  python3 "$repo/bench/paired_rounds.py" "$dir" "$rounds" "diff=$raw_diff" \
    "rosta $variant=$rosta NODELIST REPORT.TXT" | tee "$out/$variant-40000.tsv"
  echo "peak RSS of rosta: $(peak "$dir" "$rosta" NODELIST REPORT.TXT) KiB" | tee -a "$out/$variant-40000.tsv"
done

echo "== 40000 entries, output to a pseudo-terminal against /dev/null, in the same wrapper"
python3 "$repo/bench/paired_rounds.py" "$work/pair-40000" "$rounds" \
  "rosta (wrapper, /dev/null)=script -qfec '$rosta NODELIST REPORT.TXT >/dev/null' /dev/null" \
  "rosta (terminal)=script -qfec '$rosta NODELIST REPORT.TXT' /dev/null" | tee "$out/terminal.tsv"

echo "== 640000 entries: the comparison's work-file reads"
(cd "$work/pair-640000" && rm -f REPORT.TXT &&
  strace -ff -y -e trace=read,pread64,write -o "$work/strace-640000" "$rosta" NODELIST REPORT.TXT >/dev/null)
# One trace a thread (-ff), so that no call is cut in two by another's.
python3 - "$work"/strace-640000.* <<'PY' | tee "$out/reads-640000.txt"
import re, sys, collections
read, written = collections.Counter(), collections.Counter()
for trace in sys.argv[1:]:
    for line in open(trace):
        m = re.search(r'(read|pread64|write)\(\d+<[^>]*/(TEMP\d\d\.WRK)>.*= (\d+)$', line)
        if m:
            (written if m[1] == "write" else read)[m[2]] += int(m[3])
listings = written["TEMP01.WRK"] + written["TEMP02.WRK"]
total = sum(read.values())
print(f"listings (TEMP01.WRK and TEMP02.WRK as converted): {listings} bytes")
for name, count in sorted(read.items()):
    print(f"  read {name}: {count} bytes")
print(f"work-file reads: {total} bytes, {total / listings:.2f} times the listings")
PY

echo "== fixed costs: start-up against a minimal C program, and the steps of a 400-entry run"
printf 'int main(void) { return 0; }\n' >"$work/minimal.c"
cc -O2 -o "$work/minimal" "$work/minimal.c"
python3 "$repo/bench/paired_rounds.py" "$work" "$rounds" "minimal C program=$work/minimal" \
  "rosta --version=$rosta --version" | tee "$out/start-up.tsv"
(cd "$work/pair-400" && rm -f REPORT.TXT &&
  strace -ff -T -e trace=flock,fsync,fdatasync,unlink,unlinkat,getdents64,rename,renameat,exit_group \
    -o "$work/strace-400" "$rosta" NODELIST REPORT.TXT >/dev/null)
python3 - "$work"/strace-400.* <<'PY' | tee "$out/fixed-400.txt"
import re, sys, collections
seconds, calls = collections.Counter(), collections.Counter()
for trace in sys.argv[1:]:
    for line in open(trace):
        m = re.search(r'^(\w+)\(.*<([\d.]+)>$', line)
        if m:
            seconds[m[1]] += float(m[2]); calls[m[1]] += 1
for name in sorted(seconds):
    print(f"{name}: {calls[name]} calls, {seconds[name] * 1000:.3f} ms")
PY

if [ -n "$before" ]; then
  echo "== callgrind by phase at 40000 entries: $before against this build"
  mkdir -p "$work/before"
  git -C "$repo" archive "$before" | tar -x -C "$work/before"
  cmake -S "$work/before" -B "$work/before/build" -DCMAKE_BUILD_TYPE=Release -DROSTA_TESTS=OFF >/dev/null
  cmake --build "$work/before/build" --target rosta -j"$jobs" >/dev/null
  for which in before after; do
    program="$rosta"
    [ "$which" = before ] && program="$work/before/build/rosta"
    (cd "$work/pair-40000" && rm -f REPORT.TXT &&
      valgrind --tool=callgrind --callgrind-out-file="$work/callgrind-$which" "$program" NODELIST REPORT.TXT \
        >/dev/null 2>"$work/valgrind-$which.txt")
    {
      echo "### $which ($(grep -o 'refs: *[0-9,]*' "$work/valgrind-$which.txt"))"
      callgrind_annotate --inclusive=yes "$work/callgrind-$which" 2>/dev/null |
        grep -E 'CheckNodelistCrcs|ConvertBothNodelists|ConvertAfterTitle|SecondConversion::Run|ConvertNodelist\(|CompareListings|SortWorkFile|WriteReport|MakeListsFromNodediffs|AddToCrc|Crc16::Add|RecordListing| main$|rosta::run::RunProgram|_dl_start|exit' |
        sed 's/ *\[[^]]*\]$//' | cut -c1-150 | head -30
    } | tee "$out/profile-$which.txt"
  done
fi

echo "results in $out"
