#!/usr/bin/env bash
# Builds the converters and draw_shed and runs them on the example working folder:
# make_MOLA_bsn first (its two questions answered from answers.txt), then MOLA_QX_P, MOLA_QX_T
# and MOLA_QX_Q (precipitation, temperature and discharge), then draw_shed draws the network as
# basin\new_GeoData.svg. The example folder is copied to
# build/example-run so that the shipped copy stays as it is; the results are listed at the end.
# First it installs what the build lacks (scripts/install-deps.sh, group build).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
bash scripts/install-deps.sh build
cmake --preset example >/dev/null
cmake --build --preset example --target make_MOLA_bsn MOLA_QX_P MOLA_QX_T MOLA_QX_Q draw_shed

run="$top/build/example-run"
rm -rf "$run"
cp -r "$top/examples/small-basin" "$run"
cd "$run"
echo "=== make_MOLA_bsn (answers: $(tr '\n' ' ' < answers.txt))"
"$top/build/example/Utilities/MOLA_QX_bsn/make_MOLA_bsn" < answers.txt
echo "=== MOLA_QX_P"
"$top/build/example/Utilities/Mola_QX_pcp/MOLA_QX_P"
echo "=== MOLA_QX_T"
"$top/build/example/Utilities/Mola_QX_pcp/MOLA_QX_T"
echo "=== MOLA_QX_Q"
"$top/build/example/Utilities/Mola_QX_pcp/MOLA_QX_Q"
echo "=== draw_shed"
"$top/build/example/Utilities/draw_shed/draw_shed"
echo "=== results in $run"
ls -l basin raing tempr strfw pcp_station_location.xyz tem_station_location.xyz str_station_location.xyz
