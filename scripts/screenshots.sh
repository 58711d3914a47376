#!/usr/bin/env bash
# Renders the README's pictures of the data entry windows offscreen into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
cmake -S . -B build -G Ninja -DKESTRA_BENCH=OFF >/dev/null
cmake --build build --target editor_screenshots
# A screen large enough for every window at its natural size.
screen=$(mktemp)
trap 'rm -f "$screen"' EXIT
echo '{"screens": [{"name": "docs", "x": 0, "y": 0, "width": 1600, "height": 1200, "dpi": 96, "dpr": 1}]}' >"$screen"
QT_QPA_PLATFORM="offscreen:configfile=$screen" build/bin/editor_screenshots docs
echo "screenshots: docs/wall-configuration.png docs/p-y-curve-editor.png"
