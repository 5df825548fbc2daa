#!/usr/bin/env bash
# Builds the Debian package: scripts/package.sh  ->  build/package/storyloom_VERSION-1_ARCH.deb
# A release build for /usr with Debian's hardening flags, laid out by the install rules and
# packed by CPack, which takes the library dependencies from the programs (dpkg-shlibdeps).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/deps.sh"
storyloom_install "${STORYLOOM_PACKAGES[@]}" dpkg-dev file
build="$here/build/package"
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
echo "== configuring $build"
# Debian keeps games in /usr/games; the tools stay in /usr/bin.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DSTORYLOOM_GAMES_BINDIR=games \
  -DSTORYLOOM_TESTS=OFF -DSTORYLOOM_BENCH=OFF "${launcher[@]}" >/dev/null
echo "== building"
cmake --build "$build"
echo "== packing"
rm -f "$build"/storyloom_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/storyloom_*.deb
