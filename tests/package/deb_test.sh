#!/usr/bin/env bash
# Builds the Debian packages with cpack and checks them as Debian would: the three packages of a
# shared library's layout with what each must hold, and lintian's report without an error.
# deb_test.sh BUILD_DIR
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "deb_test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
# holds PACKAGE PATH...: the package's file list names each path.
holds() {
    local deb package=$1
    shift
    deb=$(ls "$work/${package}"_*.deb 2>/dev/null | head -n 1)
    [ -n "$deb" ] || fail "no package $package"
    dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/$package.files"
    for path in "$@"; do
        grep -qx "./$path" "$work/$package.files" || fail "$package lacks $path"
    done
}
holds liblinora0 usr/lib/liblinora.so.0 usr/share/doc/liblinora0/copyright usr/share/doc/liblinora0/changelog.gz
holds liblinora-dev usr/include/linora/linora.h usr/include/linora/platform/win32.h usr/lib/liblinora.so \
    usr/lib/pkgconfig/linora.pc usr/lib/cmake/linora/linoraConfig.cmake usr/share/doc/liblinora-dev/copyright
holds linora usr/bin/linora usr/share/man/man1/linora.1.gz usr/share/bash-completion/completions/linora \
    usr/share/doc/linora/copyright
# Each package's copyright file is machine-readable and names the project's licence and GS1's part.
dpkg-deb --fsys-tarfile "$work"/liblinora0_*.deb | tar -xO ./usr/share/doc/liblinora0/copyright >"$work/copyright"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$work/copyright" &&
    [ "$(grep -c '^License: Apache-2.0$' "$work/copyright")" -eq 3 ] && grep -q '^Copyright: GS1 AISBL$' "$work/copyright" ||
    fail "copyright: $(cat "$work/copyright")"
# The library under its soname in the runtime package only; the linker name in -dev only.
! grep -q 'liblinora.so$' "$work/liblinora0.files" || fail "liblinora0 holds the linker name"
[ "$(dpkg-deb -f "$work"/liblinora-dev_*.deb Depends)" = "liblinora0 (= $(dpkg-deb -f "$work"/liblinora0_*.deb Version))" ] \
    || fail "liblinora-dev does not depend on its own liblinora0"

lintian --fail-on error --tag-display-limit 0 "$work"/*.deb >"$work/lintian.txt" 2>&1 || {
    cat "$work/lintian.txt"
    fail "lintian reports errors"
}
grep -v 'root privileges' "$work/lintian.txt" || true
echo "liblinora0, liblinora-dev and linora built; lintian reports no error"
