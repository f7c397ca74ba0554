#!/usr/bin/env bash
# Installs what is missing, builds, and then either starts the program
# ("run") or runs every test under AddressSanitizer and UBSan ("test").
# "windows" cross-builds the Windows programs and runs their tests under Wine
# (tools/windows/build_and_test.sh).
# Usage: tools/setup.sh run|test|deps|windows
set -euo pipefail

mode="${1:-run}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

# What building and running the program needs.
build_packages=(
  g++ cmake make pkg-config
  qt6-base-dev libgl-dev
  fonts-dejavu-core xdg-utils
)
# What the tests need in addition: GoogleTest and Google Benchmark, the German
# locale, the desktop-file, metainfo and man-page checkers, the Debian package
# tools, a Windows resource compiler for the Windows resources, and Node.js
# for the comparison with psychrolib (docs/comparison.*).
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  locales xvfb xauth x11-utils
  desktop-file-utils appstream dpkg-dev file groff-base
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  nodejs
)

# What the Windows build needs: the mingw-w64 cross compilers, Debian's Qt host
# tools (in qt6-base-dev), Ninja, the GoogleTest sources, dpkg-source for Qt's
# source package, and Wine with a virtual X server for the tests.
windows_packages=(
  cmake ninja-build qt6-base-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  googletest dpkg-dev xz-utils
  wine wine64 xvfb xauth
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

install_missing() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# The locale tests need a German locale, in which the C library writes
# decimal commas.
make_german_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
  fi
}

# npm comes with some builds of nodejs (which then conflict with Debian's own
# npm package); install it only when the command is missing.
install_npm() {
  if ! command -v npm >/dev/null 2>&1; then
    install_missing npm
  fi
}

case "$mode" in
  deps)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    install_npm
    make_german_locale
    ;;
  run)
    install_missing "${build_packages[@]}"
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DHYGROVANT_BUILD_TESTS=OFF \
      -DHYGROVANT_BUILD_BENCH=OFF
    cmake --build "$root/build" -j "$jobs"
    if [ -x "$root/build/app/hygrovant" ]; then
      exec "$root/build/app/hygrovant"
    fi
    exec "$root/build/cli/hygrovant-calc" 100.0 60.0 1013.246
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    install_npm
    make_german_locale
    cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DHYGROVANT_SANITIZE=ON -DHYGROVANT_WERROR=ON
    cmake --build "$root/build-asan" -j "$jobs"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:strict_string_checks=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 300
    ;;
  windows)
    install_missing "${windows_packages[@]}"
    exec "$root/tools/windows/build_and_test.sh"
    ;;
  *)
    echo "usage: $0 run|test|deps|windows" >&2
    exit 2
    ;;
esac
