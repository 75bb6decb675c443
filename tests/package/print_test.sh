#!/usr/bin/env bash
# The printing example draws its page at 600 dpi: the EAN-13 is read by zxing-cpp and zbar, and
# across the symbol every bar and space is a whole number of 8-dot modules (0.33 mm at 600 dpi).
# print_test.sh PRINT_EXE ZBARIMG ZXING_READ EMULATOR...
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
print=$1 zbarimg=$2 zxing=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "print_test: $*" >&2; exit 1; }

(cd "$(dirname "$print")" && "$@" "$print" "$work/page.bmp") || fail "print.exe failed"
[ "$("$zxing" "$work/page.bmp")" = 4006381333931 ] || fail "zxing-cpp does not read the picture"
[ "$("$zbarimg" -q --raw "$work/page.bmp" 2>/dev/null)" = 4006381333931 ] || fail "zbar does not read the page"
width=$(od -An -tu4 -j18 -N4 --endian=little "$work/page.bmp" | tr -d ' ')
height=$(od -An -tu4 -j22 -N4 --endian=little "$work/page.bmp" | tr -d ' ')
stride=$(((width + 31) / 32 * 4))
# A row through the bars, 20 mm from the page's top (rows are stored bottom-up), as runs of dots.
row=$((height - 1 - 20 * 600 * 10 / 254))
runs=$(od -An -tx1 -v -j $((62 + row * stride)) -N "$stride" "$work/page.bmp" | awk -v width="$width" '
    BEGIN { for (i = 0; i < 16; ++i) hex[sprintf("%x", i)] = i }
    { for (f = 1; f <= NF; ++f) { v = hex[substr($f, 1, 1)] * 16 + hex[substr($f, 2, 1)]
        for (b = 7; b >= 0; --b) bits = bits (int(v / 2 ^ b) % 2 ? "." : "#") } }
    END { bits = substr(bits, 1, width); first = index(bits, "#"); last = length(bits)
        while (substr(bits, last, 1) != "#") --last
        run = 1; for (i = first + 1; i <= last + 1; ++i) {
            if (i <= last && substr(bits, i, 1) == substr(bits, i - 1, 1)) { ++run } else { printf "%d ", run; run = 1 } } }')
[ -n "$runs" ] || fail "no bars in row $row"
for run in $runs; do
    [ $((run % 8)) -eq 0 ] || fail "a run of $run dots: not whole 8-dot modules ($runs)"
done
echo "print.exe: an EAN-13 of whole 8-dot modules at 600 dpi that zxing-cpp and zbar read ($(echo $runs | wc -w) runs)"
