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
bad=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! "$fmt" --dry-run --Werror "$f" > /dev/null 2>&1; then
    echo "not formatted: $f (run: $fmt -i $f)"
    bad=1
  fi
done
[ $bad = 0 ] && echo "${#files[@]} files keep the committed format"
exit $bad
