#!/usr/bin/env bash
# Builds and runs every test: installs what the build, the tests and the Python module lack
# (scripts/install-deps.sh, groups build, tests and python), then runs the workflow preset
# default (configure, build, ctest in build/default). Its exit status is the workflow's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build tests python
exec cmake --workflow --preset default
