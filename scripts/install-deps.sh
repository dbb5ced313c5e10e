#!/usr/bin/env bash
# Installs the Debian packages that the build and its checks need, only those that are missing,
# with apt-get: as root directly, otherwise through sudo. Where there is no apt-get (or no way
# to become root), it names the missing packages and exits with status 1.
#
#   bash scripts/install-deps.sh [GROUP...]       install what the groups lack (default: build tests)
#   bash scripts/install-deps.sh --list [GROUP...] print the groups' packages, one a line
#
# The groups (the one list of packages is the table below):
#   build     CMake, g++, make and CLI11: make_MOLA_bsn, MOLA_QX_P, draw_shed and the library
#   tests     GoogleTest, for the unit and end-to-end tests
#   windows   MinGW-w64, Wine and GoogleTest's sources: the Windows cross build and its tests
#   packages  what CPack needs for the .deb (dpkg-shlibdeps, file)
#   python    pybind11, the Python headers, pytest and numpy: the Python module and its tests
#   gis       GDAL's headers and library: GIS layers for make_MOLA_bsn --positions and draw_shed
#             --subbasins (a build without them reads plain positions tables only)
#   bench     Google Benchmark and GDAL's ogr2ogr: the benchmarks (bench/) and their references
#   all       every group
#
# A package counts as present when dpkg-query says it is installed; on a system without
# dpkg-query, when the file or command beside it in the table is there.
#
# For trying the script on a machine that has everything:
#   MOLA_DEPS_MISSING="pkg ..."   counts these packages as missing, whatever the check says
#   MOLA_DEPS_DRY_RUN=1           prints the install commands instead of running them
set -euo pipefail

# group     package                      file or command that shows it is there (without dpkg)
table='
build       cmake                        cmake
build       g++                          g++
build       make                         make
build       libcli11-dev                 /usr/include/CLI/CLI.hpp
tests       libgtest-dev                 /usr/include/gtest/gtest.h
tests       libgmock-dev                 /usr/include/gmock/gmock.h
windows     g++-mingw-w64-x86-64-posix   x86_64-w64-mingw32-g++-posix
windows     wine                         wine
windows     wine64                       /usr/lib/wine/wine64
windows     googletest                   /usr/src/googletest/CMakeLists.txt
packages    dpkg-dev                     dpkg-shlibdeps
packages    file                         file
python      pybind11-dev                 /usr/include/pybind11/pybind11.h
python      python3-dev                  /usr/bin/python3-config
python      python3-pytest               /usr/lib/python3/dist-packages/pytest/__init__.py
python      python3-numpy                /usr/lib/python3/dist-packages/numpy/__init__.py
gis         libgdal-dev                  /usr/include/gdal/gdal.h
bench       libbenchmark-dev             /usr/include/benchmark/benchmark.h
bench       gdal-bin                     ogr2ogr
'
known_groups="build tests windows packages python gis bench"

say() { echo "install-deps: $*"; }

list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(build tests)
for group in "${groups[@]}"; do
  case " $known_groups all " in
    *" $group "*) ;;
    *) echo "install-deps: unknown group \"$group\" (groups: $known_groups all)" >&2; exit 2 ;;
  esac
done

# The packages of the named groups, in the table's order.
wanted=()
declare -A proof
while read -r group package shows; do
  [ -n "$group" ] || continue
  for g in "${groups[@]}"; do
    if [ "$g" = all ] || [ "$g" = "$group" ]; then
      wanted+=("$package")
      proof[$package]=$shows
      break
    fi
  done
done <<< "$table"

if $list; then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi

present() {
  case " ${MOLA_DEPS_MISSING:-} " in *" $1 "*) return 1 ;; esac
  if command -v dpkg-query >/dev/null; then
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
  else
    case "${proof[$1]}" in
      /*) [ -e "${proof[$1]}" ] ;;
      *) command -v "${proof[$1]}" >/dev/null ;;
    esac
  fi
}

missing=()
for package in "${wanted[@]}"; do
  present "$package" || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0

if ! command -v apt-get >/dev/null; then
  echo "install-deps: missing packages: ${missing[*]} (Debian's names); there is no apt-get:" \
       "install them with this system's package manager" >&2
  exit 1
fi
# Root runs apt-get itself; anyone else through sudo.
as_root=()
if [ "$(id -u)" != 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: missing packages: ${missing[*]}; there is no sudo: install them as root" \
         "(apt-get install ${missing[*]})" >&2
    exit 1
  fi
  as_root=(sudo)
fi

say "installing ${missing[*]} with apt-get"
if [ ${#as_root[@]} -gt 0 ]; then
  say "through sudo: it may ask for the administrator's password"
fi
run() {
  if [ -n "${MOLA_DEPS_DRY_RUN:-}" ]; then
    say "would run: $*"
  else
    "$@"
  fi
}
# A source that cannot be read stops the update but need not stop the install.
run "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
  say "apt-get update failed; installing from the package lists there are"
run "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
