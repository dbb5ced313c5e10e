#!/usr/bin/env bash
# Builds the fuzz preset and fuzzes every target for SECONDS (default 600), two targets at a
# time. Each target starts from a copy of its seed corpus in build/fuzz-run/<target>/corpus
# (fuzz/corpus is not grown) and uses the keywords of fuzz/dict/<target>.dict; what it finds
# lands in build/fuzz-run/<target>/artifacts and its log in build/fuzz-run/<target>/log.
# libFuzzer runs in fork mode, so that a crash, an out-of-memory or a timeout is saved and the
# fuzzing goes on.
#
#   fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  # Every target: each fuzz/<target>_fuzz.cpp is built as fuzz_<target>.
  for source in fuzz/*_fuzz.cpp; do
    name=${source#fuzz/}
    targets+=("${name%_fuzz.cpp}")
  done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

out=build/fuzz-run
mkdir -p "$out"

fuzz_one() {
  local t=$1 dir=$out/$1
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  cp fuzz/corpus/"$t"/* "$dir/corpus/"
  local dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
  # -timeout: a run of one input longer than 10 s is a hang; -rss_limit_mb also limits a
  # single allocation.
  "build/fuzz/fuzz/fuzz_$t" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$dir/artifacts/" "${dict[@]}" "$dir/corpus" >"$dir/log" 2>&1 || true
}

# Two at a time: the machine has two cores.
running=0
for t in "${targets[@]}"; do
  echo "fuzzing $t for ${seconds}s"
  fuzz_one "$t" &
  running=$((running + 1))
  if [ $running -ge 2 ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

printf '\n%-16s %12s %8s %8s %s\n' target execs cov ft "artifacts (crash/oom/timeout/leak)"
for t in "${targets[@]}"; do
  dir=$out/$t
  # The last status line: "#<execs>: cov: <n> ft: <n> ..." (fork mode) or "#<execs> ... cov: <n> ft: <n>".
  status=$(grep -E '^#[0-9]+.*cov: [0-9]+ ft: [0-9]+' "$dir/log" | tail -n 1 || true)
  execs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$status")
  cov=$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$status")
  ft=$(sed -nE 's/.*ft: ([0-9]+).*/\1/p' <<<"$status")
  count() { find "$dir/artifacts" -name "$1-*" | wc -l; }
  printf '%-16s %12s %8s %8s %s/%s/%s/%s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" \
    "$(count crash)" "$(count oom)" "$(count timeout)" "$(count leak)"
done
