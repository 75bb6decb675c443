#!/usr/bin/env bash
# Installs a cross build into a fresh prefix, stripped, and checks what a Windows user gets: the
# DLL's format, name, exports at their ordinals and imports, no debug sections, the header and
# import library in place, and a C program built against them that runs under Wine.
# windows_test.sh BUILD_DIR SOURCE_DIR C_COMPILER OBJDUMP DLL_NAME PE_FORMAT EMULATOR...
set -euo pipefail
build=$1 source=$2 cc=$3 objdump=$4 dll=$5 format=$6
shift 6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "windows_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
for file in "bin/$dll.dll" bin/linora.exe "lib/lib$dll.dll.a" include/linora/linora.h include/linora/platform/win32.h; do
    [ -f "$prefix/$file" ] || fail "$file not installed"
done

"$objdump" -p "$prefix/bin/$dll.dll" >"$work/dll.txt"
grep -q "file format $format\$" "$work/dll.txt" || fail "$dll.dll is not $format"
grep -Eq "^Name[[:space:]]+[0-9a-f]+ $dll[.]dll\$" "$work/dll.txt" || fail "export table not named $dll.dll"
# The ordinal table lists each name at its index from ordinal base 1.
awk '/^\[Ordinal\/Name Pointer\] Table/ { on = 1; next } on && /^$/ { exit }
     on { gsub(/[][]/, " "); print $1 + 1, $2 }' "$work/dll.txt" | sort -n >"$work/exports.txt"
printf '%s\n' "1 BarToWmf" "2 BarToBmp" "12 BarCodeTyp" "13 BarCodeName" "14 BarIsbnFromEan" \
    "15 BarEanFromIsbn" "16 Bar2Hdc" "17 BarToClipboard" | diff - "$work/exports.txt" || fail "exports differ"

for file in "bin/$dll.dll" bin/linora.exe; do
    "$objdump" -p "$prefix/$file" | awk '/DLL Name:/ { print tolower($3) }' >"$work/imports.txt"
    unexpected=$(grep -vxE "kernel32[.]dll|gdi32[.]dll|user32[.]dll|bcrypt[.]dll|msvcrt[.]dll|$dll[.]dll" \
        "$work/imports.txt" || true)
    [ -z "$unexpected" ] || fail "$file imports more than system DLLs: $unexpected"
    if "$objdump" -h "$prefix/$file" | grep -q ' [.]debug_'; then
        fail "$file keeps debug sections"
    fi
done

# A user's program, linked through the installed import library, finds the DLL beside it.
"$cc" -std=c99 -Wall -Wextra -Werror -I"$prefix/include/linora" -o "$work/use_linora.exe" \
    "$source/tests/package/use_linora.c" -L"$prefix/lib" -l"$dll" -lgdi32
cp "$prefix/bin/$dll.dll" "$work/"
(cd "$work" && "$@" use_linora.exe a.bmp) || fail "use_linora.exe failed"
[ "$(head -c 2 "$work/a.bmp")" = BM ] || fail "use_linora.exe wrote no BMP"
"$@" "$prefix/bin/linora.exe" type 4006381333931 | tr -d '\r' | grep -qx '2 EAN 13' || fail "linora.exe type failed"
echo "installed $dll.dll, its import library, the header and linora.exe; a C program uses them"
