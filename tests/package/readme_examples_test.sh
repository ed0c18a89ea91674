#!/usr/bin/env bash
# The README's examples of making and reading a report run as written: each
# shell block after a line that marks it, in turn, in one copy of examples/,
# with the built programs as rosta and rosta-fr (on the tests' own date) and
# cat as the pager. A block must end with status 0 and write nothing on the
# standard error (where every refusal and failure is told when the output is
# no terminal).
set -euo pipefail
source_dir=$1
english=$(realpath "$2")
french=$(realpath "$3")

source "$(dirname "$0")/test_date.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/run"
# The programs, each run on the tests' own date.
for program in rosta rosta-fr; do
  built=$english
  [ "$program" = rosta ] || built=$french
  {
    printf '#!/usr/bin/env bash\n'
    declare -f on_test_date
    printf 'fake_clock_library=%q\n' "$fake_clock_library"
    printf 'on_test_date %q "$@"\n' "$built"
  } >"$work/bin/$program"
  chmod +x "$work/bin/$program"
done
printf '#!/bin/sh\nexec cat "$@"\n' >"$work/bin/less"
chmod +x "$work/bin/less"
cp "$source_dir"/examples/* "$work/run/"

# The blocks, each ended by a line of its own.
awk '/^<!-- run by tests\/package\/readme_examples_test.sh -->$/ { marked = 1; next }
     marked && /^```sh$/ { inside = 1; marked = 0; next }
     inside && /^```$/ { inside = 0; print "@@END@@"; next }
     inside { print }
     { marked = marked && /^$/ }' "$source_dir/README.md" >"$work/blocks"

count=0
block=""
while IFS= read -r line; do
  if [ "$line" != "@@END@@" ]; then
    block+="$line"$'\n'
    continue
  fi
  count=$((count + 1))
  if ! (cd "$work/run" && PATH="$work/bin:$PATH" bash -c "$block" \
    >>"$work/output" 2>"$work/error" </dev/null); then
    echo "README.md: example $count failed:" >&2
    cat "$work/error" "$work/output" >&2
    exit 1
  fi
  if [ -s "$work/error" ]; then
    echo "README.md: example $count wrote to the standard error:" >&2
    cat "$work/error" >&2
    exit 1
  fi
  block=""
done <"$work/blocks"

if [ "$count" -lt 1 ]; then
  echo "README.md: no marked example" >&2
  exit 1
fi
# What the examples made, and the report they read through the pager.
test -s "$work/run/newnodes.txt"
test -s "$work/run/rapport.txt"
grep -q 'New systems in the net:' "$work/output"
# The new systems jq read from the JSON Lines report.
test -s "$work/run/changes.jsonl"
grep -qx '2:241/5  Café Müller' "$work/output"
echo "the README's $count examples run as written"
