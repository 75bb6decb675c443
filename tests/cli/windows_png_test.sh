#!/usr/bin/env bash
# linora.exe writes the PNG it lists, through the Windows Imaging Component: a 1-bit grey PNG of
# the BMP's size with the printer's resolution in pHYs, which zxing-cpp and zbar read.
# windows_png_test.sh TOOL ZBARIMG ZXING_READ EMULATOR...
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
tool=$1 zbarimg=$2 zxing=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "windows_png_test: $*" >&2; exit 1; }

(cd "$work" && "$@" "$tool" png ean.png 4006381333931 --dpi 300 --module 0.33 >/dev/null) || fail "linora.exe png failed"
(cd "$work" && "$@" "$tool" bmp ean.bmp 4006381333931 --dpi 300 --module 0.33 >/dev/null) || fail "linora.exe bmp failed"
# Width and height (big-endian in IHDR), then bit depth 1 and colour type 0 (grey).
ihdr=$(od -An -tx1 -j16 -N10 "$work/ean.png" | tr -d ' \n')
width=$(od -An -tu4 -j18 -N4 --endian=little "$work/ean.bmp" | tr -d ' ')
height=$(od -An -tu4 -j22 -N4 --endian=little "$work/ean.bmp" | tr -d ' ')
[ "$ihdr" = "$(printf '%08x%08x0100' "$width" "$height")" ] || fail "IHDR $ihdr, BMP ${width}x$height"
# 300 dpi is 11811 pixels a metre, both ways, in metres.
od -An -tx1 -v "$work/ean.png" | tr -d ' \n' | grep -q '7048597300002e2300002e2301' || fail "no pHYs of 11811 px/m"
[ "$("$zxing" "$work/ean.png")" = 4006381333931 ] || fail "zxing-cpp does not read the picture"
[ "$("$zbarimg" -q --raw "$work/ean.png" 2>/dev/null)" = 4006381333931 ] || fail "zbar does not read the PNG"
echo "linora.exe writes a 1-bit PNG of the BMP's size at 300 dpi that zxing-cpp and zbar read"
