#!/usr/bin/env bash
# Times draw_shed on a watershed table of 130,000 grids: the scale generator's subbasin table
# (174,000 subbasins, 130,000 of them in the basin) through make_MOLA_bsn --no-trace, then
# draw_shed on its basin\new_GeoData.txt. Prints the wall time, peak memory and picture size.
# PROGRAM is refused: it would stand for both programs.
set -euo pipefail
if [[ -n ${PROGRAM:-} ]]; then
  echo "draw_scale.sh: PROGRAM names one program, but this script runs two (make_MOLA_bsn and draw_shed); unset it" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/build_program.sh"
build_program make_MOLA_bsn Utilities/MOLA_QX_bsn/make_MOLA_bsn
bsn=$exe
build_program draw_shed Utilities/draw_shed/draw_shed

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/bsn_scale_gen.py" "$work" --rows 174000 --basin 130000 "$@"
cd "$work"
"$bsn" --no-trace --outlet auto --wetland 1 > console.txt
echo "basin\\new_GeoData.txt: $(( $(wc -l < basin/new_GeoData.txt) - 30 )) grid rows," \
     "$(( $(stat -c %s basin/new_GeoData.txt) / 1000000 )) MB"
/usr/bin/time -f "draw_shed: %e s wall, %U s user, %S s system, peak memory %M KB" "$exe" > draw.txt
echo "basin\\new_GeoData.svg: $(( $(stat -c %s basin/new_GeoData.svg) / 1000000 )) MB"
