#!/usr/bin/env bash
# linora batch over 10 000 lines with a few bad ones: every good file written, every bad line
# named with its number, exit 1; a second run over the same files replaces them correctly.
# batch_test.sh TOOL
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
"$tool" batch "$list" --size 120x40 >"$work/out.txt" 2>"$work/err.txt" || status=$?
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
"$tool" batch "$list" --size 120x40 >/dev/null 2>&1 || true
cmp "$work/00001.wmf" "$work/first.wmf"
"$tool" bmp "$work/single.bmp" N00004 --code code39 --size 120x40 >/dev/null
cmp "$work/00004.bmp" "$work/single.bmp"
[ -z "$(find "$work" -name '*.tmp' -o -name '*~linora*')" ] || { echo "temporary files left"; exit 1; }
echo "batch of 10000 lines: 9997 written, 3 failures reported"
