#!/usr/bin/env bash
# The README's example of posting the week's section runs as written: the
# configuration block after its marker is crashmail's, the shell block after
# the other marker posts the section with Debian's crashwrite into a packet
# and tosses it with crashmail into a JAM area, in a copy of examples/ with
# the built program as rosta (on the tests' own date). The area's message
# must carry the charset kludge of the report's encoding and the report's
# rows; the block is run as written (code page 850) and once more with UTF8
# added to the run. Without crashmail the test is not run (status 77), and
# under CI it fails.
set -euo pipefail
source_dir=$1
english=$(realpath "$2")

if ! command -v crashwrite >/dev/null || ! command -v crashmail >/dev/null; then
  echo "crashwrite and crashmail are not installed (Debian package crashmail)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

source "$(dirname "$0")/test_date.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
{
  printf '#!/usr/bin/env bash\n'
  declare -f on_test_date
  printf 'fake_clock_library=%q\n' "$fake_clock_library"
  printf 'on_test_date %q "$@"\n' "$english"
} >"$work/bin/rosta"
chmod +x "$work/bin/rosta"

# The block after the marker line given, up to its closing fence.
marked_block() {
  awk -v marker="$1" '$0 == marker { marked = 1; next }
       marked && /^```/ { inside = 1; marked = 0; next }
       inside && /^```$/ { exit }
       inside { print }
       { marked = marked && /^$/ }' "$source_dir/README.md"
}
prefs=$(marked_block '<!-- crashmail.prefs of tests/package/posted_report_test.sh -->')
block=$(marked_block '<!-- run by tests/package/posted_report_test.sh -->')
if [ -z "$prefs" ] || [ -z "$block" ]; then
  echo "README.md: no marked posting example" >&2
  exit 1
fi

run_in_copy() {
  if ! (cd "$work/run" && PATH="$work/bin:$PATH" bash -c "$1" >"$work/output" 2>&1 </dev/null); then
    echo "README.md: the posting example failed:" >&2
    cat "$work/output" >&2
    exit 1
  fi
}

# Runs the block in a fresh copy of examples/, the words given added to the
# run of rosta, and checks the area's message for the kludge and a row.
post_and_check() {
  local kludge=$1 row=$2
  shift 2
  rm -rf "$work/run"
  mkdir "$work/run"
  cp "$source_dir"/examples/* "$work/run/"
  printf '%s\n' "$prefs" >"$work/run/crashmail.prefs"
  local run_block=$block
  if [ $# -gt 0 ]; then
    run_block=${run_block/POST/POST $*}
  fi
  run_in_copy "$run_block"
  local area
  area=$(ls "$work/run"/*.jhr 2>/dev/null | grep -v -i -e bad -e netmail | head -1)
  if [ -z "$area" ]; then
    echo "no JAM area was written" >&2
    cat "$work/output" >&2
    exit 1
  fi
  if ! grep -a -q "$kludge" "$area"; then
    echo "the message carries no kludge $kludge" >&2
    exit 1
  fi
  local text=${area%.jhr}.jdt
  if ! grep -a -q -F "$row" "$text"; then
    echo "the message lacks the row $row" >&2
    exit 1
  fi
  if grep -a -q -F '<End of file>' "$text"; then
    echo "the message holds the report's closing line" >&2
    exit 1
  fi
  # The same pair again: nothing more is posted.
  local index=${area%.jhr}.jdx size
  size=$(stat -c %s "$index")
  run_in_copy "$run_block"
  if [ "$(stat -c %s "$index")" != "$size" ]; then
    echo "the pair was posted twice" >&2
    exit 1
  fi
}

post_and_check 'CHRS: CP850 2' "$(printf '2:241/5      Caf\x82 M\x81ller')"
post_and_check 'CHRS: UTF-8 4' '2:241/5      Café Müller' UTF8
echo "the README's posting example posts and tosses in both encodings"
