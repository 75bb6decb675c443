#!/bin/bash
# corpus.sh TOOL OUT: the tool run over a fixed corpus of command lines (every format and
# symbology, sizes in pixels and millimetres, magnifications, add-ons, bar reduction, quiet zones
# off, labels, batch lists), each picture and each run's exit code and messages kept in OUT.
# Two folders made by two builds are compared with `diff -r`: a change that must not alter the
# tool's output shows none.
# SPDX-License-Identifier: Apache-2.0
set -u
tool=$(realpath "$1") out=$(realpath -m "$2")
mkdir -p "$out"
: >"$out/runs.txt"
n=0

# The creation time cairo writes into PDF and EPS, made the same for every run (the PDF's at the
# same length, so that its cross-reference offsets stay right).
normalise() {
    [ -f "$1" ] && LC_ALL=C sed -i -E 's/(\/CreationDate \(D:)[0-9]{14}/\100000000000000/; s/^(%%CreationDate: ).*/\1-/' "$1"
    return 0
}

# run ARGS...: one command line, run in OUT; FILE in the arguments is the picture's name there.
run() {
    n=$((n + 1))
    local file
    file=$(printf '%03d' "$n")
    local args=() a
    for a in "$@"; do
        args+=("${a//FILE/$file}")
    done
    local status=0
    (cd "$out" && "$tool" "${args[@]}") >"$out/$file.stdout" 2>"$out/$file.stderr" || status=$?
    sed -i "s|$out/||g" "$out/$file.stdout" "$out/$file.stderr"
    normalise "$out/$file"
    printf '%s exit %d: %s\n' "$file" "$status" "${*//$out\//}" >>"$out/runs.txt"
}

texts=(4006381333931 96385074 036000291452 3-16-148410-X 52495 12 1234567890 A40156B CODE-39 bad!)
for format in bmp png wmf svg pdf eps; do
    for text in "${texts[@]}"; do
        run "$format" FILE "$text"
        run "$format" FILE "$text" --quiet-zone off
        run "$format" FILE "$text" --module 0.25 --height 12
    done
    for pct in 80 100 200; do
        run "$format" FILE 4006381333931 --magnification "$pct"
    done
    run "$format" FILE 96385074 --magnification 100 --height 18.23
    run "$format" FILE 4006381333931+52495
    run "$format" FILE 036000291452+12 --magnification 120
    run "$format" FILE 3-16-148410-X --addon 52495 --quiet-zone off
    run "$format" FILE CODE+52495 --code code39
    run "$format" FILE 4006381333931 --no-label
    run "$format" FILE 4006381333931 --font "Liberation Sans" --font-height 12
    run "$format" FILE 1234567890 --code 2of5 --size 3000x800
    run "$format" FILE 4006381333931 --size 200x400
    run "$format" FILE 4006381333931+12 --size 200x400
done
for format in bmp png; do
    run "$format" FILE 4006381333931 --bar-reduction 1
    run "$format" FILE 4006381333931 --magnification 100 --bar-reduction 2
    run "$format" FILE 4006381333931 --magnification 100 --bar-reduction 3
    run "$format" FILE 4006381333931 --dpi 600 --module 0.33
    run "$format" FILE 4006381333931 --size 600x300 --print 5000x2500
    run "$format" FILE 4006381333931 --size 600x300 --dpi 200
    run "$format" FILE 4006381333931 --size 10x10
done
for format in wmf svg pdf eps; do
    run "$format" FILE 4006381333931 --magnification 100 --bar-reduction 0.02
    run "$format" FILE A40156B --module 0.19 --height 10 --bar-reduction 0.05
    run "$format" FILE 4006381333931 --bar-reduction 0.5
done
run wmf FILE 4006381333931 --module 0.123457
run wmf FILE 1234567890 --module 0.3 --quiet-zone off
run svg FILE 4006381333931 --size 40000x2000
run png FILE 4006381333931 --size 2000000x100
run bmp FILE 4006381333931 --addon 123
run bmp FILE 4006381333931+12 --addon 12
run bmp FILE CODE-39 --addon 12
run bmp FILE 12345 --magnification 100
run bmp FILE "Stra$(printf '\xc3\x9f')e" --code code39
run bmp FILE 4006381333931 --dpi 300 --print 100000000x100000000 --size 10x10

# batch ARGS...: a batch run whose pictures are kept under the run's number.
batch() {
    run batch "$@"
    local f
    for f in "$out"/[bc][0-9].*; do
        [ -e "$f" ] && normalise "$f" && mv "$f" "$out/$(printf '%03d' "$n")-$(basename "$f")"
    done
}

# Batch lists, semicolons and CSV, with bad lines among them.
list=list.txt
{
    printf 'bmp;-1;4006381333931;%s\n' "b1.bmp"
    printf 'png;ean8;9638507;%s\n' "b2.png"
    printf 'svg;code39;A;B;C;%s\n' "b3.svg"
    printf '# a comment\n\n'
    printf 'wmf;isbn;3-16-148410-X;%s\n' "b4.wmf"
    printf 'gif;-1;1;%s\n' "b5.gif"
    printf 'pdf;auto;4006381333931+12;%s\n' "b6.pdf"
    printf 'eps;2of5;1234567890;%s\n' "b7.eps"
    printf 'bmp;ean13;12;%s\n' "b8.bmp"
}>"$out/$list"
batch "$list" --magnification 100
batch "$list" --quiet-zone off --jobs 3
csv=list.csv
{
    printf 'format,code,text,file\r\n'
    printf 'png,-1,"4006381333931",%s\r\n' "c1.png"
    printf 'svg,codabar,"A40156B",%s\r\n' "c2.svg"
    printf 'bmp,code39,"A,B",%s\r\n' "c3.bmp"
}>"$out/$csv"
batch "$csv" --no-label
batch "$csv" --module 0.3 --height 15
# The symbologies beyond the retail ones: 2D symbols of several sizes, levels and shapes, and the
# logistics and publishing ones.
long=$(printf 'linora %.0s' $(seq 1 40))
for format in bmp png wmf svg pdf eps; do
    run "$format" FILE "https://example.com/p/ABC123" --code qr
    run "$format" FILE "$long" --code qr --ecc H
    run "$format" FILE 0123456789012345 --code qr --ecc L --no-label
    run "$format" FILE "(01)09501101530003(17)261231(10)ABC123" --code gs1-qr
    run "$format" FILE "(01)09501101530003(10)ABC123" --digital-link
    run "$format" FILE 123456 --code datamatrix
    run "$format" FILE "$long" --code datamatrix
    run "$format" FILE "linora rectangle 123" --code datamatrix --shape rectangle
    run "$format" FILE "Hello, World" --code datamatrix --shape auto
    run "$format" FILE "(01)09501101530003(17)261231(10)ABC123(21)XYZ" --code gs1-datamatrix
    run "$format" FILE "Code 128 text 123456" --code code128
    run "$format" FILE "(00)340123450000000000" --code gs1-128
    run "$format" FILE "(01)09501101530003(3103)000123" --code gs1-128
    run "$format" FILE 15400141288763 --code itf14
    run "$format" FILE 9783161484100 --code isbn13
done
run bmp FILE 15400141288763 --code itf14 --bearer bars --magnification 100 --bar-reduction 2
run eps FILE 15400141288763 --code itf14 --bearer bars
echo "corpus: $n command lines into $out"
