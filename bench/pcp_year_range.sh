#!/usr/bin/env bash
# Times MOLA_QX_P on a two-row table whose dates are far apart (a typo in a year writes one
# year file for every year between): 1,000, 2,000 and 4,000 year files. Linear time means
# the time per file stays the same as the count doubles.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/build_program.sh"
build_program MOLA_QX_P Utilities/Mola_QX_pcp/MOLA_QX_P

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for years in 1000 2000 4000; do
  rm -rf "$work"/*
  mkdir -p "$work/data" "$work/basin" "$work/raing"
  printf 'DATE 11\n%04d-01-01 1.5\n%04d-01-01 2.5\n' 2000 $((2000 + years - 1)) > "$work/data/Pobs.txt"
  echo "11 0 0 -99.5 49.5" > "$work/basin/localGeoData.txt"
  (cd "$work" && /usr/bin/time -f "$years year files: %e s wall" "$exe" > console.txt)
done
