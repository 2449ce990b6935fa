#!/usr/bin/env bash
# The Debian package: made by packaging/build-deb.sh from the build folder,
# unpacked with dpkg-deb -x into a temporary root and checked there:
#  - every program and library finds what it loads through RUNPATH entries
#    relative to $ORIGIN only, and no file names the build folder;
#  - the unpacked headless host runs a script on the sample, loading the
#    query modules and plug-ins from the unpacked /usr/lib/kestrin;
#  - kestrin-run and the other programs answer from there;
#  - the desktop entry and the AppStream metadata validate;
#  - lintian reports no errors (its warnings are printed).
#   package_test.sh SOURCE_DIR BUILD_DIR SAMPLE_DIR
set -uo pipefail
src=$1 build=$2 sample=$3
for tool in dpkg-deb dpkg-shlibdeps lintian readelf appstreamcli desktop-file-validate; do
  if ! command -v $tool >/dev/null; then
    echo "skipped: $tool is not installed (dpkg-dev, lintian, binutils, appstream, desktop-file-utils)"
    exit 77
  fi
done
# shellcheck source=../checks.sh
source "$(dirname "$0")/../checks.sh"

deb=$("$src/packaging/build-deb.sh" "$build" "$work" --fast) || exit 1
echo "made $(basename "$deb") ($(du -k "$deb" | cut -f1) KB)"
# lintian reads the package while the unpacked tree is checked.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 &
lintian_pid=$!
root=$work/root
dpkg-deb -x "$deb" "$root" || exit 1
dpkg-deb -f "$deb" Depends | grep -q libsqlite3 || fail "Depends misses the libraries: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q libpq5 || fail "Depends misses the server's client library: $(dpkg-deb -f "$deb" Depends)"

# The layout.
for f in usr/bin/kestrin-script usr/bin/kestrin-run usr/bin/kestrin-sample \
  usr/lib/kestrin/libKPlatform.so usr/lib/kestrin/CorpView.so usr/lib/kestrin/FundView.so \
  usr/lib/kestrin/QuoteView.so usr/lib/kestrin/pkReport.BPL usr/lib/kestrin/pkDate.BPL \
  usr/share/doc/kestrin/copyright usr/share/doc/kestrin/changelog.gz \
  usr/share/doc/kestrin/README.md usr/share/man/man1/kestrin-run.1.gz \
  usr/share/applications/org.kestrin.Kestrin.desktop \
  usr/share/icons/hicolor/scalable/apps/org.kestrin.Kestrin.svg \
  usr/share/metainfo/org.kestrin.Kestrin.metainfo.xml; do
  [ -e "$root/$f" ] || fail "the package has no /$f"
done
for program in "$root"/usr/bin/*; do
  [ -e "$root/usr/share/man/man1/$(basename "$program").1.gz" ] ||
    fail "$(basename "$program") has no manual page"
done

# RUNPATH: $ORIGIN-relative entries only (none empty), no RPATH, nothing
# unresolved.
elves=0
while read -r f; do
  [ "$(head -c4 "$f" | tail -c3)" = ELF ] || continue
  elves=$((elves + 1))
  name=${f#"$root"}
  dyn=$(readelf -d "$f")
  grep -q '(RPATH)' <<<"$dyn" && fail "$name has an RPATH"
  runpath=$(sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p' <<<"$dyn")
  # An empty entry is the current folder.
  case ":$runpath:" in *::*) fail "$name has an empty RUNPATH entry: '$runpath'" ;; esac
  IFS=: read -ra entries <<<"$runpath"
  for e in "${entries[@]}"; do
    case "$e" in
      '$ORIGIN' | '$ORIGIN/'*) ;;
      *) fail "$name has the RUNPATH entry $e" ;;
    esac
  done
  case "$name" in
    /usr/bin/*) [ "$runpath" = '$ORIGIN/../lib/kestrin' ] || fail "$name has RUNPATH '$runpath'" ;;
  esac
  missing=$(ldd "$f" 2>/dev/null | grep 'not found')
  [ -z "$missing" ] || fail "$name cannot find: $missing"
done < <(find "$root/usr/bin" "$root/usr/lib/kestrin" -type f)
[ $elves -gt 20 ] || fail "only $elves programs and libraries in the package"
echo "$elves programs and libraries: RUNPATH relative to \$ORIGIN only"
# No file carries the build folder's path. A build made with the address
# sanitizer (the test build) keeps the path of each compiled file for its
# reports, and unity and generated sources are compiled from the build folder;
# those names are left out here, since the package `./kestrin.sh package`
# ships comes from the optimised build, which has no sanitizer.
carriers=
while IFS= read -r -d '' f; do
  grep -qaF "$build" "$f" || continue
  # grep reads the whole list: with -q it would stop nm early, and pipefail
  # would count nm's broken pipe as no match.
  if nm -D "$f" 2>/dev/null | grep ' U __asan_init' >/dev/null; then
    # Every occurrence must be a compiled file's name.
    others=$(grep -aoE "$(sed 's/[][\.^$*+?(){}|/]/\\&/g' <<<"$build")[^[:space:][:cntrl:]\"]*" "$f" |
      grep -vE '\.(cxx|cpp|c|h|hxx)$')
    [ -z "$others" ] && continue
  fi
  carriers+="$f "
done < <(find "$root" -type f -print0)
[ -z "$carriers" ] || fail "these files name the build folder $build: $carriers"

# The unpacked headless host on the sample: the modules and the plug-ins come
# from the unpacked /usr/lib/kestrin.
cp -r "$sample/windows" "$work/windows"
cat >"$work/tour.kscript" <<'SCRIPT'
load QuoteView
answer picker *1 *3
entry CE21
text Edit1 20261209
click BitGo
print grid
answer dialog ok 1
click M_NAFRM
SCRIPT
export KESTRIN_WINDIR=$work/windows KESTRIN_TODAY=20261215
case "${LSAN_OPTIONS:-}" in
  *suppressions=*) ;;
  *) export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$src/tests/lsan.supp" ;;
esac
LD_DEBUG=files LD_DEBUG_OUTPUT=$work/ld "$root/usr/bin/kestrin-script" "$work/tour.kscript" \
  >"$work/tour.out" 2>&1 || fail "the unpacked kestrin-script failed: $(cat "$work/tour.out")"
grep -q '^2026/12/15' "$work/tour.out" || fail "the unpacked host fetched no table: $(cat "$work/tour.out")"
for lib in QuoteView.so pkNaFmt.BPL libKPlatform.so; do
  loaded=$(sed -n "s#.*calling init: \(.*/$lib\)\$#\1#p" "$work"/ld.* | xargs -r realpath | sort -u)
  [ "$loaded" = "$root/usr/lib/kestrin/$lib" ] || fail "$lib was loaded from: ${loaded:-nowhere}"
done
echo "the unpacked kestrin-script fetched a table with modules and plug-ins from $root/usr/lib/kestrin:"
sed -n '1,3p' "$work/tour.out"
version=$(cat "$build/kestrin-version")
[ "$("$root/usr/bin/kestrin-run" --version)" = "kestrin-run (Kestrin) $version" ] ||
  fail "the unpacked kestrin-run does not say its version"

# The desktop entry and the AppStream metadata.
desktop-file-validate "$root/usr/share/applications/org.kestrin.Kestrin.desktop" ||
  fail "the desktop entry does not validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.kestrin.Kestrin.metainfo.xml" ||
  fail "the AppStream metadata does not validate"

# lintian: no errors.
wait $lintian_pid
rc=$?
grep -v '^running with root privileges' "$work/lintian"
[ $rc -eq 0 ] || fail "lintian reports errors"
echo "lintian: $(grep -c '^E:' "$work/lintian") errors, $(grep -c '^W:' "$work/lintian") warnings"

checks_done
echo "package ok"
