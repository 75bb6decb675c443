#!/usr/bin/env bash
# Installs the build into a fresh prefix and builds a small C program against it, once through
# pkg-config and once through find_package(linora); both must run and write a valid BMP.
# package_test.sh BUILD_DIR SOURCE_DIR
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
build=$1
here=$2/tests/package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
libdir=$(dirname "$(find "$work/prefix" -name 'liblinora.so' | head -n 1)")

# The library exports what its headers declare and nothing else: no test hook, no C++ code.
nm -D --defined-only "$libdir/liblinora.so" | awk '{ print $3 }' | grep -v '^_' | sort >"$work/exported"
{
    grep -ho 'BAR_CALL [A-Za-z0-9]*(' "$work/prefix/include/linora/linora.h"
    grep -ho 'WINAPIV\? [A-Za-z0-9]*(' "$work/prefix/include/linora/platform/win32.h"
} | sed 's/.* \(.*\)(/\1/' | sort >"$work/declared"
diff "$work/declared" "$work/exported" || { echo "liblinora.so exports differ from its headers" >&2; exit 1; }

PKG_CONFIG_PATH="$libdir/pkgconfig" cc -std=c99 -Wall -Wextra -Werror -o "$work/by-pkg-config" \
    "$here/use_linora.c" $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs linora)
LD_LIBRARY_PATH="$libdir" "$work/by-pkg-config" "$work/a.bmp"

cmake -S "$here" -B "$work/user" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/user" >/dev/null
"$work/user/use_linora" "$work/b.bmp"

cmp "$work/a.bmp" "$work/b.bmp"
[ "$(head -c 2 "$work/a.bmp")" = "BM" ]
"$work/prefix/bin/linora" type 4006381333931 | grep -qx '2 EAN-13'
# The manual page (with the project's version) and the completion go where man and bash look.
zcat "$work/prefix/share/man/man1/linora.1.gz" | grep -q '^\.TH LINORA 1 .*linora [0-9]'
[ -f "$work/prefix/share/bash-completion/completions/linora" ]
echo "installed package used through pkg-config and find_package"
