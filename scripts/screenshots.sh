#!/usr/bin/env bash
# Renders the README's pictures of the data entry windows offscreen into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
cmake -S . -B build -G Ninja -DKESTRA_BENCH=OFF >/dev/null
cmake --build build --target editor_screenshots
QT_QPA_PLATFORM=offscreen build/bin/editor_screenshots docs
echo "screenshots: docs/wall-configuration.png docs/p-y-curve-editor.png"
