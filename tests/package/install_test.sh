#!/usr/bin/env bash
# Installs the build as a packager does, into a temporary root under the
# prefix /usr (DESTDIR), runs both installed programs there, and checks that
# exactly the expected files are there (a program that took --version for a
# run would have left ERROR.WRK; no file of the Debian package's own) and
# the programs executable.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

cd "$root"
for program in rosta rosta-fr; do
  test -x "usr/bin/$program"
  "usr/bin/$program" --version | head -n 1 | grep -qx "$program [0-9.]*"
done
diff -u "$here/installed_files.txt" <(find . -type f -printf '%P\n' | LC_ALL=C sort)
echo "installed: $(wc -l <"$here/installed_files.txt") files, both programs run"
