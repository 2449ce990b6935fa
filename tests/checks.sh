# Sourced by the test scripts that check many things and report every failure:
# `fail WHY` prints one and counts it, `checks_done` ends the script with 1
# after any; $work is a temporary folder, removed when the script ends.
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
checks_done() {
  [ "$failures" -eq 0 ] || exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
