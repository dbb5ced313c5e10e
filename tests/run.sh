#!/usr/bin/env bash
# Builds and runs every test: installs what the build, the tests, the Python module and the GIS
# layers lack (scripts/install-deps.sh, groups build, tests, python and gis), then runs the workflow preset
# default (configure, build, ctest in build/default). Its exit status is the workflow's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build tests python gis
exec cmake --workflow --preset default
