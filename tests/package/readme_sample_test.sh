#!/usr/bin/env bash
# The README's sample reports are what scripts/demo writes: the demo's runs of
# the English program on a copy of examples/, shown in UTF-8 as the demo shows
# them, without words and with the words of the UTF-8 sample. The date and time in the header follow the clock, so they (and the rule
# under the header, as long as it) are the only text allowed to differ.
set -euo pipefail
source_dir=$1
program=$2

source "$(dirname "$0")/test_date.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The demo's report of a run with the words given, in UTF-8 as the demo shows
# it: converted from code page 850, or as it stands when UTF8 asked for it.
demo_report() {
  rm -rf "$work"/*
  cp "$source_dir"/examples/* "$work"/
  (cd "$work" && on_test_date "$program" NODELIST REPORT.TXT "$@" </dev/null >/dev/null)
  if [[ " $* " == *" UTF8 "* ]]; then
    cat "$work/REPORT.TXT"
  else
    iconv -f CP850 -t UTF-8 "$work/REPORT.TXT"
  fi | tr -d '\r'
}

# The fenced block after the line that begins with the text given.
sample() {
  awk -v intro="$1" 'index($0, intro) == 1 { found = 1; next }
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

# Each sample: the line that introduces it, then the demo's words.
check_sample() {
  local intro=$1
  shift
  if [ -z "$(sample "$intro")" ]; then
    echo "README.md: no sample report after the line beginning: $intro" >&2
    exit 1
  fi
  diff -u <(sample "$intro" | without_clock) <(demo_report "$@" | without_clock)
}

check_sample 'A report (here of `scripts/demo`'
check_sample "The demo's run with \`CHANGES SUMMARY UTF8\`" CHANGES SUMMARY UTF8
echo "the README's samples are the demo's reports"
