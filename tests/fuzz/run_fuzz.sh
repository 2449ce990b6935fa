#!/usr/bin/env bash
# Builds one libFuzzer target with clang from the reader sources it needs and
# runs it over its seed corpus for a few seconds.
#   run_fuzz.sh CXX OUT_DIR NAME CORPUS SECONDS SOURCE_DIR DEFINES FILE...
# FILEs are relative to SOURCE_DIR; DEFINES is a list of -D flags (or "-").
# Exits 77 (reported as skipped by the test command) when the compiler or
# libFuzzer is missing. New inputs go to a temporary folder, never into the
# seed corpus; a crash leaves its input as OUT_DIR/NAME-crash-*.
set -uo pipefail
cxx=$1 out=$2 name=$3 corpus=$4 seconds=$5 src=$6 defines=$7
shift 7
if ! command -v "$cxx" > /dev/null; then
  echo "skipped: $cxx is not installed (package clang-14)"
  exit 77
fi
mkdir -p "$out"
bin=$out/$name
files=()
for f in "$@"; do files+=("$src/$f"); done
stale=0
if [ ! -x "$bin" ] || [ ! -f "$bin.d" ]; then
  stale=1
else
  for dep in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$bin.d"); do
    [ "$dep" -nt "$bin" ] && { stale=1; break; }
  done
fi
if [ $stale = 1 ]; then
  defs=()
  [ "$defines" != - ] && defs=($defines)
  flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
         -ffunction-sections -Wl,--gc-sections -I"$src" "${defs[@]}")
  # One dependency list for all files: the binary is stale when any of them changes.
  rm -f "$bin.d"
  for f in "${files[@]}"; do
    "$cxx" -std=c++20 -I"$src" "${defs[@]}" -MM "$f" >> "$bin.d" 2> /dev/null || true
  done
  if ! "$cxx" "${flags[@]}" "${files[@]}" -o "$bin" 2> "$bin.log"; then
    if grep -qiE "libclang_rt\.fuzzer|cannot find -l.*fuzzer|fsanitize=fuzzer" "$bin.log"; then
      echo "skipped: libFuzzer is not installed (package libclang-rt-14-dev)"
      exit 77
    fi
    cat "$bin.log"
    exit 1
  fi
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$out/$name-" "$work" "$corpus"
