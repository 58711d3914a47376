#!/usr/bin/env bash
# Renders the README's picture of the main window without a display: analyses
# a copy of an example project, starts the program on it under the offscreen
# platform and saves the window as docs/main-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
cmake -S . -B build -G Ninja -DKESTRA_BENCH=OFF >/dev/null
cmake --build build --target Kestra2013 kestra-run Kestra2013_DLL >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/anchored_clay_over_sand.kt4d "$work/"
./build/bin/kestra-run "$work/anchored_clay_over_sand.kt4d" >/dev/null
mkdir -p docs
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" KESTRA_SCREENSHOT="$PWD/docs/main-window.png" \
  ./build/bin/Kestra2013 "$work/anchored_clay_over_sand.kt4d"
echo "written: docs/main-window.png"
