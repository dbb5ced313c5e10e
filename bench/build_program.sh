# Sourced by the scale scripts: builds one program optimised (tests and benchmarks off) and
# sets $exe to it. Usage: build_program TARGET RELATIVE_PATH
# With PROGRAM set, nothing is built and $exe is PROGRAM (to time another build).
build_program() {
  local root build
  if [[ -n ${PROGRAM:-} ]]; then
    exe=$(realpath "$PROGRAM")
    return
  fi
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=${BUILD_DIR:-$root/build/scale}
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMOLA_TESTS=OFF -DMOLA_BENCH=OFF >/dev/null
  cmake --build "$build" -j2 --target "$1" >/dev/null
  exe="$build/$2"
}

# Splits a scale script's arguments at "--": those before it go to the generator ($gen_args),
# the rest to the program ($prog_args), e.g. --basin 20000 -- --no-trace.
# Usage: split_arguments "$@"
split_arguments() {
  gen_args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do gen_args+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  prog_args=("$@")
}
