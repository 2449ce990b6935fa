#!/usr/bin/env bash
# Kestrin's two commands:
#   ./kestrin.sh run    build, write the sample environment, open the product on it
#   ./kestrin.sh test   build and run every test
# Both install the Debian packages they need first (as root, or through sudo).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=${KESTRIN_BUILD:-$ROOT/build}

PACKAGES=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3 libcairo2-dev libcups2-dev libxlsxwriter-dev qt6-base-dev
  fonts-wqy-microhei xvfb xauth poppler-utils clang-14 libclang-rt-14-dev)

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

build() {
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIN_SANITIZE=ON
  fi
  ninja -C "$BUILD" -j"${KESTRIN_JOBS:-2}"
}

case "${1:-}" in
  run)
    install_packages
    build
    SAMPLE=${KESTRIN_SAMPLE:-$HOME/.kestrin/sample}
    "$BUILD/bin/kestrin-sample" "$SAMPLE"
    export KESTRIN_WINDIR=$SAMPLE/windows
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
    if [ -x "$BUILD/bin/kestrin" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
      exec "$BUILD/bin/kestrin"
    elif [ -x "$BUILD/bin/kestrin" ] && command -v xvfb-run >/dev/null; then
      echo "No display: opening the window under Xvfb and saving a screenshot to $SAMPLE/kestrin.png"
      exec xvfb-run -a "$BUILD/bin/kestrin" --script "$ROOT/samples/tour.kscript" --screenshot "$SAMPLE/kestrin.png"
    else
      exec "$BUILD/bin/kestrin-script" "$ROOT/samples/tour.kscript"
    fi
    ;;
  test)
    install_packages
    build
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
    # The system's font configuration keeps a little memory for the process.
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp}
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    ctest --test-dir "$BUILD" --output-on-failure -j2
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
