#!/usr/bin/env bash
# Times a whole make_MOLA_bsn run on a generated table (default 130,000 subbasins, 48 land
# classes, 3,000 of them in the basin) with an optimised build, and prints the wall time, CPU
# time and peak memory. The search trace basin\junk_GeoData.txt then holds the 4.5 million
# candidate lines of the downstream search. Arguments go to the generator, and after "--" to
# the program, e.g.
#   bench/bsn_scale.sh --basin 20000 -- --no-trace
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/build_program.sh"
build_program make_MOLA_bsn Utilities/MOLA_QX_bsn/make_MOLA_bsn
split_arguments "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/bsn_scale_gen.py" "$work" "${gen_args[@]}"
echo "data\\GeoData.txt: $(( $(wc -l < "$work/data/GeoData.txt") - 1 )) subbasins," \
     "$(( $(stat -c %s "$work/data/GeoData.txt") / 1000000 )) MB"

cd "$work"
sync
/usr/bin/time -f "make_MOLA_bsn: %e s wall, %U s user, %S s system, peak memory %M KB" \
  "$exe" "${prog_args[@]}" < <(printf 'y\n1\n') > console.txt
grep '^Warning: ' console.txt || true
tail -n 1 console.txt
if [ -f basin/junk_GeoData.txt ]; then
  echo "basin\\junk_GeoData.txt: $(wc -l < basin/junk_GeoData.txt) lines," \
       "$(( $(stat -c %s basin/junk_GeoData.txt) / 1000000 )) MB"
else
  echo "basin\\junk_GeoData.txt: not written"
fi
echo "basin\\new_GeoData.txt: $(wc -l < basin/new_GeoData.txt) lines"
