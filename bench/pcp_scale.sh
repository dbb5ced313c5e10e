#!/usr/bin/env bash
# Times a whole MOLA_QX_P run on a generated table (default 15,000 rows x 2,000 columns,
# about 150 MB, 500 matched gauges, 1,000 subbasins) with an optimised build, and prints the
# wall time, CPU time and peak memory of each of RUNS runs (default 3). Extra arguments go
# to the generator, e.g.
#   bench/pcp_scale.sh --subbasins 3000
# PROGRAM=/path/to/MOLA_QX_P times that build instead (another version, for comparison).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/build_program.sh"
build_program MOLA_QX_P Utilities/Mola_QX_pcp/MOLA_QX_P

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/pcp_scale_gen.py" "$work" "$@"
pobs_mb=$(( $(stat -c %s "$work/data/Pobs.txt") / 1000000 ))
echo "data\\Pobs.txt: ${pobs_mb} MB, basin\\localGeoData.txt: $(wc -l < "$work/basin/localGeoData.txt") lines"

cd "$work"
cat data/Pobs.txt > /dev/null  # in the page cache, as for every run below
/usr/bin/time -f "reading data\\\\Pobs.txt once (cat): %e s wall" cat data/Pobs.txt > /dev/null
for run in $(seq "${RUNS:-3}"); do
  rm -f fort.555 pcp_station_location.xyz raing/*
  sync  # the previous run's files are on disk, so that their writing does not slow this run
  /usr/bin/time -f "MOLA_QX_P: %e s wall, %U s user, %S s system, peak memory %M KB" "$exe" > console.txt
done
tail -n 1 console.txt
echo "raing\\: $(ls raing | wc -l) year files, $(du -sm raing | cut -f1) MB; fort.555: $(wc -l < fort.555) lines;" \
     "pcp_station_location.xyz: $(wc -l < pcp_station_location.xyz) gauges"
