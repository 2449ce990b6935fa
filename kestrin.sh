#!/usr/bin/env bash
# Kestrin's two commands:
#   ./kestrin.sh run    build, write the sample environment, open the product on it
#   ./kestrin.sh test   build and run every test
# Both install the Debian packages they need first (as root, or through sudo).
# A further command for the performance table:
#   ./kestrin.sh bench  build the optimised benchmarks and print one table of them
# and one for the Debian package:
#   ./kestrin.sh package  build kestrin_<version>_amd64.deb from the optimised build
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD

PACKAGES=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3 libcairo2-dev libcups2-dev libxlsxwriter-dev qt6-base-dev qt6-charts-dev
  qt6-svg-dev fonts-wqy-microhei fonts-wqy-zenhei qt6-translations-l10n xvfb xauth poppler-utils ccache
  postgresql libpq-dev python3-openpyxl clang-14 libclang-rt-14-dev clang-format
  libreoffice-calc-nogui python3-uno)
# What only the benchmarks need: R for the regression's peer.
BENCH_PACKAGES=(r-base-core)
# What making the package needs: dpkg-shlibdeps.
PACKAGE_PACKAGES=(dpkg-dev)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# build FOLDER CMAKE-OPTIONS...: configures the folder once, then builds what changed
# (only the targets in KESTRIN_TARGETS when it is set).
# A compiler cache, where there is one, spares rebuilding what another build
# folder already compiled.
build() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$ROOT" -B "$dir" -G Ninja "${launcher[@]}" "$@"
  fi
  # shellcheck disable=SC2086
  ninja -C "$dir" -j"${KESTRIN_JOBS:-2}" ${KESTRIN_TARGETS:-}
}

case "${1:-}" in
  run)
    install_packages
    # The user's build: optimised, without the sanitizers or the test suites.
    # Warnings do not stop it: the optimiser's flow warnings (GCC 12's -Wrestrict
    # at -O3) are false alarms here, and the test build keeps warnings as errors.
    BUILD=${KESTRIN_BUILD:-$ROOT/build-run}
    build "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKESTRIN_TESTS=OFF -DKESTRIN_WERROR=OFF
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
    install_packages
    # The test build: AddressSanitizer and UBSan. It compiles the benchmark
    # programs too (ctest does not run them), so that none breaks unseen.
    BUILD=${KESTRIN_BUILD:-$ROOT/build}
    build "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIN_SANITIZE=ON -DKESTRIN_BENCH=ON
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
    # The system's font configuration keeps a little memory for the process.
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp}
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    ctest --test-dir "$BUILD" --output-on-failure -j2
    ;;
  bench)
    PACKAGES+=("${BENCH_PACKAGES[@]}")
    install_packages
    # The optimised build, as the product ships, with the benchmarks.
    BUILD=${KESTRIN_BUILD:-$ROOT/build-bench}
    KESTRIN_TARGETS="kestrin-bench kestrin-sample" build "$BUILD" -DCMAKE_BUILD_TYPE=Release \
      -DKESTRIN_BENCH=ON -DKESTRIN_WERROR=OFF
    echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
    echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg)"
    status=0
    "$BUILD/bin/kestrin-bench" --table --runs "${KESTRIN_BENCH_RUNS:-3}" || status=$?
    echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
    exit $status
    ;;
  package)
    PACKAGES+=("${PACKAGE_PACKAGES[@]}")
    install_packages
    # The user's build, as the run command makes it; the package goes beside
    # this script (or into KESTRIN_PACKAGE_DIR).
    BUILD=${KESTRIN_BUILD:-$ROOT/build-run}
    build "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKESTRIN_TESTS=OFF -DKESTRIN_WERROR=OFF
    deb=$("$ROOT/packaging/build-deb.sh" "$BUILD" "${KESTRIN_PACKAGE_DIR:-$ROOT}")
    echo "Built $deb"
    echo "Install it with: sudo apt install $deb"
    ;;
  *)
    echo "usage: $0 run|test|bench|package" >&2
    exit 2
    ;;
esac
