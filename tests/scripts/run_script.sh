#!/usr/bin/env bash
# Runs one host script against a fresh copy of the sample environment's
# Windows folder and compares its output with the expected file.
#   run_script.sh HOST SCRIPT EXPECTED SAMPLE_DIR
# Lines "#! rm NAME" in the script remove NAME from the copied Windows folder
# first; "#! client" gives the script a client folder of its own ($WORK/client,
# named in the copied BBSPATH.INI, which the copied MKCFG.INI then names), so
# the setups and groups it stores stay out of the sample; "#! store TEXT" does
# the same and writes TEXT as the store file there. After the script,
# "#! cells FILE" adds what the workbook FILE holds (read with openpyxl) and
# "#! pdftext FILE" the text of the PDF FILE (pdftotext) and "#! ls DIR" the
# names in the folder DIR (hidden ones too) to the output;
# ${WORK} in FILE is the work folder. KESTRIN_UPDATE_EXPECTED=1 rewrites the
# expected file instead.
set -euo pipefail
host=$1 script=$2 expected=$3 sample=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$sample/windows" "$work/windows"
while read -r _ cmd name; do
  [ "$cmd" = rm ] && rm -f "$work/windows/$name"
  if [ "$cmd" = client ] || [ "$cmd" = store ]; then
    mkdir -p "$work/client"
    sed -i "s#^PATH=.*#PATH=$work/windows/#" "$work/windows/MKCFG.INI"
    sed -i "s#^CLIENT=.*#CLIENT=$work/client/#" "$work/windows/BBSPATH.INI"
  fi
  if [ "$cmd" = store ]; then printf '%s\n' "$name" > "$work/client/KSTNFD.SAV"; fi
done < <(grep '^#! ' "$script" || true)
export KESTRIN_WINDIR=$work/windows SAMPLE=$sample WORK=$work KESTRIN_TODAY=20261215
# Leaks the suppression file allows (fontconfig's, when a script prints) are
# not reported in the output.
case "${LSAN_OPTIONS:-}" in
  *suppressions=*) ;;
  *) LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp" ;;
esac
export LSAN_OPTIONS="$LSAN_OPTIONS:print_suppressions=0"
set +e
"$host" "$script" > "$work/out.txt" 2>&1
rc=$?
while read -r _ cmd file; do
  file=${file//'${WORK}'/$work}
  case "$cmd" in
    cells)
      echo "workbook $file" >> "$work/out.txt"
      /usr/bin/python3 "$(dirname "$0")/xlsx_cells.py" "$file" >> "$work/out.txt" 2>&1 || rc=1
      ;;
    ls)
      echo "folder $file" >> "$work/out.txt"
      ls -A "$file" >> "$work/out.txt" 2>&1 || rc=1
      ;;
    pdftext)
      echo "pdf $file" >> "$work/out.txt"
      pdftotext -layout -enc UTF-8 "$file" - >> "$work/out.txt" 2>&1 || rc=1
      ;;
  esac
done < <(grep '^#! ' "$script" || true)
set -e
sed -e "s#$work#\${WORK}#g" -e "s#$sample#\${SAMPLE}#g" "$work/out.txt" > "$work/actual.txt"
echo "exit $rc" >> "$work/actual.txt"
if [ "${KESTRIN_UPDATE_EXPECTED:-0}" = 1 ]; then
  cp "$work/actual.txt" "$expected"
  echo "updated $expected"
  exit 0
fi
if ! diff -u "$expected" "$work/actual.txt"; then
  echo "script output differs from $expected"
  exit 1
fi
