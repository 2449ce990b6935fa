#!/usr/bin/env bash
# Every program explains itself: --help prints the usage on standard output
# and exits 0, --version prints "PROGRAM (Kestrin) VERSION" and exits 0, an
# unknown option exits 2 with what was wrong and the usage on standard error
# (and nothing on standard output). The desktop window and the updater answer
# without a display.
#   command_lines.sh BIN_DIR VERSION
set -uo pipefail
bin=$1 version=$2
# shellcheck source=../checks.sh
source "$(dirname "$0")/../checks.sh"

# check PROGRAM: the three answers of one program.
check() {
  local program=$1 path=$bin/$1 rc
  # No display, no Qt platform: nothing may try to open a window.
  local run=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$path")
  "${run[@]}" --help >"$work/out" 2>"$work/err"
  rc=$?
  [ $rc -eq 0 ] || fail "$program --help exits $rc"
  head -1 "$work/out" | grep -q "^usage: $program" || fail "$program --help prints no usage"
  [ -s "$work/err" ] && fail "$program --help writes to standard error: $(head -3 "$work/err")"
  "${run[@]}" --version >"$work/out" 2>"$work/err"
  rc=$?
  [ $rc -eq 0 ] || fail "$program --version exits $rc"
  [ "$(cat "$work/out")" = "$program (Kestrin) $version" ] ||
    fail "$program --version prints '$(cat "$work/out")'"
  "${run[@]}" --no-such-option >"$work/out" 2>"$work/err"
  rc=$?
  [ $rc -eq 2 ] || fail "$program --no-such-option exits $rc, not 2"
  [ -s "$work/out" ] && fail "$program --no-such-option writes to standard output"
  grep -q "unknown option --no-such-option" "$work/err" || fail "$program does not name the option"
  grep -q "^usage: $program" "$work/err" || fail "$program --no-such-option shows no usage"
  echo "$program: --help, --version and an unknown option answered"
}

for program in kestrin kestrin-script kestrin-sample kestrin-run CHKKSTN; do
  if [ -x "$bin/$program" ]; then
    check "$program"
  elif [ "$program" = kestrin ] || [ "$program" = CHKKSTN ]; then
    echo "$program: not built (KESTRIN_QT=OFF)"
  else
    fail "$bin/$program is missing"
  fi
done

# Arguments that are wrong in other ways: status 2, the usage on standard error.
wrong() {
  local rc
  "$bin/$1" "${@:2}" >"$work/out" 2>"$work/err"
  rc=$?
  [ $rc -eq 2 ] || fail "$* exits $rc, not 2"
  grep -q "^usage: $1" "$work/err" || fail "$* shows no usage on standard error"
}
wrong kestrin-run
wrong kestrin-run --module CorpView
wrong kestrin-run --module CorpView --setup x --out report.docx
wrong kestrin-script
wrong kestrin-script a.kscript b.kscript
wrong kestrin-sample
wrong kestrin-sample "$work/s" --scale 0

checks_done
