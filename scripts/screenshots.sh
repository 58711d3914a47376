#!/usr/bin/env bash
# Renders the pictures of the README and the manual (docs/manual) without a
# display: the main window with an example project open (analysed first), the
# data entry windows, the side view, a graph after a resize, live analysis
# before and after an edit, and the first page of an example's calculation
# report.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target Kestra2013 kestra-run kestra-report Kestra2013_DLL editor_screenshots \
  design_screenshots program_screenshots >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs
# A screen large enough for every window at its natural size.
screen="$work/screen.json"
echo '{"screens": [{"name": "docs", "x": 0, "y": 0, "width": 1600, "height": 1200, "dpi": 96, "dpr": 1}]}' >"$screen"

cp examples/anchored_clay_over_sand.kt4d "$work/"
./build/bin/kestra-run "$work/anchored_clay_over_sand.kt4d" >/dev/null
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" KESTRA_SCREENSHOT="$PWD/docs/main-window.png" \
  ./build/bin/Kestra2013 "$work/anchored_clay_over_sand.kt4d"

QT_QPA_PLATFORM="offscreen:configfile=$screen" XDG_CONFIG_HOME="$work/config" build/bin/editor_screenshots docs
# The design windows: an example with a design file beside it, analysed and
# designed by the program.
mkdir -p "$work/design"
cp examples/anchored_clay_over_sand.kt4d "$work/design/"
cat >"$work/design/anchored_clay_over_sand.design.json" <<'JSON'
{
  "schema_version": 1,
  "engineer": "A. Engineer",
  "job_number": "J-23",
  "section": {"name": "AZ 18-700"},
  "deflection_limit": 0.05
}
JSON
QT_QPA_PLATFORM="offscreen:configfile=$screen" XDG_CONFIG_HOME="$work/config" build/bin/design_screenshots \
  "$work/design/anchored_clay_over_sand.kt4d" "$PWD/build/bin/Kestra2013_DLL.so" docs \
  >/dev/null 2>&1
# The side view, a graph made small and live analysis before and after a
# typed edit.
mkdir -p "$work/live"
cp examples/anchored_clay_over_sand.kt4d "$work/live/"
QT_QPA_PLATFORM="offscreen:configfile=$screen" XDG_CONFIG_HOME="$work/config" build/bin/program_screenshots \
  "$work/live/anchored_clay_over_sand.kt4d" "$PWD/build/bin/Kestra2013_DLL.so" docs >/dev/null 2>&1
# The report's first page, dated by the last commit so that it changes only
# with the program.
cp examples/anchored_clay_over_sand.kt4d "$work/report.kt4d"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 0) \
  ./build/bin/kestra-report "$work/report.kt4d" -o "$work/report.pdf" --paper a4 >/dev/null || true
pdftoppm -r 60 -f 1 -l 1 -singlefile -png "$work/report.pdf" docs/report-first-page
echo "written: docs/main-window.png docs/wall-configuration.png docs/p-y-curve-editor.png docs/design-checks.png \
  docs/required-embedment.png docs/side-view.png docs/graph-resized.png docs/live-before.png docs/live-after.png \
  docs/report-first-page.png"
