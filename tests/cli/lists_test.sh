#!/usr/bin/env bash
# linora batch over lists as spreadsheets export them, one dialect a row: the summary it ends
# with, and the report lines and files it must show. Then a German spreadsheet's 1000-line export.
# lists_test.sh TOOL
# SPDX-License-Identifier: Apache-2.0
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# dialect NAME SUMMARY LIST [EXPECTED...]: the list (printf's format) run in a folder of its own;
# each EXPECTED is a file that must be written or, after "err:", a line the report must hold.
dialect() {
    local name=$1 summary=$2 list=$3 expected
    shift 3
    local dir=$work/$name
    mkdir -p "$dir"
    printf "$list" >"$dir/list.csv"
    (cd "$dir" && "$tool" batch list.csv >out 2>err)
    grep -qx "batch: $summary" "$dir/out" || fail "$name: $(cat "$dir/out" "$dir/err")"
    for expected in "$@"; do
        case $expected in
        err:*) grep -qF -- "${expected#err:}" "$dir/err" || fail "$name: no '${expected#err:}' in $(cat "$dir/err")" ;;
        *) [ -s "$dir/$expected" ] || fail "$name: $expected not written" ;;
        esac
    done
}

ean=4006381333931
dialect comma "2 written, 0 failed" "format,code,text,file\npng,ean13,$ean,a.png\nsvg,code39,AB,\"b,1.svg\"\n" a.png b,1.svg
dialect semicolons "1 written, 0 failed" "Format;Code;Text;File\r\npng;ean13;$ean;a.png\r\n" a.png
dialect quoted_header "1 written, 0 failed" "\"format\",\"code\",\"text\",\"file\"\npng,ean13,$ean,\"a.png\"\n" a.png
dialect tabs "1 written, 0 failed" "FORMAT\tCODE\tTEXT\tFILE\npng\tean13\t$ean\ta.png\n" a.png
dialect columns_and_extras "1 written, 0 failed" "File;Text;Format;Bezeichnung;Code\na.png;$ean;png;Kaffee;ean13\n" a.png
dialect cells "3 written, 0 failed" "format,code,text,file\nPNG,,$ean,a.png\n png , EAN-13 , $ean , b.png \nbmp,UPC,036000291452,c.bmp\n" \
    a.png b.png c.bmp
dialect bom_crlf "1 written, 0 failed" "\xEF\xBB\xBFformat;code;text;file\r\npng;;$ean;a.png\r\n" a.png
dialect line_break_in_field "1 written, 1 failed" \
    "format,code,text,file\nsvg,code39,\"TWO\nLINES\",a.svg\npng,,$ean,\"b, c.png\"\n" "b, c.png" \
    "err:line 2: a.svg, text \$'TWO\\012LINES': '\\012' is no Code 39 character"
dialect old_lines "1 written, 1 failed" "png;ean13;$ean;a.png\nno separators\n" a.png "err:line 2: expected FORMAT;CODE;TEXT;FILE"
dialect missing_folder "0 written, 2 failed" "format,code,text,file\npng,,$ean,out/a.png\npng,,$ean,out/b.png\n" \
    "err:batch: no folder out/: the lines writing into it fail" "err:line 3: out/b.png, text \"$ean\": not written:"
dialect reasons "0 written, 2 failed" "format;code;text;file\npng;;4006381333932;a.png\ngif;;$ean;b.gif\n" \
    "err:line 2: a.png, text \"4006381333932\": EAN-13 4006381333932: check digit 2, expected 1" \
    "err:line 3: b.gif, text \"$ean\": unknown format 'gif'"
mkdir -p "$work/utf16"
printf 'format,code,text,file\npng,,%s,a.png\n' "$ean" | iconv -f UTF-8 -t UTF-16 >"$work/utf16/list.csv"
(cd "$work/utf16" && "$tool" batch list.csv >out 2>err) && fail "a UTF-16 list passed"
grep -q "it is UTF-16 text; save it as UTF-8" "$work/utf16/err" || fail "utf16: $(cat "$work/utf16/err")"

# A German spreadsheet's export: BOM, CRLF, semicolons, the quoted header with an extra column, a
# quoted file name with umlauts, 1000 lines of which every 97th has a wrong check digit.
mkdir -p "$work/german"
{
    printf '\xEF\xBB\xBF"Format";"Code";"Text";"File";"Bezeichnung"\r\n'
    printf '"PNG";"";"%s";"K\xC3\xA4se M\xC3\xBCller.png";"K\xC3\xA4se"\r\n' "$ean"
    for i in $(seq 2 1000); do
        if [ $((i % 97)) -eq 0 ]; then
            printf 'png;EAN13;4006381333932;bad%04d.png;Fehler\r\n' "$i"
        else
            printf 'png;EAN8;%07d;%04d.png;Artikel %d\r\n' "$i" "$i" "$i"
        fi
    done
} >"$work/german/list.csv"
(cd "$work/german" && "$tool" batch list.csv >out 2>err)
grep -qx 'batch: 990 written, 10 failed' "$work/german/out" || fail "german: $(cat "$work/german/out")"
[ -s "$work/german/K$(printf '\xC3\xA4')se M$(printf '\xC3\xBC')ller.png" ] || fail "german: the file with umlauts"
[ "$(grep -c 'text "4006381333932": EAN-13 4006381333932: check digit 2, expected 1' "$work/german/err")" -eq 10 ] ||
    fail "german: $(head -3 "$work/german/err")"
grep -q '^line 98: bad0097.png, ' "$work/german/err" || fail "german: line numbers $(head -1 "$work/german/err")"

[ "$failures" -eq 0 ] || exit 1
echo "spreadsheet lists: every dialect read, the German export written"
