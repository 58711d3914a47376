#!/bin/sh
# kestra-run as a careless script would call it: outputs that collide, a
# project named like its own output, a folder as the project, an output that
# cannot be written, a report with warnings and extreme numbers.
# usage: kestra_run_cases.sh KESTRA_RUN WORK_DIR CASE PROJECT.kt4d [EMULATOR...]
# (EMULATOR: the command that runs a cross-built KESTRA_RUN, e.g. wine)
set -u
run=$1 work=$2/$3 case=$3 project=$4
shift 4
emulator="$*"
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
cp "$project" w.kt4d || exit 1

fail() { echo "FAILED ($case): $*"; echo "--- stdout"; cat out.txt; echo "--- stderr"; cat err.txt; exit 1; }
old_outputs() { for e in kt4o kt4p kt4r; do printf 'old %s\n' "$e" >"w.$e"; done; }
expect_old_outputs() { for e in kt4o kt4p kt4r; do [ "$(cat "w.$e" 2>/dev/null)" = "old $e" ] || fail "w.$e was replaced"; done; }
expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"; }
expect_err() { grep -qF -- "$1" err.txt || fail "standard error does not say: $1"; }
expect_out() { grep -qF -- "$1" out.txt || fail "standard output does not say: $1"; }

case $case in
same_outputs)  # wall.kt4d and wall.txt write the same three files
  cp w.kt4d w.txt && old_outputs
  $emulator "$run" -j 2 w.kt4d w.txt >out.txt 2>err.txt; status=$?
  expect_status 2; expect_err "w.kt4d and w.txt write the same output file"; expect_old_outputs ;;
same_project_twice)
  old_outputs
  $emulator "$run" -j 2 w.kt4d ./w.kt4d >out.txt 2>err.txt; status=$?
  expect_status 2; expect_err "w.kt4d and ./w.kt4d write the same output file"; expect_old_outputs ;;
project_is_output)  # a project saved under its report's name
  for e in kt4o kt4p kt4r; do
    cp w.kt4d "p.$e"
    $emulator "$run" "p.$e" >out.txt 2>err.txt; status=$?
    expect_status 2; expect_err "p.$e: the project has the name of its own .$e output file"
    cmp -s w.kt4d "p.$e" || fail "p.$e was overwritten"
  done ;;
folder)
  mkdir folder.kt4d
  $emulator "$run" folder.kt4d >out.txt 2>err.txt; status=$?
  expect_status 2; expect_err "folder.kt4d: is a folder, not a project file"
  ! grep -q "INTERNAL ERROR" err.txt || fail "an internal error" ;;
output_not_writable)  # a folder where the plot data file goes
  old_outputs && rm w.kt4p && mkdir w.kt4p
  $emulator "$run" w.kt4d >out.txt 2>err.txt; status=$?
  expect_status 2; expect_err "THE PLOT DATA FILE CANNOT BE WRITTEN: w.kt4p"
  expect_err "w.kt4d: the output files could not be written"
  ! grep -q "written:" out.txt || fail "says written"
  ! grep -q "ERROR --" err.txt || fail "blames the analysis"
  [ "$(cat w.kt4o)" = "old kt4o" ] || fail "w.kt4o was replaced" ;;
warnings_named)  # sloping backfill (wall record, line 7) steeper than the friction angle, tiny allowable deflection
  sed -e '3s/\t100\t/\t0.001\t/' -e '7s/\t0\r$/\t40\r/' "$project" >w.kt4d
  $emulator "$run" w.kt4d >out.txt 2>err.txt; status=$?
  expect_status 0
  expect_out "warning: THE BACKFILL SLOPE ANGLE SHOULD BE LESS THAN THE 'INTERNAL FRICTION ANGLE OF SAND."
  expect_out "warning: MAX ALLOWABLE DEFLECTION EXCEEDED AT"
  expect_out "written: w.kt4o" ;;
extreme_values)  # EI 1E150: deflections with three-digit exponents
  sed -e '4s/\t[0-9]*\r$/\t1E150\r/' "$project" >w.kt4d
  $emulator "$run" w.kt4d >out.txt 2>err.txt; status=$?
  expect_status 0; expect_out "written: w.kt4o"
  grep -q "E-1[0-9][0-9]" w.kt4p || fail "no three-digit exponent in the plot data" ;;
*) echo "unknown case $case"; exit 1 ;;
esac
echo "passed ($case)"
