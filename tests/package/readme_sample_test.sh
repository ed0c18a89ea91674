#!/usr/bin/env bash
# The README's sample report is what scripts/demo writes: the demo's run of
# the English program on a copy of examples/, shown in UTF-8 as the demo shows
# it. The date and time in the header follow the clock, so they (and the rule
# under the header, as long as it) are the only text allowed to differ.
set -euo pipefail
source_dir=$1
program=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir"/examples/* "$work"/
(cd "$work" && "$program" NODELIST REPORT.TXT </dev/null >/dev/null)

# The fenced block after the line that introduces the sample.
sample() {
  awk '/^A report \(here of `scripts\/demo`/ { found = 1; next }
       found && /^```$/ { if (inside) exit; inside = 1; next }
       inside' "$source_dir/README.md"
}
# The header's date and time as words, and its rule as a word when it is as
# long as the header.
without_clock() {
  sed -E 's/ on [A-Z][a-z]+ [0-9]{1,2} [0-9]{4} at [0-9]{2}:[0-9]{2}$/ on DATE at TIME/' |
    awk '/^=+$/ && length($0) == length(previous) { print "RULE"; next }
         { previous = $0; print }'
}

if [ -z "$(sample)" ]; then
  echo "README.md: no sample report after its introducing line" >&2
  exit 1
fi
diff -u <(sample | without_clock) \
  <(iconv -f CP850 -t UTF-8 "$work/REPORT.TXT" | tr -d '\r' | without_clock)
echo "the README's sample is the demo's report"
