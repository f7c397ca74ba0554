#!/usr/bin/env bash
# Cross-builds GoogleTest (with GoogleMock) for 64-bit Windows from Debian's
# /usr/src/googletest into a cache folder outside the project's build, and
# prints that folder. Reused while this recipe, the toolchain file and the
# GoogleTest version stay the same.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
toolchain="$here/toolchain-mingw64.cmake"
src=/usr/src/googletest
cache="${HYGROVANT_CACHE:-$HOME/.cache/hygrovant}"
jobs="${HYGROVANT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
if [ "$jobs" -gt 8 ]; then jobs=8; fi

version="$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)"
recipe_hash="$( (cat "$here/build_gtest.sh" "$toolchain"; echo "$version") | sha256sum | cut -c1-12)"
prefix="$cache/gtest-mingw-$recipe_hash"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

build_dir="$prefix.build"
rm -rf "$build_dir" "$prefix"
# Static libraries, so that the test programs need no further DLLs.
cmake -S "$src" -B "$build_dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF >&2
cmake --build "$build_dir" --parallel "$jobs" >&2
cmake --install "$build_dir" >&2
rm -rf "$build_dir"
touch "$prefix/.complete"
echo "$prefix"
