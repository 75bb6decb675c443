#!/usr/bin/env bash
# linora batch over lists as spreadsheets export them, one dialect a row: the summary it ends
# with, and the report lines and files it must show. Then a German spreadsheet's 1000-line export,
# a shop's list without file names, one batch of sizes for several symbologies, and templates
# fed hostile values.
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

# [opts=OPTIONS] dialect NAME SUMMARY LIST [EXPECTED...]: the list (printf's format) run in a
# folder of its own with the options; each EXPECTED is a file that must be written, after "err:" a
# line the report must hold, after "same:FILE:" the words of a command that draws FILE alike.
dialect() {
    local name=$1 summary=$2 list=$3 expected
    shift 3
    local dir=$work/$name
    mkdir -p "$dir"
    printf "$list" >"$dir/list.csv"
    # shellcheck disable=SC2086 # the options are words of their own
    (cd "$dir" && "$tool" batch list.csv ${opts:-} >out 2>err)
    grep -qx "batch: $summary" "$dir/out" || fail "$name: $(cat "$dir/out" "$dir/err")"
    for expected in "$@"; do
        case $expected in
        err:*) grep -qF -- "${expected#err:}" "$dir/err" || fail "$name: no '${expected#err:}' in $(cat "$dir/err")" ;;
        same:*) same "$name" "$dir" "${expected#same:}" ;;
        *) [ -s "$dir/$expected" ] || fail "$name: $expected not written" ;;
        esac
    done
}

# same NAME DIR FILE:WORDS: FILE of the batch in DIR is the picture the command WORDS ('|' between
# them, the file name first) draws.
same() {
    local file=${3%%:*} words
    IFS='|' read -r -a words <<<"${3#*:}"
    local single=$2/single.${file##*.}
    "$tool" "${words[0]}" "$single" "${words[@]:1}" >/dev/null || fail "$1: ${words[*]}"
    cmp -s "$2/$file" "$single" || fail "$1: $file is not what '${words[*]}' draws"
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

# Headers as people write them: German or English names in any case, only the columns they need,
# the rest from the options; a column wins over its option for its line.
opts="--format png" dialect german_names "2 written, 0 failed" "Datei;TYP;Inhalt\na.png;ean13;$ean\nb.png;;(01)09501101530003\n" \
    "same:a.png:png|$ean" "same:b.png:png|(01)09501101530003"
opts="--format svg --code code128" dialect only_text "2 written, 0 failed" "EAN\n$ean\nAB 12\n" \
    "same:$ean.svg:svg|$ean|--code|code128" "same:AB 12.svg:svg|AB 12|--code|code128"
opts="--format png --code qr" dialect column_wins "2 written, 0 failed" "format;code;text;file\nsvg;code39;AB;a.svg\n;;AB;b.png\n" \
    "same:a.svg:svg|AB|--code|code39" "same:b.png:png|AB|--code|qr"
dialect no_format "0 written, 1 failed" "text;file\nAB;a.png\n" "err:line 2: a.png, text \"AB\": no format (a format column"
opts="--format png" dialect no_text "0 written, 1 failed" "EAN;Bezeichnung\n;Brot\n" "err:line 2: text \"\": no text"
# A text cell is the list's, spaces and all, in quotes or not, in CSV and in the tool's own lines.
opts="--code code128" dialect exact_text "3 written, 0 failed" "format;text;file\npng;\" A B \";q.png\npng; A B ;u.png\npng;\"say \"\"hi\"\"\";h.png\n" \
    "same:q.png:png| A B |--code|code128" "same:u.png:png| A B |--code|code128" "same:h.png:png|say \"hi\"|--code|code128"
# Spaces around a retail number, a GTIN or element strings are the meaning rules' to leave out.
opts="--format png" dialect numbers_with_spaces "3 written, 0 failed" \
    "GTIN;Typ;Datei\n 09501101530003 ;gtin14;g.png\n\" $ean+52495 \";;e.png\n (01)09501101530003(10)AB ;;s.png\n" \
    "same:g.png:png|09501101530003|--code|gtin14" "same:e.png:png|$ean+52495" "same:s.png:png|(01)09501101530003(10)AB"
dialect lines_quoted_text "2 written, 0 failed" "png;code128;\" A;B \";a.png\npng;code39; AB ;b.png\n" \
    "same:a.png:png| A;B |--code|code128" "same:b.png:png| AB |--code|code39"
# Sizes line by line: a column wins over the options it clashes with, an option a line's
# symbology does not take is left out for it, a size column it does not take fails the line.
dialect size_columns "2 written, 2 failed" \
    "format;code;text;file;Vergr\xC3\xB6\xC3\x9F""erung;Modul\npng;;$ean;a.png;100;\npng;qr;HELLO;b.png;;0,4\npng;qr;HELLO;c.png;100;\nsvg;code39;AB;d.svg;;x\n" \
    "same:a.png:png|$ean|--magnification|100" "same:b.png:png|HELLO|--code|qr|--module|0.4" \
    "err:line 4: c.png, text \"HELLO\": magnification '100': QR Code has none (EAN, UPC, ISBN and ITF-14 have one)" \
    "err:line 5: d.svg, text \"AB\": module 'x': expected millimetres above 0 and below 1000"
# The README's pair, an EAN-13 and the QR Code of its GS1 Digital Link, from one batch with one
# option set: the EAN-13 at 100 %, the QR Code at its own 0.5 mm module.
opts="--magnification 100" dialect retail_pair "2 written, 0 failed" "png;ean13;$ean;ean.png\npng;digital-link;(01)0$ean;link.png\n" \
    "same:ean.png:png|$ean|--magnification|100" "same:link.png:png|(01)0$ean|--digital-link"
opts="--module 0.4 --height 15 --ecc H" dialect options_per_symbology "2 written, 0 failed" "png;ean13;$ean;e.png\npng;qr;HELLO;q.png\n" \
    "same:e.png:png|$ean|--module|0.4|--height|15" "same:q.png:png|HELLO|--code|qr|--module|0.4|--ecc|H"
# A spreadsheet on a Western Windows: code page 1252, told once at the head of the report.
opts="--format png" dialect cp1252 "1 written, 0 failed" "Bezeichnung;EAN;H\xF6he\nK\xE4se;$ean;20\n" \
    "err:batch: list.csv: line 1 is not UTF-8; the list is read as code page 1252" "same:$ean.png:png|$ean|--height|20"
# A first line the tool cannot read as a header is refused once, naming what it has and takes.
dialect unmappable "0 written, 1 failed" "Artikel;Bezeichnung;Preis\nA1;Kaffee;4,99\nA2;Tee;3,49\n" \
    "err:batch: list.csv: line 1 is neither a header with a text column nor a FORMAT;CODE;TEXT;FILE line (a format word first): its cells are 'Artikel', 'Bezeichnung', 'Preis'"
[ "$(wc -l <"$work/unmappable/err")" -eq 1 ] || fail "unmappable: $(cat "$work/unmappable/err")"
dialect old_csv_header "1 written, 0 failed" "format,code,text,file\npng,ean13,$ean,a.png\n" a.png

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

# The German shop's list: no format, code or file column; the format from the option, the files
# into a folder made for them, named by their EANs or by a template of the list's columns.
mkdir -p "$work/shop"
printf 'Artikel;Bezeichnung;EAN;Preis\r\nA0001;Kaffee;%s;4,99\r\nA0002;Tee;4006381333932;3,49\r\nA0003;Milch;96385074;0,99\r\nA0004;"Brot, hell";036000291452;2,10\r\n' "$ean" >"$work/shop/list.csv"
status=0; (cd "$work/shop" && "$tool" batch list.csv --format png --output-dir out/png >summary 2>report) || status=$?
[ $status -eq 1 ] && grep -qx 'batch: 3 written, 1 failed' "$work/shop/summary" || fail "shop: exit $status $(cat "$work/shop/summary" "$work/shop/report")"
[ "$(cat "$work/shop/report")" = 'line 3: 4006381333932.png, text "4006381333932": EAN-13 4006381333932: check digit 2, expected 1' ] ||
    fail "shop: $(cat "$work/shop/report")"
[ "$(ls "$work/shop/out/png" | tr '\n' ' ')" = "036000291452.png $ean.png 96385074.png " ] || fail "shop: $(ls "$work/shop/out/png")"
"$tool" png "$work/shop/single.png" 96385074 >/dev/null
cmp -s "$work/shop/out/png/96385074.png" "$work/shop/single.png" || fail "shop: 96385074.png is not the EAN-8's picture"
(cd "$work/shop" && "$tool" batch list.csv --format png --output-dir named --name '{line:04}-{column:Artikel}.png' >/dev/null 2>&1)
[ "$(ls "$work/shop/named" | tr '\n' ' ')" = "0002-A0001.png 0004-A0003.png 0005-A0004.png " ] || fail "shop names: $(ls "$work/shop/named")"
status=0; (cd "$work/shop" && "$tool" batch list.csv --format png --name '{Gewicht}.png' >summary 2>report) || status=$?
[ $status -eq 1 ] && [ "$(cat "$work/shop/report")" = "batch: list.csv: --name '{Gewicht}.png': no column 'Gewicht' (the list has 'Artikel', 'Bezeichnung', 'EAN', 'Preis'); the rest is not read" ] ||
    fail "shop, no such column: exit $status $(cat "$work/shop/report")"

# Template values are the list's, and untrusted: no value makes a folder, climbs out, names the
# list or standard output; nothing is written outside the output folder.
mkdir -p "$work/hostile/box"
printf 'text\n../up\n%s/abs\nback\\slash\n..\nlist.csv\n-\nok\n' "$work" >"$work/hostile/list.csv"
status=0; (cd "$work/hostile" && "$tool" batch list.csv --format png --code code128 --name '{text}' >out 2>err) || status=$?
[ $status -eq 1 ] && grep -qx 'batch: 1 written, 6 failed' "$work/hostile/out" || fail "hostile names: $(cat "$work/hostile/out" "$work/hostile/err")"
for line in 2 3 4; do
    grep -q "^line $line: text .*, and a name from the list holds no '/' or '\\\\' (--output-dir gives the folder)\$" "$work/hostile/err" ||
        fail "hostile names: line $line: $(cat "$work/hostile/err")"
done
grep -q "^line 5: text \"..\": the file name '{text}' makes '..', which is no file name" "$work/hostile/err" &&
    grep -q '^line 6: list.csv, text "list.csv": the file is the list being read' "$work/hostile/err" &&
    grep -q '^line 7: -, text "-": standard output takes no picture' "$work/hostile/err" || fail "hostile names: $(cat "$work/hostile/err")"
[ "$(ls "$work/hostile" | tr '\n' ' ')" = "box err list.csv ok out " ] && [ ! -e "$work/up" ] && [ ! -e "$work/abs" ] ||
    fail "hostile names wrote $(ls "$work" "$work/hostile")"

[ "$failures" -eq 0 ] || exit 1
echo "spreadsheet lists: every dialect read, the German export written"
