#!/usr/bin/env bash
# Makes the packages: the Linux .tar.gz and .deb (workflow preset package, build/package) and
# the Windows .zip (preset package-windows, cross-built with MinGW-w64, build/package-windows),
# then lists each package's files and size. Without MinGW-w64 the .zip is left out.
set -euo pipefail
cd "$(dirname "$0")/.."

rm -f build/package/*.tar.gz* build/package/*.deb* build/package-windows/*.zip*
cmake --workflow --preset package
if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  cmake --workflow --preset package-windows
else
  echo "no MinGW-w64 (x86_64-w64-mingw32-g++-posix): no Windows package"
fi

for package in build/package/*.tar.gz build/package/*.deb build/package-windows/*.zip; do
  [ -f "$package" ] || continue
  echo "=== $package: $(stat -c %s "$package") bytes"
  case "$package" in
    *.deb) dpkg-deb --info "$package"; dpkg-deb --contents "$package" ;;
    *) cmake -E tar tvf "$package" ;;
  esac
done
