#!/usr/bin/env bash
# Builds the Debian package of a build directory as a distribution would and
# checks it: the files of the install, a dependency, direct or through the
# packages depended on, on the package of every library the built programs
# (the arguments after the build directory) link or load, lintian finding
# no error and no warning, and an install by dpkg into an empty root, from
# which the program runs and man finds a page of each program in every locale.
set -euo pipefail
build=$1
programs=("${@:2}")
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >/dev/null
debs=("$work"/rosta_*.deb)
deb=${debs[0]}

# The files of a plain install, and those only the package carries.
diff -u <(LC_ALL=C sort "$here/installed_files.txt" "$here/debian_files.txt") \
  <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)

depends=$(dpkg-deb -f "$deb" Depends)
# The unpackers of ARC and ARJ archives are recommended, not depended on.
recommends=$(dpkg-deb -f "$deb" Recommends)
for unpacker in nomarch arj; do
  if ! grep -qw "$unpacker" <<<"$recommends" || grep -qw "$unpacker" <<<"$depends"; then
    echo "the package should recommend $unpacker (Recommends: $recommends)" >&2
    exit 1
  fi
done
# A library that a library links comes with that library's package: what the
# package depends on reaches every package of the dependencies' own, in turn.
package_names() { tr ',|' '\n\n' | awk 'NF {print $1}' | sed 's/:.*//'; }
depended=$(package_names <<<"$depends" | sort -u)
while :; do
  reached=$(for package in $depended; do
    echo "$package"
    dpkg-query -W -f='${Pre-Depends},${Depends}\n' "$package" 2>/dev/null | package_names
  done | sort -u)
  [ "$reached" = "$depended" ] && break
  depended=$reached
done
# The libraries the programs link, and those they load by soname when they
# run (ROSTA_LOADED_LIBRARIES, blank-separated), as the loader finds them.
libraries=$(ldd "${programs[@]}" | awk '$2 == "=>" && $3 ~ /^\// {print $3}' |
  sort -u)
for soname in ${ROSTA_LOADED_LIBRARIES:-}; do
  loaded=$(ldconfig -p | awk -v soname="$soname" '$1 == soname {print $NF; exit}')
  if [ -z "$loaded" ]; then
    echo "no library $soname on this machine, which the programs load" >&2
    exit 1
  fi
  libraries="$libraries $loaded"
done
for library in $libraries; do
  # dpkg knows a library under the path it installed, before or after /lib
  # became a link to /usr/lib.
  owner=$({ dpkg-query -S "$library" || dpkg-query -S "$(readlink -f "$library")"; } 2>/dev/null |
    head -n 1)
  if ! grep -qx "${owner%%:*}" <<<"$depended"; then
    echo "Depends: $depends lacks ${owner%%:*}, the package of $library" >&2
    exit 1
  fi
done

# A tool the test needs: under CI a missing one fails the test, elsewhere it
# leaves out what it checks.
have() {
  if command -v "$1" >/dev/null; then
    return 0
  fi
  if [ "${CI:-}" = true ]; then
    echo "$1 is not installed (.ci/run installs it)" >&2
    exit 1
  fi
  echo "$1 is not installed: not checked" >&2
  return 1
}

if have lintian; then
  # Errors and warnings fail; the informational tags do not.
  findings=$(lintian --fail-on none --suppress-tags-from-file /dev/null "$deb" 2>/dev/null |
    grep -E '^[EW]: ' || true)
  if [ -n "$findings" ]; then
    echo "lintian: $findings" >&2
    exit 1
  fi
fi

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The empty root has none of the libraries, so their packages cannot be there.
dpkg --root="$root" --log=/dev/null --force-depends -i "$deb" >/dev/null
dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}\n' rosta | grep -qx 'install ok installed'
(cd "$root" && usr/bin/rosta --version) | head -n 1 | grep -qx 'rosta [0-9.]*'
if have man; then
  # A locale the machine lacks is one in which man falls back to English.
  for locale in C C.UTF-8 fr_FR.UTF-8; do
    for program in rosta rosta-fr; do
      LC_ALL=$locale LANG=$locale man -M "$root/usr/share/man" -w "$program" >/dev/null 2>&1
    done
  done
fi
echo "$(basename "$deb"): Depends: $depends"
