# bash completion for linora: its commands, the picture options and their words.
# SPDX-License-Identifier: Apache-2.0
_linora()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="bmp png wmf svg pdf eps batch sheet type name isbn ean"
    local codes="isbn ean13 ean-13 ean ean8 ean-8 upca upc-a upc upc12 ean5 ean-5 ean2 ean-2 itf i2of5 2of5 interleaved-2-of-5 codabar code39 code-39 3of9 code128 code-128 gs1-128 gs1128 ean128 ean-128 sscc sscc18 sscc-18 gtin14 gtin-14 itf14 itf-14 isbn13 isbn-13 qr qr-code qrcode gs1-qr gs1qr digital-link gs1-digital-link datamatrix data-matrix gs1-datamatrix gs1datamatrix auto retail"
    local options="--code --size --dpi --module --height --magnification --print --addon --bar-reduction --no-label --rotate --embed-fonts --strict --quiet-zone --bearer --font --font-height --ecc --shape --digital-link --help"
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    case $prev in
    --output-dir)
        COMPREPLY=($(compgen -d -- "$cur"))
        return ;;
    --format)
        COMPREPLY=($(compgen -W "bmp png wmf svg pdf eps" -- "$cur"))
        return ;;
    --code)
        COMPREPLY=($(compgen -W "$codes" -- "$cur"))
        return ;;
    --quiet-zone)
        COMPREPLY=($(compgen -W "on off" -- "$cur"))
        return ;;
    --bearer)
        COMPREPLY=($(compgen -W "frame bars" -- "$cur"))
        return ;;
    --ecc)
        COMPREPLY=($(compgen -W "L M Q H" -- "$cur"))
        return ;;
    --shape)
        COMPREPLY=($(compgen -W "square rectangle auto" -- "$cur"))
        return ;;
    --rotate)
        COMPREPLY=($(compgen -W "0 90 180 270" -- "$cur"))
        return ;;
    --template)
        COMPREPLY=($(compgen -W "L7160 L7163 L7651 3474 3475 3490 3659 5160 5163 5167" -- "$cur"))
        return ;;
    --layout)
        COMPREPLY=($(compgen -W "shelf book pharmacy logistic" -- "$cur") $(compgen -f -- "$cur"))
        return ;;
    --page)
        COMPREPLY=($(compgen -W "a4 letter" -- "$cur"))
        return ;;
    --roll)
        COMPREPLY=($(compgen -W "4x6in 100x150 102x76 57x32" -- "$cur"))
        return ;;
    --size | --dpi | --module | --height | --magnification | --print | --addon | --bar-reduction | --font | --font-height | --jobs | --grid | --label | --margins | --gap | --skip | --name)
        COMPREPLY=()
        return ;;
    esac
    case ${COMP_WORDS[1]} in
    bmp | png | wmf | svg | pdf | eps | batch | sheet)
        [ "${COMP_WORDS[1]}" = batch ] && options+=" --jobs --output-dir --format --name"
        [ "${COMP_WORDS[1]}" = sheet ] &&
            options+=" --output --template --grid --label --margins --gap --page --roll --landscape --fit --skip --layout --preview"
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$options" -- "$cur"))
        else
            COMPREPLY=($(compgen -f -- "$cur"))
        fi ;;
    type)
        [ "$COMP_CWORD" -eq 3 ] && COMPREPLY=($(compgen -W "$codes" -- "$cur")) ;;
    name)
        [ "$COMP_CWORD" -eq 2 ] && COMPREPLY=($(compgen -W "$codes" -- "$cur")) ;;
    esac
}
complete -F _linora linora
