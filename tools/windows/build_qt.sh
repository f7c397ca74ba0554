#!/usr/bin/env bash
# Cross-builds Qt 6 base for 64-bit Windows (mingw-w64) from Debian's source
# package into a cache folder outside the project's build, and prints that
# folder. A finished build is reused; the folder's name carries a hash of this
# recipe (this script and the toolchain file), so a changed recipe builds anew.
#
# Environment: HYGROVANT_CACHE (default ~/.cache/hygrovant), HYGROVANT_JOBS
# (default: the number of processors, at most 8).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
toolchain="$here/toolchain-mingw64.cmake"
qt_version=6.4.2
cache="${HYGROVANT_CACHE:-$HOME/.cache/hygrovant}"
jobs="${HYGROVANT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
if [ "$jobs" -gt 8 ]; then jobs=8; fi

recipe_hash="$(cat "$here/build_qt.sh" "$toolchain" | sha256sum | cut -c1-12)"
prefix="$cache/qt-mingw-$qt_version-$recipe_hash"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

# The sources: Debian's qt6-base source package, fetched once into the cache.
# apt needs a deb-src entry for that; it gets one of its own for the mirror
# the machine already uses, removed again when the download is done.
src_parent="$cache/src"
src_dir="$(find "$src_parent" -maxdepth 1 -type d -name "qt6-base-$qt_version*" 2>/dev/null | head -n1 || true)"
if [ -z "$src_dir" ] || [ ! -f "$src_dir/.unpacked" ]; then
  mirror="$(grep -hsE '^(URIs:|deb )' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list |
    grep -v -e security -e nodesource -e google | head -n1 |
    sed -E 's/^URIs:[[:space:]]*//; s/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?//; s/[[:space:]].*$//' || true)"
  mirror="${mirror:-http://deb.debian.org/debian}"
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  entry=/etc/apt/sources.list.d/hygrovant-qt-source.sources
  remove_entry() {
    "${sudo_cmd[@]}" rm -f "$entry"
    "${sudo_cmd[@]}" apt-get update -qq || true
  }
  trap remove_entry EXIT
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" "$codename" | "${sudo_cmd[@]}" tee "$entry" >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
  rm -rf "$src_parent"
  mkdir -p "$src_parent"
  (cd "$src_parent" && apt-get source -qq qt6-base)
  remove_entry
  trap - EXIT
  src_dir="$(find "$src_parent" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -n1)"
  if [ -z "$src_dir" ]; then
    echo "build_qt.sh: the source package is not Qt $qt_version:" >&2
    ls "$src_parent" >&2
    exit 1
  fi
  touch "$src_dir/.unpacked"
fi

build_dir="$prefix.build"
rm -rf "$build_dir" "$prefix"
mkdir -p "$build_dir"

# Shared libraries; Core, Gui, Widgets and Test with the windows, offscreen and
# minimal platform plugins. Debian's host tools (moc, rcc, uic) are used.
# The Debian source lacks the tablet headers, so tablet events are off; without
# Direct2D the windows plugin links only when DirectWrite 3 is off as well.
cmake -S "$src_dir" -B "$build_dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_pkg_config=OFF \
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
  -DFEATURE_zstd=OFF \
  -DFEATURE_androiddeployqt=OFF -DFEATURE_windeployqt=OFF -DFEATURE_qmake=OFF \
  -DFEATURE_tabletevent=OFF \
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
cmake --build "$build_dir" --parallel "$jobs"
cmake --install "$build_dir"

# The programs built against this Qt need the compiler's runtime DLLs; they
# go beside Qt's own so one folder on the path serves both.
gcc_dir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
for dll in libgcc_s_seh-1.dll libstdc++-6.dll; do
  cp "$gcc_dir/$dll" "$prefix/bin/"
done
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$prefix/bin/"

rm -rf "$build_dir"
touch "$prefix/.complete"
echo "$prefix"
