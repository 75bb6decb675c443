#!/usr/bin/env bash
# The tool against hostile lists, texts and neighbours: lists that are no file, byte-order marks,
# NUL bytes, standard output in a batch, UTF-8 and control characters in texts, 16 processes on
# one path, and an interrupted batch.
# hostile_test.sh TOOL
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

# A folder as the list is an error, not an empty batch.
status=0; "$tool" batch "$work" >/dev/null 2>&1 || status=$?
[ $status -eq 1 ] || fail "folder as list: exit $status"

# A byte-order mark and a header in any letter case; a NUL byte and FILE - are line errors.
printf '\xEF\xBB\xBFFormat,Code,Text,File\nbmp,ean13,4006381333931,%s/a.bmp\nbmp,ean13,4006381333931,-\nbmp,ean13,40063\0081333931,%s/n.bmp\n' \
    "$work" "$work" >"$work/list.csv"
status=0; "$tool" batch "$work/list.csv" >"$work/out" 2>"$work/err" || status=$?
[ $status -eq 1 ] || fail "csv list: exit $status"
grep -qx 'batch: 1 written, 2 failed' "$work/out" || fail "csv list: $(cat "$work/out" "$work/err")"
grep -q '^line 3: standard output' "$work/err" && grep -q '^line 4: a NUL byte' "$work/err" || fail "$(cat "$work/err")"
[ -f "$work/a.bmp" ] && [ ! -e "$work/n.bmp" ] || fail "csv list files"

# Texts are UTF-8, the SVG holds no control character and parses.
"$tool" svg "$work/f.svg" ABC --code code39 --font "$(printf 'A\001B\303\204rger')" >/dev/null
grep -q "font-family=\"AB$(printf '\303\204')rger\"" "$work/f.svg" || fail "font name: $(grep -o 'font-family="[^"]*"' "$work/f.svg" | head -1)"
! LC_ALL=C grep -q "$(printf '[\001-\010\016-\037]')" "$work/f.svg" || fail "control character in the SVG"
status=0; "$tool" bmp "$work/x.bmp" "$(printf '\342\202\254')" >/dev/null 2>&1 || status=$? # the euro sign is in 1252
[ $status -eq 1 ] || fail "euro sign text: exit $status (it is no EAN, but a valid text)"
status=0; "$tool" bmp "$work/x.bmp" "$(printf '\344\270\200')" >/dev/null 2>&1 || status=$?
[ $status -eq 2 ] || fail "a character outside code page 1252: exit $status"

# 16 processes writing one path leave one whole file every round, and no temporary.
for format in png svg; do
    for round in $(seq 1 20); do
        for i in $(seq 1 16); do
            "$tool" "$format" "$work/same.$format" "40063813339$((i % 10))1" --code code39 >/dev/null 2>&1 &
        done
        wait
        case $format in
        png) [ "$(tail -c 8 "$work/same.png" | od -An -c | tr -d ' ')" = 'IEND256B`202' ] || fail "png round $round" ;;
        svg) [ "$(tail -n 1 "$work/same.svg")" = '</svg>' ] && [ "$(grep -c '<svg' "$work/same.svg")" -eq 1 ] \
            || fail "svg round $round" ;;
        esac
    done
done
[ "$(find "$work" -name '*.tmp' | wc -l)" -eq 0 ] || fail "temporaries left: $(find "$work" -name '*.tmp')"

# An interrupted batch stops after the picture in hand, reports, exits 130 and leaves no temporary.
for i in $(seq 1 20000); do echo "bmp;code39;N$i;$work/i$i.bmp"; done >"$work/long.txt"
"$tool" batch "$work/long.txt" --size 2000x1000 >"$work/out" 2>/dev/null &
pid=$!
sleep 0.5
kill -INT $pid
status=0; wait $pid || status=$?
[ $status -eq 130 ] || fail "interrupted batch: exit $status"
grep -q 'interrupted' "$work/out" || fail "no report: $(cat "$work/out")"
[ "$(find "$work" -name '*.tmp' | wc -l)" -eq 0 ] || fail "temporaries left after the interrupt"
echo "hostile lists, texts, neighbours and interrupts handled"
