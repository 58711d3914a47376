#!/usr/bin/env bash
# Builds KESTRA with every test and runs them (CMake preset "default", folder
# build). Options: --sanitize builds with AddressSanitizer and
# UndefinedBehaviorSanitizer instead (preset "sanitize", folder build-asan).
# Warnings are errors when CI is set (.ci/run sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
preset=default
if [ "${1:-}" = "--sanitize" ]; then preset=sanitize; fi
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake --preset "$preset" -DKESTRA_WERROR="$werror" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
