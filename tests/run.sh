#!/usr/bin/env bash
# Builds and runs every test: installs what the build and the tests lack (cmake/install-deps.sh,
# groups build and tests), then runs the workflow preset default (configure, build, ctest in
# build/default). Its exit status is the workflow's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash cmake/install-deps.sh build tests
exec cmake --workflow --preset default
