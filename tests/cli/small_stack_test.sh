#!/usr/bin/env bash
# The tool on a stack of 128 KB (musl's default for a thread, a small Windows reserve): a QR Code of
# version 40 and a 144 x 144 Data Matrix as PNG, each written as on the usual stack, byte for byte.
# small_stack_test.sh TOOL
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
piece='Gr\xc3\xbc\xc3\x9fe 0123456789 ABCDEFGHIJ klmnopqrst '
qr=$(for _ in $(seq 1 56); do printf "$piece"; done) # 2296 bytes of UTF-8: version 40 at level M
dm=$(for _ in $(seq 1 40); do printf "$piece"; done) # 1560 characters: 144 x 144
for code in qr datamatrix; do
    text=$qr
    [ "$code" = qr ] || text=$dm
    "$tool" png "$work/$code.png" "$text" --code "$code" >/dev/null
    status=0
    (ulimit -s 128 && exec "$tool" png "$work/$code-small.png" "$text" --code "$code") >"$work/out.txt" 2>&1 ||
        status=$?
    [ "$status" -eq 0 ] || { echo "$code on a 128 KB stack: exit $status"; cat "$work/out.txt"; exit 1; }
    cmp "$work/$code.png" "$work/$code-small.png"
done
