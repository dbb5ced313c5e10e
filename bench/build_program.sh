# Sourced by the scale scripts: builds what they time with the bench preset (optimised, the
# project's flags; build/bench, or BUILD_DIR), so that a program and the reference it is held
# against are built alike.

# Builds the target TARGET and sets $exe to it. Usage: build_target TARGET RELATIVE_PATH
build_target() {
  local root build
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=${BUILD_DIR:-$root/build/bench}
  (cd "$root" && cmake --preset bench -B "$build" >/dev/null)
  cmake --build "$build" -j2 --target "$1" >/dev/null
  exe="$build/$2"
}

# Builds one program and sets $exe to it. Usage: build_program TARGET RELATIVE_PATH
# With PROGRAM set, nothing is built and $exe is PROGRAM (to time another build).
build_program() {
  if [[ -n ${PROGRAM:-} ]]; then
    exe=$(realpath "$PROGRAM")
    return
  fi
  build_target "$@"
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
