#!/usr/bin/env bash
# Times the built rosta on weekly nodelist pairs, side by side in one run
# with what an operator would otherwise use on the same raw pair: diff of the
# two nodelists, sort of both, and cat of both (the floor). Prints medians,
# the ratios rosta / diff and rosta / cat, and the peak resident set of every
# command; once with output to /dev/null and once with output to a
# pseudo-terminal.
#
#   bench/run.sh [--sizes "4000 40000 160000"] [--runs 10] [--large-runs 3]
#                [--warmup 2] [--share 0.01] [--seed 1] [--out DIR]
#                [--real NODELIST | --no-real]
#
# Two kinds of pair at every size: the generator's, and a real-shaped one
# that real_shaped_pair.py builds from a published nodelist repeated under
# further zone numbers (--real names it; by default NODELIST.122 of the
# shared nodelists beside the project, skipped when it is not there).
# Sizes above 40000 entries get --large-runs rounds. The results (hyperfine
# JSON and markdown, peak memory, summary.md) go to --out, by default a
# directory under /tmp that is printed at the end.
set -euo pipefail

sizes="4000 40000 160000"
runs=10
large_runs=3
warmup=2
share=0.01
seed=1
out=""
real=""
real_wanted=1

while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --large-runs) large_runs="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --share) share="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --real) real="$2"; shift 2 ;;
    --no-real) real_wanted=0; shift ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

repo="$(cd "$(dirname "$0")/.." && pwd)"
if [ "$real_wanted" -eq 1 ] && [ -z "$real" ]; then
  for candidate in "$repo/../shared/nodelists/NODELIST.122" "$repo/../../shared/nodelists/NODELIST.122"; do
    if [ -f "$candidate" ]; then real="$(cd "$(dirname "$candidate")" && pwd)/NODELIST.122"; break; fi
  done
fi
[ "$real_wanted" -eq 1 ] || real=""
if [ -n "$real" ] && [ ! -f "$real" ]; then echo "run.sh: no nodelist $real" >&2; exit 2; fi
kinds="generated"
[ -n "$real" ] && kinds="generated real-shaped"
build="$repo/build-bench"
work="$(mktemp -d /tmp/rosta-bench-XXXXXX)"
out="${out:-$work/results}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

# The public tools the measurement uses, from Debian's packages.
need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
[ -x /usr/bin/time ] || need+=(time)
command -v script >/dev/null || need+=(bsdutils)
command -v python3 >/dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
  echo "== installing ${need[*]}"
  apt-get install -y "${need[@]}" >/dev/null 2>&1 || { apt-get update >/dev/null && apt-get install -y "${need[@]}" >/dev/null; }
fi

echo "== building Release in $build"
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DROSTA_BENCH=ON -DROSTA_TESTS=OFF >/dev/null
cmake --build "$build" --target rosta rosta_generate -j"$(nproc)" >/dev/null
rosta="$build/rosta"
generate="$build/bench/rosta_generate"

source "$repo/bench/pair_days.sh"


{
  echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/Mem:/{print $2}') GiB"
  echo "commit: $(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "pair: $previous_file -> $newest_file, share $share, seed $seed; runs $runs (large $large_runs), warmup $warmup"
  echo "kinds: $kinds${real:+ (real-shaped from $real)}"
} >"$out/machine.txt"
cat "$out/machine.txt"

peak_kib() {  # peak resident set (KiB) of one run of a shell command line
  /usr/bin/time -f %M -o "$work/peak" sh -c "$1" >/dev/null 2>&1 || true
  tail -n 1 "$work/peak"
}

peak_kib_pty() {  # the same with standard output on a pseudo-terminal
  script -qfec "/usr/bin/time -f %M -o $work/peak sh -c '$1'" /dev/null >/dev/null 2>&1 || true
  tail -n 1 "$work/peak"
}

for kind in $kinds; do
for size in $sizes; do
  dir="$work/pair-$kind-$size"
  echo "== $kind $size entries: building in $dir"
  if [ "$kind" = generated ]; then
    "$generate" "$dir" "$size" "$seed" "$share" "$newest" "$previous" "$(date +%Y)"
  else
    python3 "$repo/bench/real_shaped_pair.py" "$real" "$dir" "$size" "$seed" "$share" "$newest" "$previous"
  fi | tee "$out/pair-$kind-$size.txt"
  cd "$dir"

  # A run that fails (no report, or an exit status other than 0) would time
  # an error path; stop here and show why.
  rm -f REPORT.TXT
  if ! "$rosta" NODELIST REPORT.TXT >"$work/first-run.txt" 2>&1 || [ ! -s REPORT.TXT ]; then
    echo "run.sh: rosta did not write its report on the $kind $size pair:" >&2
    tail -n 20 "$work/first-run.txt" >&2
    [ -f ERROR.WRK ] && tail -n 10 ERROR.WRK >&2
    exit 1
  fi
  grep -c '' REPORT.TXT | sed 's/^/report lines: /' >"$out/report-$kind-$size.txt"

  n=$runs
  if [ "$size" -gt 40000 ]; then n=$large_runs; fi

  rosta_cmd="$rosta NODELIST REPORT.TXT"
  sort_cmd="$rosta NODELIST REPORT.TXT SORT"
  # The other tools run in the C locale, their fastest.
  diff_cmd="LC_ALL=C diff $previous_file $newest_file || test \$? -eq 1"
  sorts_cmd="LC_ALL=C sort $previous_file; LC_ALL=C sort $newest_file"
  cat_cmd="cat $previous_file $newest_file"

  echo "== $kind $size entries, output to /dev/null"
  hyperfine --style basic --warmup "$warmup" --runs "$n" --prepare 'rm -f REPORT.TXT' \
    --export-json "$out/null-$kind-$size.json" --export-markdown "$out/null-$kind-$size.md" \
    -n rosta "$rosta_cmd" -n "rosta SORT" "$sort_cmd" -n diff "$diff_cmd" \
    -n "sort both" "$sorts_cmd" -n "cat both" "$cat_cmd" >"$out/null-$kind-$size.log"

  # Both rosta rows go through the same wrapper; only where its standard
  # output goes differs, so their ratio is the cost of drawing on a terminal.
  echo "== $kind $size entries, output to a pseudo-terminal"
  hyperfine --style basic --warmup "$warmup" --runs "$n" --prepare 'rm -f REPORT.TXT' \
    --export-json "$out/pty-$kind-$size.json" --export-markdown "$out/pty-$kind-$size.md" \
    -n "rosta (pty wrapper, output to /dev/null)" "script -qfec '$rosta_cmd >/dev/null' /dev/null" \
    -n rosta "script -qfec '$rosta_cmd' /dev/null" \
    -n "rosta SORT" "script -qfec '$sort_cmd' /dev/null" \
    -n diff "script -qfec 'LC_ALL=C diff $previous_file $newest_file' /dev/null || test \$? -eq 1" \
    -n "sort both" "script -qfec '$sorts_cmd' /dev/null" \
    -n "cat both" "script -qfec '$cat_cmd' /dev/null" >"$out/pty-$kind-$size.log"

  {
    for name in rosta "rosta SORT" diff "sort both" "cat both"; do
      case "$name" in
        rosta) cmd="rm -f REPORT.TXT; exec $rosta_cmd" ;;
        "rosta SORT") cmd="rm -f REPORT.TXT; exec $sort_cmd" ;;
        diff) cmd="$diff_cmd" ;;
        "sort both") cmd="$sorts_cmd" ;;
        "cat both") cmd="$cat_cmd" ;;
      esac
      printf '%s\t%s\t%s\n' "$name" "$(peak_kib "$cmd")" "$(peak_kib_pty "$cmd")"
    done
  } >"$out/peak-$kind-$size.tsv"
  cd "$work"
done
done

python3 - "$out" "$kinds" $sizes <<'EOF' | tee "$out/summary.md"
import json, sys
out, kinds, sizes = sys.argv[1], sys.argv[2].split(), sys.argv[3:]

def medians(output, kind, size):
    with open(f"{out}/{output}-{kind}-{size}.json") as f:
        return {r["command"]: r["median"] for r in json.load(f)["results"]}

def peaks(kind, size):
    table = {}
    with open(f"{out}/peak-{kind}-{size}.tsv") as f:
        for line in f:
            name, null, pty = line.rstrip("\n").split("\t")
            table[name] = (int(null) / 1024, int(pty) / 1024)
    return table

print(open(f"{out}/machine.txt").read())
rosta_median = {}
for kind in kinds:
    for size in sizes:
        null, pty, peak = medians("null", kind, size), medians("pty", kind, size), peaks(kind, size)
        rosta_median[kind, size] = null["rosta"]
        print(f"### {kind}, {size} entries ({open(f'{out}/pair-{kind}-{size}.txt').read().strip()})\n")
        print("| command | median, /dev/null (s) | / diff | / cat | median, pty (s) | peak RSS /dev/null (MiB) | peak RSS pty (MiB) |")
        print("|---|---:|---:|---:|---:|---:|---:|")
        for name in ["rosta", "rosta SORT", "diff", "sort both", "cat both"]:
            print(f"| {name} | {null[name]:.4f} | {null[name] / null['diff']:.2f} | {null[name] / null['cat both']:.2f} "
                  f"| {pty[name]:.4f} | {peak[name][0]:.1f} | {peak[name][1]:.1f} |")
        wrapped = pty["rosta (pty wrapper, output to /dev/null)"]
        print(f"\nrosta on a terminal / the same wrapper with output to /dev/null: "
              f"{pty['rosta'] / wrapped:.3f} ({pty['rosta']:.4f} s against {wrapped:.4f} s)\n")
for kind in kinds:
    if "40000" not in sizes:
        break
    for size in sizes:
        if int(size) > 40000:
            print(f"{kind}: rosta at {size} entries / at 40000: "
                  f"{rosta_median[kind, size] / rosta_median[kind, '40000']:.1f} "
                  f"(input {int(size) / 40000:.0f} times larger)")
EOF
echo "results in $out"
