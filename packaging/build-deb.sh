#!/usr/bin/env bash
# Makes the Debian package kestrin_<version>_<arch>.deb from a built build
# folder: the tree `cmake --install` lays out under /usr, stripped; the manual
# pages and the changelog compressed; the dependencies worked out by
# dpkg-shlibdeps from every program and library; the md5sums; dpkg-deb.
#   packaging/build-deb.sh BUILD_DIR OUT_DIR [--fast]
# --fast packs with gzip -1 instead of xz (the test command's package, made
# from the test build). Prints the package's path.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 2 ] || { [ $# -eq 3 ] && [ "$3" != --fast ]; }; then
  echo "usage: $0 BUILD_DIR OUT_DIR [--fast]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
compress=(-Zxz)
[ "${3:-}" = --fast ] && compress=(-Zgzip -z1)

version=$(cat "$build/kestrin-version")
arch=$(dpkg --print-architecture)
fail() {
  echo "build-deb.sh: $*" >&2
  exit 1
}
# The changelog and the AppStream release name the version being packed.
head -1 "$here/changelog" | grep -qF "kestrin ($version)" ||
  fail "packaging/changelog's newest entry is not $version: add one"
grep -qF "<release version=\"$version\"" "$here/org.kestrin.Kestrin.metainfo.xml" ||
  fail "packaging/org.kestrin.Kestrin.metainfo.xml has no release $version: add one"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# dpkg-shlibdeps tells the package's own libraries by this folder.
root=$work/debian/kestrin
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
programs=("$root"/usr/bin/* "$root/usr/lib/kestrin/CHKKSTN")

# Stripped as Debian strips: symbols, comments and notes out of programs;
# what linking does not need out of libraries.
strip --remove-section=.comment --remove-section=.note "${programs[@]}"
find "$root/usr/lib/kestrin" -type f ! -name CHKKSTN -exec \
  strip --remove-section=.comment --remove-section=.note --strip-unneeded {} +
gzip -9n "$root"/usr/share/man/man1/*.1 "$root/usr/share/doc/kestrin/changelog"
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "${programs[@]}"

# The shared libraries every program and library needs, as package names.
# dpkg-shlibdeps runs beside debian/ and names the files inside the package's
# folder, so that the package's own libraries count as its own.
mkdir -p "$root/DEBIAN"
mapfile -t objects < <(cd "$work" && find debian/kestrin/usr/bin debian/kestrin/usr/lib/kestrin -type f |
  while read -r f; do [ "$(head -c4 "$f" | tail -c3)" = ELF ] && echo "$f"; done)
printf 'Source: kestrin\n\nPackage: kestrin\nArchitecture: any\n' >"$work/debian/control"
# Warnings: symbols found in no library, not links that could be dropped.
# The package's own libraries have no versioned names: that warning is left out.
depends=$(cd "$work" && dpkg-shlibdeps -O --warnings=1 -ldebian/kestrin/usr/lib/kestrin "${objects[@]}" \
  2> >(grep -v "can't extract name and version from library name" >&2) |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || fail "dpkg-shlibdeps found no dependencies"

# The database server's client library (libpq5) is loaded on the first
# connection, not linked, so dpkg-shlibdeps cannot see it: it is named here.
cat >"$root/DEBIAN/control" <<EOF
Package: kestrin
Version: $version
Architecture: $arch
Maintainer: Kestrin maintainers <maintainers@kestrin.org>
Installed-Size: $(du -sk "$root/usr" | cut -f1)
Depends: $depends, libpq5, qt6-qpa-plugins, fonts-wqy-zenhei | fonts-wqy-microhei
Recommends: qt6-translations-l10n
Suggests: libreoffice-calc | libreoffice-calc-nogui, poppler-utils
Section: misc
Priority: optional
Description: investment research queries on mainland-China financial data
 Kestrin is a desktop tool for investment research. Its three query modules
 fetch listed companies, funds and price quotes into a result table that can
 be reshaped, formatted, sorted, searched, saved as a text file or a workbook,
 printed to a PDF report and handed to descriptive statistics, correlation
 and regression windows. Queries are saved under a name and opened again.
 .
 The package holds the desktop window kestrin, the headless script host
 kestrin-script, kestrin-run, which refreshes a saved query into a file from
 the command line (from cron or a systemd timer), and kestrin-sample, which
 writes a sample environment to try it on. The texts are in traditional
 Chinese and English.
EOF
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb=$out/kestrin_${version}_${arch}.deb
dpkg-deb --root-owner-group "${compress[@]}" --build "$root" "$deb" >/dev/null
echo "$deb"
