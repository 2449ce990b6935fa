#!/usr/bin/env bash
# Kestrin's two commands:
#   ./kestrin.sh run    build, write the sample environment, open the product on it
#   ./kestrin.sh test   build and run every test, and say how long each took
# Both install the Debian packages they need first (as root, or through sudo).
# Further commands:
#   ./kestrin.sh bench  build the optimised benchmarks and print one table of them
#   ./kestrin.sh build  build the run command's optimised build only (CI builds it)
#   ./kestrin.sh package  build kestrin_<version>_amd64.deb from the optimised build
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD

# What building and running the product needs.
RUN_PACKAGES=(build-essential cmake ninja-build pkg-config ccache libsqlite3-dev libpq-dev
  libcairo2-dev libcups2-dev libxlsxwriter-dev qt6-base-dev qt6-charts-dev qt6-svg-dev
  qt6-translations-l10n fonts-wqy-microhei fonts-wqy-zenhei xvfb xauth)
# What the tests need besides: GoogleTest, the benchmarks' library (the test
# build compiles them), the database server, the readers of what Kestrin
# writes (LibreOffice with its Python bridge, poppler's pdftotext), clang with
# libFuzzer for the fuzz targets, clang-format, and the makers and checkers of
# the Debian package (dpkg-dev, lintian, appstream, desktop-file-utils).
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev postgresql poppler-utils
  python3-openpyxl libreoffice-calc-nogui python3-uno clang-14 libclang-rt-14-dev clang-format
  dpkg-dev lintian appstream desktop-file-utils openssl)
# What only the benchmarks need: their library, the sqlite3 shell and R, peers
# of the whole query and of the regression.
BENCH_PACKAGES=(libbenchmark-dev sqlite3 r-base-core python3-xlsxwriter)
# What making the package needs: dpkg-shlibdeps.
PACKAGE_PACKAGES=(dpkg-dev)

# install_packages LIST...: installs what the named lists (run, test, bench, package) hold
# and is not installed yet.
install_packages() {
  local wanted=() missing=() list p
  for list in "$@"; do
    case "$list" in
      run) wanted+=("${RUN_PACKAGES[@]}") ;;
      test) wanted+=("${TEST_PACKAGES[@]}") ;;
      bench) wanted+=("${BENCH_PACKAGES[@]}") ;;
      package) wanted+=("${PACKAGE_PACKAGES[@]}") ;;
    esac
  done
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# build FOLDER CMAKE-OPTIONS...: configures the folder (again when the options
# differ from the last configure's), then builds what changed (only the
# targets in KESTRIN_TARGETS when it is set) with KESTRIN_JOBS jobs (one per
# core by default). A compiler cache, where there is one, spares rebuilding
# what another build folder already compiled.
build() {
  local dir=$1
  shift
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  local options="${launcher[*]} $*"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/kestrin-options" 2>/dev/null)" != "$options" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "${launcher[@]}" "$@"
    echo "$options" > "$dir/kestrin-options"
  fi
  # shellcheck disable=SC2086
  ninja -C "$dir" -j"${KESTRIN_JOBS:-$(nproc)}" ${KESTRIN_TARGETS:-}
}

# The user's build: optimised, without the sanitizers or the test suites.
build_optimised() {
  build "${KESTRIN_BUILD:-$ROOT/build-run}" -DCMAKE_BUILD_TYPE=Release -DKESTRIN_TESTS=OFF
}

# A duration in seconds as minutes and seconds.
minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

case "${1:-}" in
  run)
    install_packages run
    build_optimised
    BUILD=${KESTRIN_BUILD:-$ROOT/build-run}
    SAMPLE=${KESTRIN_SAMPLE:-$HOME/.kestrin/sample}
    "$BUILD/bin/kestrin-sample" "$SAMPLE"
    export KESTRIN_WINDIR=$SAMPLE/windows
    if [ -x "$BUILD/bin/kestrin" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
      exec "$BUILD/bin/kestrin"
    elif [ -x "$BUILD/bin/kestrin" ] && command -v xvfb-run >/dev/null; then
      echo "No display: opening the window under Xvfb and saving a screenshot to $SAMPLE/kestrin.png"
      # A screen the window opens on at its own size (Xvfb's default is 640 × 480).
      exec xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD/bin/kestrin" --script "$ROOT/samples/tour.kscript" --screenshot "$SAMPLE/kestrin.png"
    else
      exec "$BUILD/bin/kestrin-script" "$ROOT/samples/tour.kscript"
    fi
    ;;
  test)
    started=$SECONDS
    install_packages run test
    # The test build: AddressSanitizer and UBSan. It compiles the benchmark
    # programs too (ctest does not run them), so that none breaks unseen, and
    # the fuzz targets (with clang), which ctest runs a few seconds each.
    BUILD=${KESTRIN_BUILD:-$ROOT/build}
    build "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIN_SANITIZE=ON -DKESTRIN_BENCH=ON \
      -DKESTRIN_FUZZ=ON
    built=$SECONDS
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
    # The system's font configuration keeps a little memory for the process.
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp}
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    status=0
    ctest --test-dir "$BUILD" --output-on-failure -j"${KESTRIN_JOBS:-$(nproc)}" || status=$?
    echo "Test command: $(minutes $((SECONDS - started))) (packages and build $(minutes $((built - started))), CTest $(minutes $((SECONDS - built))))"
    exit $status
    ;;
  bench)
    install_packages run bench
    # The optimised build, as the product ships, with the benchmarks.
    BUILD=${KESTRIN_BUILD:-$ROOT/build-bench}
    KESTRIN_TARGETS="kestrin-bench kestrin-sample bench_serverfetch kestrin bench_qt_first_window CorpView FundView QuoteView" build "$BUILD" -DCMAKE_BUILD_TYPE=Release \
      -DKESTRIN_TESTS=OFF -DKESTRIN_BENCH=ON
    echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
    echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg)"
    status=0
    "$BUILD/bin/kestrin-bench" --table --runs "${KESTRIN_BENCH_RUNS:-3}" || status=$?
    echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
    exit $status
    ;;
  build)
    install_packages run
    build_optimised
    ;;
  package)
    install_packages run package
    # The user's build, as the run command makes it; the package goes beside
    # this script (or into KESTRIN_PACKAGE_DIR).
    build_optimised
    BUILD=${KESTRIN_BUILD:-$ROOT/build-run}
    deb=$("$ROOT/packaging/build-deb.sh" "$BUILD" "${KESTRIN_PACKAGE_DIR:-$ROOT}")
    echo "Built $deb"
    echo "Install it with: sudo apt install $deb"
    ;;
  *)
    echo "usage: $0 run|test|bench|build|package" >&2
    exit 2
    ;;
esac
