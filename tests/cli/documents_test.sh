#!/usr/bin/env bash
# The manual page and the bash completion against the tool itself: every option a command's help
# names is in both, and the completion offers the commands, options and words it should.
# documents_test.sh TOOL SOURCE_DIR
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
tool=$1
page=$2/tools/cli/linora.1.in
completion=$2/tools/cli/linora.bash
fail() { echo "documents_test: $*" >&2; exit 1; }

for command in bmp batch sheet; do
    for option in $("$tool" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        [ "$option" = --help ] && continue
        grep -q -- "$(sed 's/-/\\\\-/g' <<<"$option")" "$page" || fail "$option of $command is not in the manual page"
        grep -q -- "$option" "$completion" || fail "$option of $command is not in the completion"
    done
done

# complete WORDS...: what the completion offers for the last word.
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _linora; echo "${COMPREPLY[*]}"' \
        _ "$completion" "$@"
}
check() {
    local expected=$1
    shift
    [ "$(complete_words "$@")" = "$expected" ] || fail "'$*' completes to '$(complete_words "$@")', expected '$expected'"
}
check "bmp batch" linora b
check "--code" linora bmp out.bmp --co
check "ean13 ean-13 ean ean8 ean-8 ean5 ean-5 ean2 ean-2 ean128 ean-128" linora png out.png 4006381333931 --code ean
check "upca upc-a upc upc12" linora png out.png 036000291452 --code up
check "--jobs" linora batch list.txt --j
check "png pdf" linora batch list.csv --format p
check "--template" linora sheet list.csv --te
check "L7160 L7163 L7651" linora sheet list.csv --template L
check "0 90 180 270" linora png out.png 4006381333931 --rotate ""
check "" linora bmp out.bmp --j
check "codabar code39 code-39 code128 code-128" linora type A40156B co
check "gs1-128 gs1128 gtin14 gtin-14 gs1-qr gs1qr gs1-digital-link gs1-datamatrix gs1datamatrix" linora png out.png 4006381333931 --code g
check "L M Q H" linora png out.png hello --code qr --ecc ""
check "rectangle" linora png out.png hello --code datamatrix --shape r
check "on off" linora svg out.svg 52495 --quiet-zone ""
echo "manual page and completion name every option; completion offers commands, options and codes"
