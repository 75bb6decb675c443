#!/usr/bin/env bash
# linora batch over 10 000 lines with a few bad ones: every good file written, every bad line
# named with its number, exit 1; a second run over the same files replaces them correctly.
# batch_test.sh TOOL
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list=$work/list.txt
formats=(bmp wmf png svg)
for i in $(seq 1 10000); do
    case $i in
    17) echo "gif;ean13;4006381333931;$work/bad-format.gif" ;;
    4242) echo "bmp;ean13;4006381333932;$work/bad-check.bmp" ;;
    9001) echo "no separators here" ;;
    *) printf '%s;code39;N%05d;%s/%05d.%s\n' "${formats[i % 4]}" "$i" "$work" "$i" "${formats[i % 4]}" ;;
    esac
done >"$list"

status=0
"$tool" batch "$list" --size 200x60 >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 1 ] || { echo "exit $status, expected 1"; exit 1; }
grep -qx 'batch: 9997 written, 3 failed' "$work/out.txt" || { cat "$work/out.txt"; exit 1; }
for n in 17 4242 9001; do
    grep -q "^line $n: " "$work/err.txt" || { echo "line $n not reported"; cat "$work/err.txt"; exit 1; }
done
[ "$(wc -l <"$work/err.txt")" -eq 3 ] || { cat "$work/err.txt"; exit 1; }
count=$(find "$work" -name '[0-9][0-9][0-9][0-9][0-9].*' | wc -l)
[ "$count" -eq 9997 ] || { echo "$count files"; exit 1; }
[ ! -e "$work/bad-check.bmp" ] && [ ! -e "$work/bad-format.gif" ]

# A rerun replaces every file with the same bytes; no temporary file is left anywhere.
cp "$work/00001.wmf" "$work/first.wmf"
"$tool" batch "$list" --size 200x60 >/dev/null 2>&1 || true
cmp "$work/00001.wmf" "$work/first.wmf"
"$tool" bmp "$work/single.bmp" N00004 --code code39 --size 200x60 >/dev/null
cmp "$work/00004.bmp" "$work/single.bmp"
[ -z "$(find "$work" -name '*.tmp' -o -name '*~linora*')" ] || { echo "temporary files left"; exit 1; }
# One thread or sixteen: the same report, line by line in order, and byte-identical files. The
# list names its files relatively, so each run writes into a folder of its own.
for i in $(seq 1 400); do
    case $((i % 37)) in
    5) echo "bmp;ean13;4006381333932;bad$i.bmp" ;; # a wrong check digit
    11) echo "tif;code39;X;bad$i.tif" ;;
    *) printf '%s;ean8;%07d;%03d.%s\n' "${formats[i % 4]}" "$i" "$i" "${formats[i % 4]}" ;;
    esac
done >"$work/mixed.txt"
for jobs in 1 16; do
    mkdir "$work/jobs$jobs"
    (cd "$work/jobs$jobs" && "$tool" batch "$work/mixed.txt" --jobs $jobs --size 200x100 >../out$jobs.txt 2>../err$jobs.txt) || true
done
diff "$work/out1.txt" "$work/out16.txt"
diff "$work/err1.txt" "$work/err16.txt"
[ "$(wc -l <"$work/err1.txt")" -eq 22 ] || { echo "expected 22 bad lines"; cat "$work/err1.txt"; exit 1; }
[ "$(find "$work/jobs16" -type f | wc -l)" -eq 378 ] || { echo "expected 378 files"; exit 1; }
diff -r "$work/jobs1" "$work/jobs16"
# Sizes in millimetres and add-ons hold in a batch line by line: the same file as one command
# draws; a line whose symbology has no magnification is drawn as without it.
printf '%s\n' "png;auto;9783161484100+52495;$work/book.png" "png;code39;CODE39;$work/code.png" >"$work/sized.txt"
"$tool" batch "$work/sized.txt" --magnification 100 >/dev/null 2>"$work/sized.err" || { cat "$work/sized.err"; exit 1; }
"$tool" png "$work/book1.png" 9783161484100+52495 --magnification 100 >/dev/null
cmp "$work/book.png" "$work/book1.png"
"$tool" png "$work/code1.png" CODE39 --code code39 >/dev/null
cmp "$work/code.png" "$work/code1.png"
echo "batch of 10000 lines: 9997 written, 3 failures reported; --jobs 1 and 16 agree; sizes and add-ons as one command's"
