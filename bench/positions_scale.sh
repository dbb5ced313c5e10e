#!/usr/bin/env bash
# The subbasins' positions from a generated GeoPackage of 130,000 subbasin points in SWEREF99 TM
# (EPSG:3006) with 30 attributes, as make_MOLA_bsn --positions reads them (through the library:
# bench/positions_to_csv.cpp, which transforms them into degrees on WGS84 and writes them as
# CSV), beside ogr2ogr writing the same transformed points to CSV:
#   ogr2ogr -f CSV out.csv layer.gpkg -t_srs EPSG:4326 -lco GEOMETRY=AS_XY -select SUBID
# The two CSV files are compared value by value (to 1e-9 degrees). RUNS (default 5) runs of
# each, interleaved, then the median wall times and their ratio. COUNT sets the subbasins,
# LAYER=polygons writes a polygon (a square) per subbasin instead of a point. Needs GDAL's
# ogr2ogr (Debian gdal-bin: bash scripts/install-deps.sh bench) and the bench preset's build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v ogr2ogr >/dev/null || { echo "positions_scale.sh needs ogr2ogr (Debian gdal-bin: bash scripts/install-deps.sh bench)" >&2; exit 1; }
source "$root/bench/build_program.sh"
build_target positions_to_csv bench/positions_to_csv
reader=$exe

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count=${COUNT:-130000}
python3 - "$work/layer.csv" "$count" "${LAYER:-points}" <<'PY'
import random, sys
path, count, kind = sys.argv[1], int(sys.argv[2]), sys.argv[3]
random.seed(32)
with open(path, "w") as f:
    f.write("SUBID,WKT,MEDHOJD," + ",".join(f"A{k}" for k in range(30)) + "\n")
    for i in range(count):
        x, y = random.uniform(300000, 900000), random.uniform(6150000, 7600000)
        if kind == "polygons":
            wkt = f'"POLYGON (({x} {y},{x + 900} {y},{x + 900} {y + 900},{x} {y + 900},{x} {y}))"'
        else:
            wkt = f'"POINT ({x} {y})"'
        attrs = ",".join(f"{random.uniform(0, 1000):.3f}" for _ in range(30))
        f.write(f"{100000 + i}.0,{wkt},{random.uniform(0, 1500):.2f},{attrs}\n")
PY
ogr2ogr -f GPKG "$work/layer.gpkg" "$work/layer.csv" -a_srs EPSG:3006 -nln subbasins \
  -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES
echo "layer.gpkg: $count subbasin ${LAYER:-points}, $(( $(stat -c %s "$work/layer.gpkg") / 1000000 )) MB"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
cd "$work"
cat layer.gpkg > /dev/null
: > ours_times
: > ogr_times
for run in $(seq "${RUNS:-5}"); do
  /usr/bin/time -o time.txt -f "%e %U %S %M" "$reader" layer.gpkg ours.csv
  read -r wall user sys peak < time.txt
  echo "positions (library): $wall s wall, $user s user, $sys s system, peak memory $peak KB"
  echo "$wall" >> ours_times
  rm -f ogr.csv
  /usr/bin/time -o time.txt -f "%e %U %S %M" ogr2ogr -f CSV ogr.csv layer.gpkg -t_srs EPSG:4326 \
    -lco GEOMETRY=AS_XY -select SUBID
  read -r wall user sys peak < time.txt
  echo "ogr2ogr -f CSV:      $wall s wall, $user s user, $sys s system, peak memory $peak KB"
  echo "$wall" >> ogr_times
done
python3 - ours.csv ogr.csv <<'PY'
import sys
ours = [l.split(",") for l in open(sys.argv[1]).read().split("\n")[1:] if l]
ogr = [l.split(",") for l in open(sys.argv[2]).read().split("\n")[1:] if l]
assert len(ours) == len(ogr), (len(ours), len(ogr))
worst = 0.0
for a, b in zip(ours, ogr):
    assert int(a[2]) == int(float(b[2])), (a, b)
    worst = max(worst, abs(float(a[0]) - float(b[0])), abs(float(a[1]) - float(b[1])))
assert worst < 1e-9, worst
print(f"the same {len(ours)} points (largest difference {worst:.1e} degrees)")
PY
ours=$(median < ours_times)
ogr=$(median < ogr_times)
echo "median wall: positions $ours s, ogr2ogr $ogr s; ratio positions / ogr2ogr $(awk -v a="$ours" -v b="$ogr" 'BEGIN { printf "%.2f", a / b }')"
