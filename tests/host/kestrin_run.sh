#!/usr/bin/env bash
#! client
#! pdftext ${WORK}/out/indices.pdf
# kestrin-run on the sample environment. Three setups are saved as a user
# saves them (the File menu, through kestrin-script), listed, and refreshed
# into each kind of file with their dates moved; every file is read back by the
# program that reads it: LibreOffice for the text files and the workbook,
# pdftotext for the PDF report. Then the refusals: each exit status with its
# one line, and a failed fetch that leaves the file already there as it was.
# The settings and the saved setups must come out unchanged.
#
# tests/scripts/run_script.sh runs it as both the host and the script: the
# "#! client" line gives it a copy of the sample's Windows folder with a client
# folder of its own in $WORK, "#! pdftext" adds the report's text after its
# output, and the whole is compared with kestrin_run.expected. $KESTRIN_BIN
# names the folder of the programs.
set -euo pipefail
bin=$KESTRIN_BIN work=$WORK
mkdir "$work/out" "$work/read"
out=$work/kestrin_run.out

# The setups, saved through the File menu.
if ! "$bin/kestrin-script" - >"$work/setups.log" 2>&1 <<'EOF'; then
load CorpView
entry SGPA
click BitGo
answer dialog name 早盤行情 ok
click SaveSetup
entry SGP1
choose cmb_Key1 2
click BitGo
answer dialog name 概況 ok
click SaveSetup
close
load QuoteView
answer picker *2 *3
entry CE21
text Edit1 20261201
click BitGo
answer dialog name 指數 ok
click SaveSetup
close
EOF
  cat "$work/setups.log"
  exit 1
fi
settings() { (cd "$work" && md5sum windows/* client/*); }
settings >"$work/settings.before"

# run ARGS...: kestrin-run, its output, its line on standard error and its status.
run() {
  local rc=0
  echo "\$ kestrin-run $*" >>"$out"
  "$bin/kestrin-run" "$@" >"$work/stdout" 2>"$work/stderr" || rc=$?
  # The usage that follows a wrong argument's line is left out.
  cat "$work/stdout" >>"$out"
  sed '/^usage: /,$d' "$work/stderr" >>"$out"
  echo "exit $rc" >>"$out"
}

# Files of one kind as LibreOffice reads them, every sheet, one row a line
# with the cells between tabs: each cell's value, whatever format shows it,
# and a number without trailing zeros (18.40 and 18.4 are the same number,
# whether the file holds it as text or as a number).
read_back() {
  local infilter=()
  [ "${1##*.}" = txt ] && infilter=(--infilter="Text - txt - csv (StarCalc):9,34,76,1,,0,false,false")
  rm -rf "$work/read" && mkdir "$work/read"
  if ! soffice -env:UserInstallation="file://$work/lo-profile" --headless --norestore \
    "${infilter[@]}" --convert-to 'csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,false,false,false,-1' \
    --outdir "$work/read" "$@" >"$work/lo.log" 2>&1; then
    cat "$work/lo.log" >>"$out"
  fi
  local file name sheet sheetname
  for file in "$@"; do
    name=$(basename "${file%.*}")
    echo "read by LibreOffice: $(basename "$file")" >>"$out"
    for sheet in "$work/read/$name"-*.csv; do
      [ -e "$sheet" ] || { echo "(nothing read)" >>"$out"; continue; }
      sheetname=${sheet#"$work/read/$name-"}
      echo "sheet ${sheetname%.csv}" >>"$out"
      python3 - "$sheet" >>"$out" <<'PY'
import re, sys
number = re.compile(r"^-?\d+(\.\d+)?$")
for line in open(sys.argv[1], encoding="utf-8").read().splitlines():
    cells = []
    for cell in line.split("\t"):
        if number.match(cell) and "." in cell:
            cell = cell.rstrip("0").rstrip(".")
        cells.append(cell)
    print("\t".join(cells).rstrip("\t"))
PY
    done
  done
}

run --module CorpView --list
run --module QuoteView --list

# Text files: the ten days up to the end of November; a company's profile, a
# table of one column (which the File menu's text file refuses to a selection).
run --module CorpView --setup 早盤行情 --end 20261130 --days 10 --out "$work/out/prices.txt"
run --module CorpView --setup 概況 --out "$work/out/profile.txt"
read_back "$work/out/prices.txt" "$work/out/profile.txt"

# A workbook, from a terminal (progress on it): the saved thirty trading days,
# moved to end on 11 December.
echo "\$ kestrin-run --module CorpView --setup 早盤行情 --end 20261211 --out prices.xlsx (on a terminal)" >>"$out"
rc=0
script -qec "'$bin/kestrin-run' --module CorpView --setup 早盤行情 --end 20261211 --out '$work/out/prices.xlsx'" \
  /dev/null >"$work/tty" 2>&1 || rc=$?
tr '\r' '\n' <"$work/tty" | sed 's/\x1b\[K//g' | grep '^kestrin-run:' >>"$out" || true
echo "exit $rc" >>"$out"
read_back "$work/out/prices.xlsx"

# A PDF report through the report plug-in: the saved days, ending today (its
# text follows the output).
KESTRIN_TODAY=20261211 run --module QuoteView --setup 指數 --end today --out "$work/out/indices.pdf"

# The refusals.
run --module CorpView --setup 不存在 --out "$work/out/none.txt"
run --module CorpView --setup 早盤行情 --out "$work/out/prices.csv"
run --module MarketView --setup 早盤行情 --out "$work/out/prices.txt"
run --module CorpView --setup 早盤行情 --days 0 --out "$work/out/prices.txt"
run --module CorpView --setup 早盤行情 --out "$work/missing/prices.txt"
# The data folder's database damaged: the fetch fails, nothing is written, and
# the report already there stays as it was.
mkdir "$work/broken"
cp "$SAMPLE"/data/*.TXT "$work/broken/"
echo "not a database" >"$work/broken/kestrin.db"
cp "$work/windows/BBSPATH.INI" "$work/BBSPATH.INI"
sed -i "s#^DBF=.*#DBF=$work/broken/#" "$work/windows/BBSPATH.INI"
echo "yesterday's report" >"$work/out/kept.txt"
run --module CorpView --setup 早盤行情 --out "$work/out/kept.txt"
echo "kept.txt: $(cat "$work/out/kept.txt")" >>"$out"
mv "$work/BBSPATH.INI" "$work/windows/BBSPATH.INI"
echo "files: $(cd "$work/out" && ls -A | tr '\n' ' ')" >>"$out"

settings >"$work/settings.after"
if diff "$work/settings.before" "$work/settings.after" >/dev/null; then
  echo "settings and saved setups unchanged" >>"$out"
else
  echo "settings or saved setups changed:" >>"$out"
  diff "$work/settings.before" "$work/settings.after" >>"$out" || true
fi

cat "$out"
