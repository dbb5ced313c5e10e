#!/usr/bin/env bash
# Times reading the rain-gauge year files MOLA_QX_P writes into Python: through the module
# mola (numpy arrays, and pandas DataFrames) against a pandas script that reads the same files
# by hand (bench/python_read_bench.py). The files: 42 years (1980 to 2021) of 500 gauges by
# default, MOLA_QX_P run on a table of bench/pcp_scale_gen.py with as many columns as gauges.
# Arguments go to the generator, e.g. --rows 3653 (ten years); RUNS (default 5) runs each.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/build_program.sh"
build_program MOLA_QX_P Utilities/Mola_QX_pcp/MOLA_QX_P
build=${BUILD_DIR:-$root/build/scale}
cmake --build "$build" -j2 --target mola >/dev/null
python=$(sed -n 's/^Python_EXECUTABLE:[A-Z]*=//p' "$build/CMakeCache.txt")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$python" "$root/bench/pcp_scale_gen.py" "$work" --rows 15341 --cols 500 --gauges 500 --subbasins 500 "$@"
"$exe" "$work" --no-trace > "$work/console.txt"
echo "raing\\: $(ls "$work/raing" | wc -l) year files, $(du -sm "$work/raing" | cut -f1) MB"
PYTHONPATH="$build/python" "$python" "$root/bench/python_read_bench.py" "$work/raing" --runs "${RUNS:-5}"
