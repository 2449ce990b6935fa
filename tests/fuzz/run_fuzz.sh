#!/usr/bin/env bash
# Runs one libFuzzer target over its seed corpus for a number of seconds.
#   run_fuzz.sh TARGET CORPUS SECONDS
# New inputs go to a temporary folder, never into the seed corpus; a crash
# leaves its input beside the target as TARGET-crash-*.
set -uo pipefail
bin=$1 corpus=$2 seconds=$3
if [ ! -x "$bin" ]; then
  echo "$bin is missing: build with -DKESTRIN_FUZZ=ON"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$bin-" "$work" "$corpus"
