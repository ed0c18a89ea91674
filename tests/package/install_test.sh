#!/usr/bin/env bash
# Installs the build as a packager does, into a temporary root under the
# prefix /usr (DESTDIR), and checks that exactly the expected files are there,
# the programs executable, and that both installed programs run.
set -euo pipefail
build=$1
here=$(dirname "$0")

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

diff -u "$here/installed_files.txt" <(cd "$root" && find . -type f -printf '%P\n' | LC_ALL=C sort)
for program in rosta rosta-fr; do
  test -x "$root/usr/bin/$program"
  "$root/usr/bin/$program" --version | head -n 1 | grep -qx "$program [0-9.]*"
done
echo "installed: $(wc -l <"$here/installed_files.txt") files, both programs run"
