#!/usr/bin/env bash
# Times a whole make_MOLA_bsn run on a generated table (default 130,000 subbasins, 48 land
# classes, 3,000 of them in the basin) with an optimised build, and prints the wall time, CPU
# time and peak memory. The search trace basin\junk_GeoData.txt then holds the 4.5 million
# candidate lines of the downstream search. Arguments go to the generator, and after "--" to
# the program, e.g.
#   bench/bsn_scale.sh --basin 20000 -- --no-trace
#
# Beside it runs the plain reference bench/bsn_reference.cpp (one std::from_chars per cell,
# std::to_chars for every number written; with the trace unless --no-trace is given; built
# with the bench preset, as the program is), which
# writes the same basin\inBasin.xyz, basin\localGeoData.txt and trace; its files are compared
# with the program's. RUNS (default 3) runs of each, interleaved, then the median wall times
# and their ratio. CALLGRIND=1 also counts the instructions of one run of each with valgrind's
# callgrind (which a busy machine does not disturb) and prints their ratio.
# PROGRAM=/path/to/make_MOLA_bsn times that build instead (another version, for comparison).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/build_program.sh"
build_target bsn_reference bench/bsn_reference
reference=$exe
build_program make_MOLA_bsn Utilities/MOLA_QX_bsn/make_MOLA_bsn
split_arguments "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ref_args=()
for a in "${prog_args[@]}"; do [ "$a" = "--no-trace" ] && ref_args+=(--no-trace); done

python3 "$root/bench/bsn_scale_gen.py" "$work" "${gen_args[@]}"
echo "data\\GeoData.txt: $(( $(wc -l < "$work/data/GeoData.txt") - 1 )) subbasins," \
     "$(( $(stat -c %s "$work/data/GeoData.txt") / 1000000 )) MB"
mkdir "$work/ref" "$work/ref/basin"
ln -s ../data "$work/ref/data"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

cd "$work"
cat data/GeoData.txt > /dev/null  # in the page cache, as for every run below
: > prog_times
: > ref_times
for run in $(seq "${RUNS:-3}"); do
  sync  # the previous run's files are on disk, so that their writing does not slow this run
  /usr/bin/time -o time.txt -f "%e %U %S %M" "$exe" "${prog_args[@]}" < <(printf 'y\n1\n') > console.txt
  read -r wall user sys peak < time.txt
  echo "make_MOLA_bsn: $wall s wall, $user s user, $sys s system, peak memory $peak KB"
  echo "$wall" >> prog_times
  sync
  (cd ref && /usr/bin/time -o ../time.txt -f "%e %U %S %M" "$reference" "${ref_args[@]}")
  read -r wall user sys peak < time.txt
  echo "reference:     $wall s wall, $user s user, $sys s system, peak memory $peak KB"
  echo "$wall" >> ref_times
done
grep '^Warning: ' console.txt || true
tail -n 1 console.txt
if [ -f basin/junk_GeoData.txt ]; then
  echo "basin\\junk_GeoData.txt: $(wc -l < basin/junk_GeoData.txt) lines," \
       "$(( $(stat -c %s basin/junk_GeoData.txt) / 1000000 )) MB"
else
  echo "basin\\junk_GeoData.txt: not written"
fi
echo "basin\\new_GeoData.txt: $(wc -l < basin/new_GeoData.txt) lines"
for f in inBasin.xyz localGeoData.txt junk_GeoData.txt; do
  if [ -f "basin/$f" ] || [ -f "ref/basin/$f" ]; then
    cmp -s "basin/$f" "ref/basin/$f" || echo "reference: basin\\$f differs from the program's"
  fi
done
prog_median=$(median < prog_times)
ref_median=$(median < ref_times)
echo "median wall of ${RUNS:-3}: make_MOLA_bsn $prog_median s, reference $ref_median s," \
     "ratio $(awk -v a="$prog_median" -v b="$ref_median" 'BEGIN { printf "%.3f", a / b }')"

if [ "${CALLGRIND:-0}" = 1 ]; then
  count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | awk '/refs:/ { gsub(",", "", $4); print $4 }'; }
  prog_ir=$(count "$exe" "${prog_args[@]}" < <(printf 'y\n1\n'))
  ref_ir=$(cd ref && count "$reference" "${ref_args[@]}")
  echo "instructions (callgrind): make_MOLA_bsn $prog_ir, reference $ref_ir," \
       "ratio $(awk -v a="$prog_ir" -v b="$ref_ir" 'BEGIN { printf "%.3f", a / b }')"
fi
