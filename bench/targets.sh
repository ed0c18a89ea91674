#!/usr/bin/env bash
# The figures of the speed targets (bench/README.md, Targets), measured in
# paired rounds on real-shaped weekly pairs: each round runs rosta and diff
# of the raw pair (and the other commands of the size) once each, in an
# order that turns, and the ratios are the medians of the rounds' own ratios,
# so a shared machine's load falls on both alike. The rounds are timed by
# paired_rounds.c (posix_spawn and wait4: no interpreter in the timed span),
# run with every command on the same processors, once for each set of
# --cpus (taskset): by default every processor, two and one.
#
#   bench/targets.sh [--rounds 15] [--large-rounds 5] [--before REV] [--out DIR]
#                    [--real NODELIST] [--cpus "all 13-14 14"]
#
# Sizes: 400 (the fixed costs, one by one), 4 000, 40 000 (default, SORT,
# CHANGES /ABLI, the newest list packed, the newest list made from a
# nodediff, and a pseudo-terminal against /dev/null), 160 000 and 640 000
# (the comparison's work-file reads against the listings' bytes). Peak
# memory is the largest of the rounds. With --before, the build of that
# revision is profiled beside this one (callgrind, 40 000 entries, by phase
# and by thread), and timed beside it in the same rounds.
set -euo pipefail

rounds=15
large_rounds=5
before=""
out=""
real=""
last=$(( $(nproc) - 1 ))
cpus="all $((last - 1))-$last $last"
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --large-rounds) large_rounds="$2"; shift 2 ;;
    --before) before="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --real) real="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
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
for tool in strace valgrind zip script cc taskset; do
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
timer="$work/paired_rounds"
cc -O2 -o "$timer" "$repo/bench/paired_rounds.c"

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

# The revision before, built first so that it is timed in the same rounds.
before_rosta=""
if [ -n "$before" ]; then
  echo "== building $before"
  mkdir -p "$work/before"
  git -C "$repo" archive "$before" | tar -x -C "$work/before"
  cmake -S "$work/before" -B "$work/before/build" -DCMAKE_BUILD_TYPE=Release -DROSTA_TESTS=OFF >/dev/null
  cmake --build "$work/before/build" --target rosta -j"$jobs" >/dev/null
  before_rosta="$work/before/build/rosta"
fi

echo "== the pairs"
for size in 400 4000 40000 160000 640000; do
  pair "$size" "$work/pair-$size"
  echo "$size entries: $(cat "$work/pair-$size.txt")"
done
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
(cd "$work/pair-40000" && rm -f REPORT.TXT && "$rosta" NODELIST REPORT.TXT >/dev/null)
for variant in packed diffed; do
  dir="$work/$variant-40000"
  (cd "$dir" && rm -f REPORT.TXT && "$rosta" NODELIST REPORT.TXT >/dev/null)
  # The systems listed, whatever the minute of the header.
  cmp -s <(tail -n +3 "$dir/REPORT.TXT") <(tail -n +3 "$work/pair-40000/REPORT.TXT") ||
    { echo "targets.sh: the $variant run's report differs from the plain one" >&2; exit 1; }
done

rounds_on() {  # rounds_on CPUS DIR ROUNDS NAME=COMMAND...: paired rounds on those processors
  local set=$1
  shift
  if [ "$set" = all ]; then "$timer" "$@"; else taskset -c "$set" "$timer" "$@"; fi
}

echo "name	median s	ratio	ratio quartiles	user ms	system ms	peak KiB" >"$out/columns.tsv"
for set in $cpus; do
  label="cpus-$set"
  mkdir -p "$out/$label"
  echo "== processors: $set (load $(cut -d' ' -f1-3 /proc/loadavg))"
  for size in 400 4000 40000 160000 640000; do
    dir="$work/pair-$size"
    n=$rounds
    [ "$size" -gt 40000 ] && n=$large_rounds
    commands=("diff=diff $previous_file $newest_file" "rosta=$rosta NODELIST REPORT.TXT")
    if [ -n "$before_rosta" ] && [ "$size" -le 40000 ]; then
      commands+=("rosta before=$before_rosta NODELIST REPORT.TXT")
    fi
    if [ "$size" -eq 40000 ]; then
      commands+=("rosta SORT=$rosta NODELIST REPORT.TXT SORT"
                 "rosta CHANGES /ABLI=$rosta NODELIST REPORT.TXT CHANGES /ABLI")
    fi
    echo "-- $size entries"
    rounds_on "$set" "$dir" "$n" "${commands[@]}" | tee "$out/$label/size-$size.tsv"
  done
  # diff reads the raw pair beside the packed or diffed one.
  for variant in packed diffed; do
    echo "-- 40000 entries, $variant"
    rounds_on "$set" "$work/$variant-40000" "$rounds" "diff=diff $previous_file $newest_file.raw" \
      "rosta $variant=$rosta NODELIST REPORT.TXT" | tee "$out/$label/$variant-40000.tsv"
  done
done

echo "== 40000 entries, output to a pseudo-terminal against /dev/null, in the same wrapper"
"$timer" "$work/pair-40000" "$rounds" \
  "rosta (wrapper, /dev/null)=script -qfec '$rosta NODELIST REPORT.TXT >/dev/null' /dev/null" \
  "rosta (terminal)=script -qfec '$rosta NODELIST REPORT.TXT' /dev/null" | tee "$out/terminal.tsv"

echo "== the targets: rosta / diff, median (quartiles), for each set of processors"
python3 - "$out" $cpus <<'PY' | tee "$out/targets.md"
import sys
out, sets = sys.argv[1], sys.argv[2:]
def figures(set, file):
    rows = {}
    for line in open(f"{out}/cpus-{set}/{file}"):
        name, seconds, ratio, quartiles, user, system, peak = line.rstrip("\n").split("\t")
        rows[name] = (float(ratio), quartiles, int(peak))
    return rows
targets = [("400 entries", "size-400.tsv", "rosta", "<= 2.0"),
           ("40 000 default", "size-40000.tsv", "rosta", "<= 1.0"),
           ("40 000 SORT", "size-40000.tsv", "rosta SORT", "<= 1.1"),
           ("40 000 CHANGES /ABLI", "size-40000.tsv", "rosta CHANGES /ABLI", "<= 1.3"),
           ("40 000, newest packed (ZIP)", "packed-40000.tsv", "rosta packed", "<= 1.5"),
           ("40 000, newest made from a NODEDIFF", "diffed-40000.tsv", "rosta diffed", "<= 1.3"),
           ("640 000", "size-640000.tsv", "rosta", "<= 1.0")]
print("| run | " + " | ".join(f"{s} CPUs" if s != "all" else "all CPUs" for s in sets) + " | target |")
print("|---|" + "---|" * len(sets) + "---|")
for label, file, name, target in targets:
    cells = []
    for s in sets:
        ratio, quartiles, _ = figures(s, file)[name]
        cells.append(f"{ratio:.2f} ({quartiles})")
    print(f"| {label} | " + " | ".join(cells) + f" | {target} |")
first = sets[0]
def seconds(file, name):
    for line in open(f"{out}/cpus-{first}/{file}"):
        fields = line.split("\t")
        if fields[0] == name:
            return float(fields[1])
print(f"| 160 000 / 40 000 ({first}) | {seconds('size-160000.tsv', 'rosta') / seconds('size-40000.tsv', 'rosta'):.2f} |" + " |" * (len(sets) - 1) + " <= 4.0 |")
peaks = {size: figures(first, f"size-{size}.tsv")["rosta"][2] for size in (400, 4000, 40000, 160000, 640000)}
packed_peak = figures(first, "packed-40000.tsv")["rosta packed"][2]
print(f"| peak memory, plain 40 000 | {peaks[40000] / 1024:.2f} MiB |" + " |" * (len(sets) - 1) + " < 5 MiB |")
print(f"| peak memory, packed 40 000 | {packed_peak / 1024:.2f} MiB |" + " |" * (len(sets) - 1) + " < 8 MiB |")
print(f"| peak memory, 4 000 to 640 000 | {peaks[4000] / 1024:.2f} to {peaks[640000] / 1024:.2f} MiB |" + " |" * (len(sets) - 1) + " within 1 MiB |")
PY

echo "== 640000 entries: the comparison's work-file reads"
(cd "$work/pair-640000" && rm -f REPORT.TXT &&
  strace -ff -y -e trace=read,pread64,write,pwrite64,copy_file_range -o "$work/strace-640000" \
    "$rosta" NODELIST REPORT.TXT >/dev/null)
# One trace a thread (-ff), so that no call is cut in two by another's. A list
# converted in parts has its later parts copied onto its listing
# (copy_file_range, or pwrite where the system cannot copy), so those count
# as written to it.
python3 - "$work"/strace-640000.* <<'PY' | tee "$out/reads-640000.txt"
import re, sys, collections
read, written = collections.Counter(), collections.Counter()
for trace in sys.argv[1:]:
    for line in open(trace):
        m = re.search(r'^(read|pread64|write|pwrite64)\(\d+<[^>]*/(TEMP\d\d\.WRK)>.*= (\d+)$', line)
        if m:
            (read if m[1] in ("read", "pread64") else written)[m[2]] += int(m[3])
        m = re.search(r'^copy_file_range\(\d+<[^>]*>(?:\(deleted\))?, [^,]*, \d+<[^>]*/(TEMP\d\d\.WRK)>.*= (\d+)$', line)
        if m:
            written[m[1]] += int(m[2])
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
"$timer" "$work" "$rounds" "minimal C program=$work/minimal" \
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
  echo "== callgrind by phase and thread at 40000 entries: $before against this build"
  for which in before after; do
    program="$rosta"
    [ "$which" = before ] && program="$before_rosta"
    rm -f "$work/callgrind-$which"*
    (cd "$work/pair-40000" && rm -f REPORT.TXT &&
      valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/callgrind-$which" \
        "$program" NODELIST REPORT.TXT >/dev/null 2>"$work/valgrind-$which.txt")
    {
      echo "### $which ($(grep -o 'refs: *[0-9,]*' "$work/valgrind-$which.txt"))"
      for thread in "$work/callgrind-$which"-*; do
        echo "thread ${thread##*-}: $(callgrind_annotate "$thread" 2>/dev/null | grep -m1 'PROGRAM TOTALS')"
        callgrind_annotate --inclusive=yes "$thread" 2>/dev/null |
          grep -E 'ConvertBothNodelists|ConvertAfterTitle|SecondConversion::Run|CompareListings\(|SortWorkFile|WriteReport|MakeListsFromNodediffs|PairChangedSystems|AddToCrc|FindInternetAddress|PassCandidates::Find|BlockIndex::Build|LineTextReader::Read|_dl_start|rosta::run::RunProgram' |
          sed 's/ *\[[^]]*\]$//' | cut -c1-150 | head -20 || true  # a part's thread names none of them
      done
    } | tee "$out/profile-$which.txt"
  done
fi

echo "results in $out"
