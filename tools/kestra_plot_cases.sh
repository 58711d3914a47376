#!/bin/sh
# kestra-plot on a pipe or the zero device where the project or its plot data
# belong: answered at once with a message and a failure status. And the
# design's graphs: drawn with a design file beside the project, or asked for
# with --design; a design file that does not read leaves the result graphs.
# And the Side View with --side-view, with the graphs or, without plot data,
# alone.
# usage: kestra_plot_cases.sh KESTRA_PLOT WORK_DIR CASE PROJECT.kt4d
set -u
run=$1 work=$2/$3 case=$3 project=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

fail() { echo "FAILED ($case): $*"; echo "--- stdout"; cat out.txt; echo "--- stderr"; cat err.txt; exit 1; }
run_limited() { timeout 30 "$run" "$@" >out.txt 2>err.txt; status=$?; [ "$status" -ne 124 ] || fail "hangs"; }
expect_err() { grep -qF -- "$1" err.txt || fail "standard error does not say: $1"; }

# The design cases: the project and its plot data copied, pictures as SVG.
design_case() {
  cp "$project" p.kt4d && cp "${project%.kt4d}.kt4p" p.kt4p || fail "cannot copy the project"
  run_limited p.kt4d pictures --format svg "$@"
}
has() { [ -s "pictures/$1.svg" ] || fail "no picture $1.svg"; grep -qF "</svg>" "pictures/$1.svg" || fail "$1.svg is not whole"; }
hasnt() { [ ! -e "pictures/$1.svg" ] || fail "a picture $1.svg was drawn"; }
design_end() { [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"; echo "passed ($case)"; exit 0; }

case $case in
design_file)  # a section chosen: all three design graphs, beside the result graphs
  printf '{"schema_version": 1, "section": {"name": "AZ 18-700"}}' >p.design.json
  design_case
  has deflection_vs_depth
  has utilisation_vs_depth
  has envelopes_of_deflection_moment_and_shear
  has net_pressure_limit_equilibrium
  grep -qF "Net Pressure (lbs/in^2)" pictures/net_pressure_limit_equilibrium.svg || fail "no pressure axis caption"
  design_end 0 ;;
design_defaults)  # no design file: --design takes the defaults, which choose no section
  design_case --design
  has envelopes_of_deflection_moment_and_shear
  has net_pressure_limit_equilibrium
  hasnt utilisation_vs_depth
  design_end 0 ;;
no_design)  # no design file and no --design: the result graphs only
  design_case
  has moment_vs_depth
  hasnt envelopes_of_deflection_moment_and_shear
  design_end 0 ;;
bad_design_file)  # told, and the result graphs drawn; an error when --design asks
  printf '{"schema_version": 1, "section": ' >p.design.json
  design_case
  expect_err "the design's graphs are not drawn"
  has moment_vs_depth
  hasnt envelopes_of_deflection_moment_and_shear
  [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
  rm -rf pictures
  run_limited p.kt4d pictures --format svg --design
  expect_err "the design's graphs are not drawn"
  design_end 1 ;;
side_view)  # the Side View beside the graphs, as a whole SVG with its labels
  design_case --side-view
  has side-view
  has deflection_vs_depth
  grep -qF "Top of wall" pictures/side-view.svg || fail "the side view has no labels"
  design_end 0 ;;
side_view_alone)  # without plot data: told, and the side view alone drawn
  cp "$project" p.kt4d || fail "cannot copy the project"
  run_limited p.kt4d pictures --format svg --side-view
  expect_err "the plot data cannot be read"
  has side-view
  hasnt deflection_vs_depth
  design_end 0 ;;
pipe_project)
  mkfifo p.kt4d
  run_limited p.kt4d pictures ;;
zero_device_project)  # grew the memory until the plotter aborted
  ln -s /dev/zero p.kt4d
  run_limited p.kt4d pictures ;;
pipe_plot_data)
  cp "$project" p.kt4d && mkfifo p.kt4p
  run_limited p.kt4d pictures
  expect_err "the plot data cannot be read" ;;
*) echo "unknown case $case"; exit 1 ;;
esac
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
expect_err "Not a regular file"
[ ! -e pictures ] || fail "pictures were drawn"
echo "passed ($case)"
