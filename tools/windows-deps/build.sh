#!/usr/bin/env bash
# Builds the libraries of the Windows build from Debian's own source packages with the mingw-w64
# toolchain: brotli (the asset table's decoder), libsodium (Ed25519 and base64), curl (Schannel,
# HTTP only) and GoogleTest (from libgtest-dev's sources). Everything is static and lands in one
# machine-wide folder named after this recipe, outside any clone, so a second run, or a fresh
# clone on the same machine, finds the build done. A library is built again only when its
# source version or the recipe changes.
#
# usage: tools/windows-deps/build.sh   (run by ./x setup; needs deb-src lines, see ./x)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
triple=x86_64-w64-mingw32
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
cache_root=/var/cache/fernhaulers

# The same name as the toolchain file computes: the recipe is this script and that file.
recipe=$(cat "$here/build.sh" "$toolchain" | sha256sum | cut -c1-16)
prefix="$cache_root/mingw-$recipe"
mkdir -p "$prefix/stamps"

# The version apt would fetch of a source package, from the newest suite that has it.
source_version() {
  apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -1
}

# Unpacks a source package (patches applied) into a fresh work folder; prints the folder.
unpack() {
  local package=$1 version=$2 work
  work=$(mktemp -d "$cache_root/work-$package-XXXXXX")
  (
    cd "$work"
    # The security suite's source list may be missing on a mirror; its version is then
    # asked for by the release suite's name.
    apt-get source -q --download-only "$package=$version" >&2 ||
      apt-get source -q --download-only "$package/bookworm" >&2
    dpkg-source -q -x ./*.dsc src >&2
    echo "windows-deps: $package source package $(sed -n 's/^Version: //p' ./*.dsc)" >&2
  )
  echo "$work"
}

# Runs a build step unless the stamp says this version is already in the prefix.
build_once() {
  local name=$1 version=$2 step=$3 stamp="$prefix/stamps/$1"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
    return 0
  fi
  echo "windows-deps: building $name $version into $prefix"
  local started=$SECONDS work
  if [ "$name" = googletest ]; then
    work=$(mktemp -d "$cache_root/work-$name-XXXXXX")
    cp -a /usr/src/googletest "$work/src"
  else
    work=$(unpack "$name" "$version")
  fi
  (cd "$work/src" && "$step")
  rm -rf "$work"
  echo "$version" >"$stamp"
  echo "windows-deps: $name took $((SECONDS - started)) s"
}

cmake_build() {
  cmake -S . -B build -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build build -j "$jobs" >/dev/null
  cmake --install build >/dev/null
}

build_brotli() {
  cmake_build -DBROTLI_DISABLE_TESTS=ON
  # brotli 1.0 always builds shared libraries too; the programs must not pick them.
  rm -f "$prefix"/lib/libbrotli*.dll.a "$prefix"/bin/libbrotli*.dll
}

build_sodium() {
  autoreconf -fi >/dev/null 2>&1
  ./configure -q --host="$triple" --prefix="$prefix" --disable-shared --enable-static \
    --disable-dependency-tracking CC="$triple-gcc-posix" >/dev/null
  make -s -j "$jobs" >/dev/null 2>&1
  make -s install >/dev/null
}

# UNICODE: curl takes file names (the CA file, an uploaded dump) as UTF-8.
build_curl() {
  cmake_build -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DHTTP_ONLY=ON \
    -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DCURL_DISABLE_LDAP=ON \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
    -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF -DENABLE_UNIX_SOCKETS=OFF \
    -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none -DENABLE_UNICODE=ON
}

build_googletest() {
  cmake_build -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
}

build_once brotli "$(source_version brotli)" build_brotli
build_once libsodium "$(source_version libsodium)" build_sodium
build_once curl "$(source_version curl)" build_curl
build_once googletest "$(dpkg-query -W -f='${Version}' googletest)" build_googletest
