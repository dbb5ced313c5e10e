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
