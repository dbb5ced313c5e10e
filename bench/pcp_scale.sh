#!/usr/bin/env bash
# Times a whole MOLA_QX_P run on a generated table with an optimised build, and prints for each
# of RUNS runs (default 3) the wall time, CPU time and peak memory, after the time it takes to
# read the file once (cat) for comparison. The default table is 15,000 rows x 2,000 columns
# (about 150 MB), 500 matched gauges, 1,000 subbasins; bench/pcp_wide.sh times a wide one.
# Arguments go to the generator, and after "--" to the program, e.g.
#   bench/pcp_scale.sh --subbasins 3000 -- --no-trace
# PROGRAM=/path/to/MOLA_QX_P times that build instead (another version, for comparison);
# GENERATOR names the generator in bench/ (default pcp_scale_gen.py).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/build_program.sh"
build_program MOLA_QX_P Utilities/Mola_QX_pcp/MOLA_QX_P
split_arguments "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/${GENERATOR:-pcp_scale_gen.py}" "$work" "${gen_args[@]}"
echo "data\\Pobs.txt: $(( $(stat -c %s "$work/data/Pobs.txt") / 1000000 )) MB," \
     "$(head -n 1 "$work/data/Pobs.txt" | wc -w) words in the header;" \
     "basin\\localGeoData.txt: $(wc -l < "$work/basin/localGeoData.txt") lines"

cd "$work"
cat data/Pobs.txt > /dev/null  # in the page cache, as for every run below
/usr/bin/time -f "reading data\\\\Pobs.txt once (cat): %e s wall" cat data/Pobs.txt > /dev/null
for run in $(seq "${RUNS:-3}"); do
  rm -f fort.555 pcp_station_location.xyz raing/*
  sync  # the previous run's files are on disk, so that their writing does not slow this run
  /usr/bin/time -f "MOLA_QX_P: %e s wall, %U s user, %S s system, peak memory %M KB" "$exe" "${prog_args[@]}" > console.txt
done
grep '^Warning: ' console.txt || true
tail -n 1 console.txt
trace="no fort.555"
[ -f fort.555 ] && trace="fort.555: $(wc -l < fort.555) lines, $(( $(stat -c %s fort.555) / 1000000 )) MB"
echo "raing\\: $(ls raing | wc -l) year files, $(du -sm raing | cut -f1) MB; $trace;" \
     "pcp_station_location.xyz: $(wc -l < pcp_station_location.xyz) gauges"
