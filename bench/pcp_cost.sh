#!/usr/bin/env bash
# What MOLA_QX_P --no-trace costs against one read of its table. For the medium size (15,000
# days x 500 columns, 250 gauges), the wide size (5,000 days x 20,000 columns, 500 gauges) and
# the wide size made of short cells as real rain tables have them (wide-short: 83% of the cells
# 0.0, 4.1 bytes a cell; medium-short is the medium size so made)
# it prints, for a line count (wc -l), the plain reader (bench/pcp_plain_reader.cpp: the whole
# table through std::from_chars, the same year files) and MOLA_QX_P on the same file:
#   wall   median of RUNS interleaved runs (default 5), seconds
#   cpu    median of the same runs' user + system time, seconds (steadier on a busy machine)
#   faults minor page faults, peak   peak memory (MB), both of the last run (/usr/bin/time)
#   instr  instructions (callgrind; CALLGRIND=0 leaves them out)
# and the ratios the program is held to. It checks that the plain reader's year files equal
# MOLA_QX_P's byte for byte. SIZES="medium wide-short" runs those sizes (default: medium, wide
# and wide-short); PROGRAM=/path/to/MOLA_QX_P measures another build. Both programs are built
# with the bench preset.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/build_program.sh"
build_target pcp_plain_reader bench/pcp_plain_reader
plain=$exe
build_program MOLA_QX_P Utilities/Mola_QX_pcp/MOLA_QX_P
runs=${RUNS:-5}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One timed run of "$@" in the working folder: appends "wall_us faults peak_kb cpu_s" to $1's file.
measure() {
  local out=$1
  shift
  local t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -o "$work/time.txt" -f "%R %M %U %S" "$@" > /dev/null
  t1=$(date +%s%N)
  echo "$(( (t1 - t0) / 1000 )) $(awk '{ print $1, $2, $3 + $4 }' "$work/time.txt")" >> "$out"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" > /dev/null 2> "$work/cg.txt"
  grep -o 'Collected : [0-9]*' "$work/cg.txt" | awk '{ print $3 }'
}

for size in ${SIZES:-medium wide wide-short}; do
  folder="${DATA:-$work}/$size"
  if [ ! -f "$folder/data/Pobs.txt" ]; then
    case $size in
      medium) python3 "$root/bench/pcp_scale_gen.py" "$folder" --rows 15000 --cols 500 --gauges 250 --subbasins 1000 ;;
      wide) python3 "$root/bench/pcp_wide_gen.py" "$folder" --rows 5000 --cols 20000 --gauges 500 --subbasins 1000 ;;
      wide-short)
        python3 "$root/bench/pcp_wide_gen.py" "$folder" --rows 5000 --cols 20000 --gauges 500 --subbasins 1000 --short-cells ;;
      medium-short)
        python3 "$root/bench/pcp_wide_gen.py" "$folder" --rows 15000 --cols 500 --gauges 250 --subbasins 1000 --short-cells ;;
      *) echo "unknown size $size" >&2; exit 2 ;;
    esac
  fi
  cd "$folder"
  echo "== $size: data/Pobs.txt $(( $(stat -c %s data/Pobs.txt) / 1000000 )) MB, $(wc -l < data/Pobs.txt) lines," \
       "$(head -n 1 data/Pobs.txt | wc -w) words in the header"

  # Outputs: the plain reader's year files equal MOLA_QX_P's.
  "$exe" --no-trace > console.txt
  mkdir -p "$work/mola-raing" && rm -f "$work/mola-raing"/* && cp raing/* "$work/mola-raing/"
  rm -f raing/*
  "$plain"
  if diff -r raing "$work/mola-raing" > /dev/null; then
    echo "year files: $(ls raing | wc -l), the plain reader's equal MOLA_QX_P's"
  else
    echo "year files DIFFER between the plain reader and MOLA_QX_P" >&2
    exit 1
  fi
  tail -n 1 console.txt

  rm -f "$work"/*.runs
  for run in $(seq "$runs"); do
    measure "$work/wc.runs" wc -l data/Pobs.txt
    measure "$work/plain.runs" "$plain"
    measure "$work/mola.runs" "$exe" --no-trace
  done
  declare -A wall cpu faults peak instr
  for who in wc plain mola; do
    wall[$who]=$(awk '{ print $1 / 1e6 }' "$work/$who.runs" | median)
    cpu[$who]=$(awk '{ print $4 }' "$work/$who.runs" | median)
    faults[$who]=$(tail -n 1 "$work/$who.runs" | awk '{ print $2 }')
    peak[$who]=$(tail -n 1 "$work/$who.runs" | awk '{ printf "%.1f", $3 / 1024 }')
    instr[$who]=-
  done
  if [ "${CALLGRIND:-1}" != 0 ]; then
    instr[wc]=$(instructions wc -l data/Pobs.txt)
    instr[plain]=$(instructions "$plain")
    instr[mola]=$(instructions "$exe" --no-trace)
  fi
  printf "%-22s %9s %9s %9s %9s %15s\n" "" "wall s" "cpu s" "faults" "peak MB" "instructions"
  for who in wc plain mola; do
    case $who in wc) label="wc -l" ;; plain) label="plain reader" ;; mola) label="MOLA_QX_P --no-trace" ;; esac
    printf "%-22s %9.3f %9.3f %9s %9s %15s\n" "$label" "${wall[$who]}" "${cpu[$who]}" "${faults[$who]}" "${peak[$who]}" "${instr[$who]}"
  done
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0 && a != "-") printf "%.2f", a / b; else printf "-" }'; }
  echo "MOLA_QX_P / plain reader: wall $(ratio "${wall[mola]}" "${wall[plain]}"), cpu $(ratio "${cpu[mola]}" "${cpu[plain]}")," \
       "faults $(ratio "${faults[mola]}" "${faults[plain]}"), instructions $(ratio "${instr[mola]}" "${instr[plain]}")"
  echo "MOLA_QX_P / wc -l: wall $(ratio "${wall[mola]}" "${wall[wc]}"), cpu $(ratio "${cpu[mola]}" "${cpu[wc]}")"
  cd "$work"
  [ -n "${DATA:-}" ] || rm -rf "$folder"
done
