#!/usr/bin/env bash
# Builds KESTRA and analyses the bundled example project with kestra-run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target kestra-run Kestra2013_DLL
./build-rel/bin/kestra-run "${@:-examples/cantilever_sand.kt4d}"
