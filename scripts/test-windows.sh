#!/usr/bin/env bash
# Cross-builds the engine library and the command-line tools for Windows
# (mingw-w64, preset "windows", folder build-win) and checks them under Wine:
#   - the programs need no compiler runtime DLL, and the library exports its entries;
#   - every example analysed by kestra-run.exe gives the report, plot data,
#     notes and CSV tables of the Linux kestra-run (the Windows run files with
#     CR LF line ends, every line), also when run again over the files of the
#     first run, with projects named by a backslash path, a drive letter path
#     and a name outside ASCII;
#   - the engine's entry reads a file list in code page 1252 naming files
#     outside ASCII (tests/windows/file_list_run.cpp calls it);
#   - kestra-convert.exe writes the same project files as on Linux;
#   - the tools' command-line tests (CTest) pass under Wine, all of those the
#     Linux build registers.
# The Linux programs come from the folder build (scripts/test.sh builds it;
# otherwise they are built here).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
KESTRA_EXTRA_PACKAGES="g++-mingw-w64-x86-64-posix wine wine64" . scripts/deps.sh

werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
if [ ! -f build/CMakeCache.txt ]; then cmake --preset default -DKESTRA_WERROR="$werror" >/dev/null; fi
cmake --build build --target Kestra2013_DLL kestra-run kestra-design kestra-convert
cmake --preset windows -DKESTRA_WERROR="$werror" >/dev/null
cmake --build --preset windows
lin=$root/build/bin
win=$root/build-win/bin

fail() {
  echo "windows: $*" >&2
  exit 1
}

# Statically linked: nothing but system DLLs and the engine library.
for f in "$win"/*.exe "$win"/*.dll; do
  x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^.*DLL Name: //p' | while read -r dll; do
    case "${dll,,}" in
      libstdc++*|libgcc*|libwinpthread*) fail "$f needs $dll beside it" ;;
    esac
  done
done
exports=$(x86_64-w64-mingw32-objdump -p "$win/Kestra2013_DLL.dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')
for entry in IKESTRA _IKESTRA KestraRunFiles KestraRunFilesSummary KestraRunMemory KestraRunStatus KestraRunText \
  KestraRunProblemCount KestraRunProblem KestraRunMessageCount KestraRunMessage KestraRunFree; do
  grep -qE "\] $entry\$" <<<"$exports" || fail "Kestra2013_DLL.dll does not export $entry"
done

# Wine in a throw-away prefix, without a display; one server for all runs.
work=$(mktemp -d)
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start=$SECONDS
mkdir -p "$WINEPREFIX"
wineserver -p
# Every program through cmake/wine-run.sh, which starts it again when Wine's
# loader could not start it (CTest's emulator is the same script).
run_windows() { "$root/cmake/wine-run.sh" wine "$@"; }
timeout 600 "$root/cmake/wine-run.sh" wine wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; fail "Wine does not start"; }
echo "windows: Wine ready in $((SECONDS - start)) s"

# The same projects on both sides; on Windows named three ways: a path with
# backslashes, a drive letter path (Wine's Z: is /) and a plain name.
mkdir -p "$work/linux" "$work/windows"
projects=()
for p in examples/*.kt4d; do projects+=("$(basename "$p")"); done
first=${projects[0]}
projects+=("Stützwand ${first}")
for side in linux windows; do
  for p in examples/*.kt4d; do cp "$p" "$work/$side/"; done
  cp "examples/$first" "$work/$side/Stützwand ${first}"
done
win_args=()
for k in "${!projects[@]}"; do
  case $((k % 3)) in
    0) win_args+=("windows\\${projects[$k]}") ;;
    1) win_args+=("Z:${work//\//\\}\\windows\\${projects[$k]}") ;;
    2) win_args+=("windows/${projects[$k]}") ;;
  esac
done

# CSV tables: the same cells, numbers equal to 12 significant digits. The
# plot data reader reads long double, which the Windows C++ library parses
# only to double precision, so the last digits of derived values may differ.
same_numbers() {
  awk -F, 'NR == FNR { a[FNR] = $0; n = FNR; next }
    {
      if (!(FNR in a)) exit 1
      m = split(a[FNR], x, ",")
      if (m != NF) exit 1
      for (i = 1; i <= NF; i++) {
        if (x[i] == $i) continue
        if (x[i] !~ /^-?[0-9.]+(e[-+]?[0-9]+)?$/ || $i !~ /^-?[0-9.]+(e[-+]?[0-9]+)?$/) exit 1
        d = x[i] - $i; if (d < 0) d = -d
        s = (x[i] < 0 ? -x[i] : x[i]); if (s < 1e-300) s = 1e-300
        if (d > 1e-12 * s) exit 1
      }
      last = FNR
    }
    END { if (last != n) exit 1 }' "$1" "$2"
}

# A run file of Linux ($2) and of Windows ($3): every line of the Windows one
# ends in CR LF, none of the Linux one does, and the texts agree otherwise.
same_run_file() {
  local w=$3 l=$2
  [ -f "$w" ] || fail "$1: no $w"
  if grep -qE $'(^|[^\r])$' "$w" || { [ -s "$w" ] && [ "$(tail -c 1 "$w" | od -An -c | tr -d ' ')" != '\n' ]; }; then
    fail "$1: $w has a line without CR LF"
  fi
  if grep -q $'\r' "$l"; then fail "$1: $l has CR on Linux"; fi
  cmp -s "$l" <(tr -d '\r' <"$w") || {
    diff <(cat "$l") <(tr -d '\r' <"$w") | head -20
    fail "$1: $(basename "$w") differs between Linux and Windows"
  }
}

compare_runs() {
  local p stem ext
  for p in "${projects[@]}"; do
    stem=${p%.kt4d}
    for ext in kt4o kt4p kt4r; do
      same_run_file "$1" "$work/linux/$stem.$ext" "$work/windows/$stem.$ext"
    done
    for ext in results pressure py; do
      same_numbers "$work/linux/csv/$stem-$ext.csv" "$work/windows/csv/$stem-$ext.csv" ||
        fail "$1: $stem-$ext.csv differs between Linux and Windows"
    done
  done
}

for pass in "first run" "second run over the first"; do
  status=0
  (cd "$work/linux" && "$lin/kestra-run" -j 2 --csv csv "${projects[@]}" >../linux.out) || status=$?
  [ "$status" -eq 0 ] || fail "$pass: kestra-run exits with $status on Linux"
  (cd "$work" && run_windows "$win/kestra-run.exe" -j 2 --csv 'windows\csv' "${win_args[@]}" >windows.out) || status=$?
  [ "$status" -eq 0 ] || {
    cat "$work/windows.out"
    fail "$pass: kestra-run.exe exits with $status"
  }
  compare_runs "$pass"
  echo "windows: $pass: ${#projects[@]} projects analysed alike"
done

# The engine's own file list, read by _IKESTRA as the desktop program has it
# read: NAMES.dat in the current directory, its names in the ANSI code page
# (1252 under Wine here), this one with characters outside ASCII (the euro
# sign is where code page 1252 and Latin-1 part).
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -static -Iengine/include tests/windows/file_list_run.cpp \
  -o "$work/file_list_run.exe"
mkdir -p "$work/list"
listed="Wand ü€"
cp "examples/$first" "$work/list/$listed.kt4d"
printf '%s\r\n' "$listed.kt4d" "$listed.kt4o" "$listed.kt4p" "$listed.kt4r" | iconv -f UTF-8 -t CP1252 >"$work/list/NAMES.dat"
(cd "$work/list" && run_windows "$work/file_list_run.exe" "${win//\//\\}") || fail "_IKESTRA fails on a file list"
for ext in kt4o kt4p kt4r; do
  same_run_file "file list" "$work/linux/${first%.kt4d}.$ext" "$work/list/$listed.$ext"
done
echo "windows: a file list in code page 1252 analysed alike"

# The in-memory entry, bound by name as programs bind it: its texts are the
# Linux run files byte for byte (line ends '\n' in memory on every system),
# and asking for the numbers alone gives the same numbers.
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -static -Iengine/include tests/windows/memory_run.cpp \
  -o "$work/memory_run.exe"
mkdir -p "$work/memory"
for p in examples/*.kt4d; do
  stem=$(basename "$p" .kt4d)
  (cd "$work" && run_windows "$work/memory_run.exe" "${win//\//\\}" "linux\\$stem.kt4d" "memory\\$stem" >/dev/null) ||
    fail "memory_run.exe fails on $stem"
  for ext in kt4o kt4p kt4r; do
    cmp -s "$work/linux/$stem.$ext" "$work/memory/$stem.$ext" || fail "in memory: $stem.$ext differs from the Linux run file"
  done
done
echo "windows: the in-memory entry gives the Linux run files"

# The converter: project files are written with CR LF on every system, so
# they must agree byte for byte.
mkdir -p "$work/linux/converted" "$work/windows/converted"
for p in "${projects[@]}"; do
  "$lin/kestra-convert" "$work/linux/$p" "$work/linux/converted/$p" >/dev/null ||
    fail "kestra-convert fails on $p on Linux"
  (cd "$work" && run_windows "$win/kestra-convert.exe" "windows\\$p" "windows\\converted\\$p" >/dev/null) ||
    fail "kestra-convert.exe fails on $p"
  cmp "$work/linux/converted/$p" "$work/windows/converted/$p" || fail "kestra-convert: $p differs"
done
echo "windows: ${#projects[@]} projects converted alike"

# The design of every example: kestra-design.exe binds the engine library's
# in-memory entry as on Linux and comes to the same checks and numbers (to 9
# significant digits: the design's own arithmetic uses the system's maths
# library).
mkdir -p "$work/linux/design" "$work/windows/design"
for p in examples/*.kt4d; do
  stem=$(basename "$p" .kt4d)
  cp "$p" "$work/linux/design/" && cp "$p" "$work/windows/design/"
  lin_status=0 win_status=0
  (cd "$work/linux/design" && "$lin/kestra-design" "$stem.kt4d" --json "$stem.json" >/dev/null 2>&1) || lin_status=$?
  (cd "$work/windows/design" && run_windows "$win/kestra-design.exe" "$stem.kt4d" --json "$stem.json" >/dev/null 2>&1) ||
    win_status=$?
  [ "$lin_status" -eq "$win_status" ] || fail "kestra-design: $stem exits with $lin_status on Linux, $win_status on Windows"
  [ "$lin_status" -eq 2 ] && continue
  python3 - "$work/linux/design/$stem.json" "$work/windows/design/$stem.json" <<'PY' || fail "kestra-design: $stem.json differs"
import json, sys
def same(a, b):
    if isinstance(a, float) or isinstance(b, float):
        return isinstance(a, (int, float)) and isinstance(b, (int, float)) and abs(a - b) <= 1e-9 * max(abs(a), abs(b), 1e-300)
    if isinstance(a, dict):
        return isinstance(b, dict) and a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return isinstance(b, list) and len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b
sys.exit(0 if same(json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))) else 1)
PY
done
echo "windows: every example designed alike"

# The tools' command-line tests under Wine: all of those registered on Linux.
tool_tests() { ctest --test-dir "$1" -N | sed -nE 's/^ *Test +#[0-9]+: (kestra_(run|design|convert)[^ ]*).*/\1/p' | sort; }
missing=$(comm -23 <(tool_tests build) <(tool_tests build-win))
[ -z "$missing" ] || fail "tool tests not registered for Windows: $missing"
ctest --preset windows -j 2
