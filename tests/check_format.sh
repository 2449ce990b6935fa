#!/usr/bin/env bash
# Checks that every C++ source file of the repository keeps the committed
# .clang-format; names each file that departs from it. Exits 77 (reported as
# skipped) when clang-format is not installed.
#   check_format.sh SOURCE_DIR
set -uo pipefail
src=$1
fmt=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$fmt" ]; then
  echo "skipped: clang-format is not installed (package clang-format)"
  exit 77
fi
cd "$src" || exit 1
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
# One clang-format process for all files (one per file costs twenty times the
# time); it reports each departure as FILE:LINE:COLUMN: error: ….
report=$(mktemp)
trap 'rm -f "$report"' EXIT
"$fmt" --dry-run --Werror "${existing[@]}" > /dev/null 2> "$report"
status=$?
departures=$(grep -E '^[^ :]+:[0-9]+:[0-9]+: error' "$report" | cut -d: -f1 | sort -u)
if [ -n "$departures" ]; then
  while read -r f; do echo "not formatted: $f (run: $fmt -i $f)"; done <<< "$departures"
  exit 1
fi
if [ $status != 0 ]; then
  cat "$report"
  exit 1
fi
echo "${#existing[@]} files keep the committed format"
