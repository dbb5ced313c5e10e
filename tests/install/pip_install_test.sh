#!/usr/bin/env bash
# The Python module installed with pip into a fresh virtual environment, offline, with the
# setuptools and pybind11 the machine has (Debian's), as the README shows:
#     python3 -m venv v && v/bin/pip install --no-build-isolation <checkout>
# then imported by the environment's interpreter, which converts the example working folder.
# The checkout is copied first (without its build folders and .git), so that the build leaves
# it as it is; the copy stays in WORK, at the same place each time (a compiler cache finds it).
#     pip_install_test.sh PYTHON SOURCE WORK
set -euo pipefail
python=$1 source=$2 work=$3
rm -rf "$work/v" "$work/src" "$work/example"
mkdir -p "$work/src"
tar -C "$source" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude='*.egg-info' -cf - . |
  tar -C "$work/src" -xf -

"$python" -m venv "$work/v"
"$work/v/bin/pip" install --no-build-isolation --no-index --no-deps --quiet "$work/src"

cp -r "$source/examples/small-basin" "$work/example"
cd "$work"
"$work/v/bin/python" - <<'PY'
import sys
import mola
assert mola.__file__.startswith(sys.prefix), (mola.__file__, sys.prefix)
run = mola.make_basin("example", outlet="auto", wetland=1, trace=False)
assert run.console[-1] == " Normal ending", run.console[-3:]
print("mola", mola.__version__, "from", mola.__file__)
PY
