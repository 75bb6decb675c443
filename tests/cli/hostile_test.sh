#!/usr/bin/env bash
# The tool against hostile lists, texts and neighbours: lists that are no file, byte-order marks,
# NUL bytes, standard output in a batch, UTF-8 and control characters in texts, 16 processes on
# one path, an interrupted batch, lists that never end or have endless lines, odd line ends, one
# file named by many lines, a closed standard error and a file size limit.
# hostile_test.sh TOOL
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
# The tool's exit codes: something not drawn or not written, arguments refused, interrupted.
failed=1 usage_error=2 interrupted=130

# A folder as the list is an error, not an empty batch.
status=0; "$tool" batch "$work" >/dev/null 2>&1 || status=$?
[ $status -eq $failed ] || fail "folder as list: exit $status"

# A byte-order mark and a header in any letter case; a NUL byte and FILE - are line errors.
printf '\xEF\xBB\xBFFormat,Code,Text,File\nbmp,ean13,4006381333931,%s/a.bmp\nbmp,ean13,4006381333931,-\nbmp,ean13,40063\0081333931,%s/n.bmp\n' \
    "$work" "$work" >"$work/list.csv"
status=0; "$tool" batch "$work/list.csv" >"$work/out" 2>"$work/err" || status=$?
[ $status -eq $failed ] || fail "csv list: exit $status"
grep -qx 'batch: 1 written, 2 failed' "$work/out" || fail "csv list: $(cat "$work/out" "$work/err")"
grep -q '^line 3: .*standard output takes no picture' "$work/err" && grep -q '^line 4: a NUL byte' "$work/err" || fail "$(cat "$work/err")"
[ -f "$work/a.bmp" ] && [ ! -e "$work/n.bmp" ] || fail "csv list files"

# Texts are UTF-8, the SVG holds no control character and parses.
"$tool" svg "$work/f.svg" ABC --code code39 --font "$(printf 'A\001B\303\204rger')" >/dev/null
grep -q "font-family=\"AB$(printf '\303\204')rger\"" "$work/f.svg" || fail "font name: $(grep -o 'font-family="[^"]*"' "$work/f.svg" | head -1)"
! LC_ALL=C grep -q "$(printf '[\001-\010\016-\037]')" "$work/f.svg" || fail "control character in the SVG"
# The euro sign is in code page 1252, and no symbology takes it; a character outside the code page
# is refused before that.
status=0; "$tool" bmp "$work/x.bmp" "$(printf '\342\202\254')" >/dev/null 2>"$work/err" || status=$?
[ $status -eq $usage_error ] && grep -q "'$(printf '\342\202\254')' is no Code 39 character" "$work/err" ||
    fail "euro sign text: exit $status, $(cat "$work/err")"
status=0; "$tool" bmp "$work/x.bmp" "$(printf '\344\270\200')" >/dev/null 2>"$work/err" || status=$?
[ $status -eq $usage_error ] && grep -q "code page 1252 does not have" "$work/err" ||
    fail "a character outside code page 1252: exit $status"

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
[ $status -eq $interrupted ] || fail "interrupted batch: exit $status"
grep -q 'interrupted' "$work/out" || fail "no report: $(cat "$work/out")"
[ "$(find "$work" -name '*.tmp' | wc -l)" -eq 0 ] || fail "temporaries left after the interrupt"
# A list is read as it comes: a pipe's first line is drawn while the pipe is still open.
mkfifo "$work/feed"
"$tool" batch "$work/feed" >"$work/fed.out" 2>&1 &
pid=$!
exec 3>"$work/feed"
echo "bmp;code39;FIRST;$work/first.bmp" >&3
for _ in $(seq 1 100); do [ -s "$work/first.bmp" ] && break; sleep 0.05; done
[ -s "$work/first.bmp" ] || fail "the first line waited for the end of the pipe"
exec 3>&-
wait $pid || fail "fed batch: $(cat "$work/fed.out")"

# Memory stays bounded: a line of a megabyte is refused with its number and the next one drawn;
# an endless list of NUL bytes is refused as no text, at once.
{ head -c 1000000 /dev/zero | tr '\0' x; echo; echo "bmp;code39;AFTER;$work/after.bmp"; } >"$work/wide.txt"
status=0; "$tool" batch "$work/wide.txt" >"$work/out" 2>"$work/err" || status=$?
[ $status -eq $failed ] && grep -q '^line 1: longer than 65536 bytes' "$work/err" && [ -s "$work/after.bmp" ] \
    || fail "a megabyte line: exit $status $(cat "$work/out" "$work/err")"
status=0; timeout 20 "$tool" batch /dev/zero >"$work/out" 2>"$work/err" || status=$?
[ $status -eq $failed ] && grep -q 'line 1 is no text' "$work/err" || fail "/dev/zero: exit $status $(cat "$work/err")"

# Line ends of \r\r\n leave no CR in a name; a FILE of blanks names no file.
printf 'bmp;code39;CR;%s/crlf.bmp\r\r\nbmp;code39;BLANK; \n' "$work" >"$work/ends.txt"
status=0; (cd "$work" && "$tool" batch ends.txt >out 2>err) || status=$?
[ -f "$work/crlf.bmp" ] || fail "\\r\\r\\n: $(ls "$work" | grep crlf | od -c | head -2)"
[ $status -eq $failed ] && grep -q '^line 2: text "BLANK": no file name' "$work/err" && [ ! -e "$work/ " ] || fail "blank FILE: $(cat "$work/err")"

# Lines that name one file are written in line order: the last line's picture, for any --jobs.
for i in $(seq 1 40); do echo "bmp;code39;L$i;$work/same.bmp"; done >"$work/same.txt"
"$tool" bmp "$work/last.bmp" L40 --code code39 >/dev/null
for jobs in 1 2 16; do
    "$tool" batch "$work/same.txt" --jobs $jobs >/dev/null
    cmp -s "$work/same.bmp" "$work/last.bmp" || fail "--jobs $jobs: same.bmp is not the last line's picture"
done

# Standard error closed early ends the batch as an interrupt does, with its summary.
for i in $(seq 1 5000); do echo "bmp;nocode;X;$work/bad.bmp"; done >"$work/bad.txt"
{ status=0; "$tool" batch "$work/bad.txt" >"$work/sum.txt" 2>&3 || status=$?; echo $status >"$work/rc"; } 3>&1 | head -c 1 >/dev/null
[ "$(cat "$work/rc")" -eq $interrupted ] && grep -q '^batch: 0 written, [0-9]* failed, interrupted$' "$work/sum.txt" \
    || fail "closed standard error: exit $(cat "$work/rc") $(cat "$work/sum.txt")"

# A file size limit fails the picture with its reason, and leaves nothing behind.
status=0; (ulimit -f 20; "$tool" bmp "$work/big.bmp" 4006381333931 --size 4000x2000 >"$work/err" 2>&1) || status=$?
[ $status -eq $failed ] && grep -q 'File too large' "$work/err" && [ ! -e "$work/big.bmp" ] \
    || fail "file size limit: exit $status $(cat "$work/err")"
[ "$(find "$work" -name '*.tmp' | wc -l)" -eq 0 ] || fail "temporaries left: $(find "$work" -name '*.tmp')"
echo "hostile lists, texts, neighbours and interrupts handled"
