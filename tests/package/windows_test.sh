#!/usr/bin/env bash
# What a Windows user gets from a cross build, installed stripped into a prefix of the build
# folder: the checks that read the files (no Wine needed, so they hold on every host) and one
# that runs a C program built against the installed header and import library under Wine.
# windows_test.sh CHECK BUILD_DIR SOURCE_DIR C_COMPILER OBJDUMP NM DLL_NAME PE_FORMAT VERSION CLANG LLD_LINK
#     [EMULATOR...]
#   CHECK is install (the fixture the others read), format, export_name, ordinals, decorations,
#   installed_files, header, imports, stripped, version_resource, links, msvc_links, msvc_toolchain, csharp,
#   readme_snippets, or run (under EMULATOR); datamatrix takes the zxing-cpp reader before the
#   EMULATOR.
# SPDX-License-Identifier: Apache-2.0
set -euo pipefail
check=$1 build=$2 source=$3 cc=$4 objdump=$5 nm=$6 dll=$7 format=$8 version=$9 clang=${10} lld_link=${11}
shift 11
prefix=$build/windows_install
fail() { echo "windows_test $check: $*" >&2; exit 1; }
shipped=("bin/$dll.dll" bin/linora.exe)

# use_linora OUT: a user's C program built against the installed header and import library.
use_linora() {
    "$cc" -std=c99 -Wall -Wextra -Werror -I"$prefix/include/linora" -o "$1" \
        "$source/tests/package/use_linora.c" -L"$prefix/lib" -l"$dll" -lgdi32
}

# msvc_linora OUT: a program compiled for MSVC's ABI and linked by lld-link against the installed
# .lib (kernel32 from mingw's import library: MSVC's is not at hand).
msvc_linora() {
    local arch=i686 extra=(/safeseh:no) # mingw's kernel32 objects carry no SEH table
    [ "$format" = pei-i386 ] || { arch=x86_64; extra=(); }
    "$clang" --target=$arch-pc-windows-msvc -c -O1 -Wall -Werror -o "$1.obj" "$source/tests/package/msvc_link.c"
    "$lld_link" /nologo /entry:start /subsystem:console /nodefaultlib "${extra[@]}" "/out:$1" "$1.obj" \
        "$prefix/lib/$dll.lib" "$("$cc" -print-file-name=libkernel32.a)"
}

case $check in
install)
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" --strip >/dev/null
    ;;
installed_files)
    for file in "${shipped[@]}" "lib/lib$dll.dll.a" "lib/$dll.lib" "lib/$dll.def" include/linora/linora.h \
        share/doc/linora/LICENSE share/doc/linora/NOTICE share/doc/linora/examples/print.c share/doc/linora/examples/datamatrix600.c \
        share/doc/linora/bindings/csharp/Linora.cs share/doc/linora/bindings/vba/Linora.bas \
        share/doc/linora/bindings/delphi/Linora.pas; do
        [ -f "$prefix/$file" ] || fail "$file not installed"
    done
    ;;
format)
    for file in "${shipped[@]}"; do
        grep -q "file format $format\$" <<<"$("$objdump" -f "$prefix/$file")" || fail "$file is not $format"
    done
    ;;
export_name)
    grep -Eq "^Name[[:space:]]+[0-9a-f]+ $dll[.]dll\$" <<<"$("$objdump" -p "$prefix/bin/$dll.dll")" \
        || fail "export table not named $dll.dll"
    ;;
ordinals)
    # The ordinal table lists each name at its index from ordinal base 1; the names are plain,
    # whatever the calling convention.
    awk '/^\[Ordinal\/Name Pointer\] Table/ { on = 1; next } on && /^$/ { exit }
        on { gsub(/[][]/, " "); print $1 + 1, $2 }' <<<"$("$objdump" -p "$prefix/bin/$dll.dll")" \
        | sort -n >"$build/exports.txt"
    printf '%s\n' "1 BarToWmf" "2 BarToBmp" "12 BarCodeTyp" "13 BarCodeName" "14 BarIsbnFromEan" \
        "15 BarEanFromIsbn" "16 Bar2Hdc" "17 BarToClipboard" "18 BarCodeInfo" | diff - "$build/exports.txt" || fail "exports differ"
    ;;
decorations)
    # The import library answers exactly the names of the export list the DLL was linked from:
    # on x86 the __stdcall ones with their argument bytes (BarCodeTyp@8), on x64 the plain ones.
    awk '$1 == "EXPORTS" { on = 1; next } on && NF { print $1 }' "$build/$dll.def" | sort >"$build/def_names.txt"
    [ "$(wc -l <"$build/def_names.txt")" -eq 9 ] || fail "$dll.def does not list the nine exports"
    "$nm" "$prefix/lib/lib$dll.dll.a" | awk '$2 == "T" { print $3 }' \
        | sed 's/^_\(.*@[0-9]*\)$/\1/' | sort -u >"$build/import_names.txt"
    diff "$build/def_names.txt" "$build/import_names.txt" || fail "the import library's names differ from $dll.def"
    ;;
header)
    # A caller's file compiles as C89 and as C++ with the installed header before <windows.h>,
    # which keeps every macro and declaration the caller's configuration gives it: with mingw, and
    # with clang as MSVC's compiler (against mingw's Windows headers, which need it to say it
    # speaks GNU C to keep their attributes; on x86 they know the machine by _X86_).
    triple=$("$cc" -dumpmachine)
    gcc_include=$("$cc" -print-file-name=include)
    searched=$(echo | "$cc" -xc -E -Wp,-v - 2>&1)
    windows_include=$(grep -m1 "/$triple/include\$" <<<"$searched" | tr -d ' ')
    msvc=(--target="${triple%%-*}-pc-windows-msvc" -fgnuc-version=4.2.1)
    [ "$format" = pei-i386 ] && msvc+=(-D_X86_)
    # The C++ library's headers first: they include the C headers after them.
    msvc_cxx=(-isystem "$gcc_include/c++" -isystem "$gcc_include/c++/$triple")
    for language in "-x c -std=c89 -pedantic" "-x c++ -std=c++17 -Wold-style-cast"; do
        # shellcheck disable=SC2086 # the language's words are separate arguments
        "$cc" $language -Wall -Wextra -Werror -fsyntax-only -I"$prefix/include/linora" \
            "$source/tests/package/caller.c" || fail "linora.h breaks a caller's file ($language, mingw)"
        extra=()
        # mingw's C++ library takes its strict mode from GCC's own: clang gets the GNU dialect.
        [[ $language != *c++* ]] || { extra=("${msvc_cxx[@]}"); language="-x c++ -std=gnu++17 -Wold-style-cast"; }
        # shellcheck disable=SC2086
        "$clang" $language "${msvc[@]}" "${extra[@]}" -isystem "$windows_include" -Wall -Werror -fsyntax-only \
            -I"$prefix/include/linora" \
            "$source/tests/package/caller.c" || fail "linora.h breaks a caller's file ($language, clang for MSVC)"
    done
    ;;
links)
    # The linker resolves each call of the header's prototypes through the import library, so
    # a wrong argument size or calling convention fails here.
    use_linora "$build/use_linora_link.exe" || fail "a C program does not link against the installed files"
    # So does one built with what the installed pkg-config file says.
    flags=$(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" pkg-config --cflags --libs linora) || fail "no pkg-config file"
    # shellcheck disable=SC2086 # the flags are separate arguments
    "$cc" -std=c99 -Wall -Wextra -Werror -o "$build/use_linora_pkg_config.exe" "$source/tests/package/use_linora.c" \
        $flags -lgdi32 || fail "a C program does not link with pkg-config's flags: $flags"
    ;;
cmake_config)
    # find_package(linora) gives mingw its .dll.a and MSVC's toolchains (MSVC, or clang as MSVC's
    # compiler) the .lib; the consumer here only names its toolchain, so it needs no compiler.
    mkdir -p "$build/cmake_consumer"
    for toolchain in mingw msvc; do
        printf '%s\n' 'cmake_minimum_required(VERSION 3.24)' 'project(consumer NONE)' 'set(WIN32 1)' \
            "$([ $toolchain = msvc ] && echo 'set(MSVC 1)')" 'find_package(linora REQUIRED)' \
            'get_target_property(configurations linora::linora IMPORTED_CONFIGURATIONS)' \
            'foreach(c IN LISTS configurations)' '  get_target_property(implib linora::linora IMPORTED_IMPLIB_${c})' \
            '  message(STATUS "implib ${implib}")' 'endforeach()' >"$build/cmake_consumer/CMakeLists.txt"
        found=$(cmake -S "$build/cmake_consumer" -B "$build/cmake_consumer/$toolchain" -DCMAKE_PREFIX_PATH="$prefix" 2>&1 |
            sed -n 's/^-- implib //p')
        expected="$prefix/lib/lib$dll.dll.a"
        [ $toolchain = mingw ] || expected="$prefix/lib/$dll.lib"
        [ -n "$found" ] && [ -z "$(grep -vxF "$expected" <<<"$found")" ] || fail "$toolchain gets the import library $found"
    done
    ;;
sizes)
    # The README's table of installed sizes holds for this build within a tenth.
    bits=32
    [ "$format" = pei-i386 ] || bits=64
    for row in "$dll.dll:\`$dll.dll\`" "linora.exe:\`linora.exe\` ($bits-bit"; do
        file=${row%%:*} label=${row#*:}
        size=$(stat -c %s "$prefix/bin/$file")
        stated=$(grep -F "| $label" "$source/README.md" | sed -n 's/.*| \([0-9,]*\) bytes |$/\1/p' | tr -d ,)
        [ -n "$stated" ] && [ $((size * 10)) -ge $((stated * 9)) ] && [ $((size * 10)) -le $((stated * 11)) ] ||
            fail "README gives ${stated:-no size} bytes for $label...; this build's is $(printf "%'d" "$size") bytes"
    done
    ;;
zip)
    # The install tree as one zip, as a Windows developer downloads it.
    archive=$build/linora-$version-$dll.zip
    rm -f "$archive"
    (cd "$prefix" && cmake -E tar cf "$archive" --format=zip .) || fail "no zip"
    listed=$(cmake -E tar tf "$archive")
    for file in "${shipped[@]}" "lib/$dll.lib" include/linora/linora.h share/doc/linora/LICENSE share/doc/linora/NOTICE; do
        grep -qE "^(\./)?$file\$" <<<"$listed" || fail "the zip lacks $file"
    done
    ;;
msvc_links)
    # MSVC's form of the import library resolves the exports by their plain names for a program
    # linked as MSVC links.
    msvc_linora "$build/use_linora_msvc.exe" || fail "lld-link does not link a program against $dll.lib"
    names=$("$objdump" -p "$build/use_linora_msvc.exe" | awk -v dll="$dll.dll" '/DLL Name:/ { on = tolower($3) == dll; next }
        on && /^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[A-Za-z]/ { print $3 }' | sort | tr '\n' ' ')
    [ "$names" = "BarCodeName BarCodeTyp " ] || fail "the program imports '$names' from $dll.dll"
    ;;
msvc_toolchain)
    # The installed toolchain file builds a CMake project in MSVC's form (clang, lld-link) that
    # finds the package and links its .lib: the program imports the two exports it calls.
    consumer=$build/msvc_consumer
    rm -rf "$consumer"
    mkdir -p "$consumer"
    arch=x86_64
    [ "$format" = pei-x86-64 ] || arch=i686
    printf '%s\n' 'cmake_minimum_required(VERSION 3.24)' 'project(consumer C)' 'find_package(linora REQUIRED)' \
        "add_executable(msvc_link \"$source/tests/package/msvc_link.c\")" \
        'target_link_options(msvc_link PRIVATE -Wl,/entry:start -Wl,/subsystem:console)' \
        "target_link_libraries(msvc_link PRIVATE linora::linora \"$("$cc" -print-file-name=libkernel32.a)\")" \
        >"$consumer/CMakeLists.txt"
    cmake -S "$consumer" -B "$consumer/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/linora/msvc-clang.cmake" \
        -DLINORA_MSVC_ARCH=$arch -DCMAKE_PREFIX_PATH="$prefix" >"$consumer/configure.log" 2>&1 ||
        fail "the toolchain file does not configure: $(tail -5 "$consumer/configure.log")"
    cmake --build "$consumer/build" >"$consumer/build.log" 2>&1 || fail "the consumer does not build: $(tail -5 "$consumer/build.log")"
    names=$("$objdump" -p "$consumer/build/msvc_link.exe" | awk -v dll="$dll.dll" '/DLL Name:/ { on = tolower($3) == dll; next }
        on && /^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[A-Za-z]/ { print $3 }' | sort | tr '\n' ' ')
    [ "$names" = "BarCodeName BarCodeTyp " ] || fail "the program imports '$names' from $dll.dll"
    ;;
csharp)
    # The C# binding compiles with mono's compiler, warnings as errors, and its code page 1252
    # conversions hold when run.
    mcs -target:library -warnaserror -out:"$build/Linora.dll" "$source/bindings/csharp/Linora.cs" \
        || fail "bindings/csharp/Linora.cs does not compile"
    mcs -warnaserror -out:"$build/csharp_test.exe" "$source/bindings/csharp/Linora.cs" \
        "$source/tests/package/csharp_test.cs" || fail "the C# test does not compile"
    mono "$build/csharp_test.exe" || fail "the C# binding's conversions are wrong"
    ;;
imports)
    # System DLLs only; the tool also takes COM and the imaging component for its PNG files, and
    # the shell's CommandLineToArgvW for its UTF-16 command line.
    system="kernel32[.]dll|gdi32[.]dll|user32[.]dll|bcrypt[.]dll|msvcrt[.]dll"
    for file in "${shipped[@]}"; do
        allowed=$system
        [ "$file" = "bin/$dll.dll" ] || allowed="$system|ole32[.]dll|windowscodecs[.]dll|shell32[.]dll"
        unexpected=$("$objdump" -p "$prefix/$file" | awk '/DLL Name:/ { print tolower($3) }' \
            | grep -vxE "$allowed" || true)
        [ -z "$unexpected" ] || fail "$file imports more than system DLLs: $unexpected"
        # Windows Vista is the least system: the headers say 6.0, and every function imported is
        # one Vista has.
        headers=$("$objdump" -p "$prefix/$file")
        for field in MajorOSystemVersion MajorSubsystemVersion; do
            grep -qE "^$field[[:space:]]+6\$" <<<"$headers" || fail "$file: $field is not 6 (Windows Vista)"
        done
        unlisted=$(awk '/DLL Name:/ { dll = tolower($3); next } dll != "" && /^\t[0-9a-f]+\t/ && NF >= 3 { print dll, $3 }' \
            <<<"$headers" | grep -vxFf <(grep -v '^#' "$source/tests/package/windows_imports.txt") || true)
        [ -z "$unlisted" ] || fail "$file imports what tests/package/windows_imports.txt does not list as in Vista: $unlisted"
    done
    ;;
stripped)
    for file in "${shipped[@]}"; do
        if grep -q ' [.]debug_' <<<"$("$objdump" -h "$prefix/$file")"; then
            fail "$file keeps debug sections"
        fi
    done
    ;;
version_resource)
    # The version block's texts are UTF-16, each value right after its key.
    for pair in "$dll.dll:$dll.dll" "linora.exe:linora.exe"; do
        file=$prefix/bin/${pair%%:*} name=${pair#*:}
        strings -e l "$file" >"$build/resource_strings.txt"
        grep -qx VS_VERSION_INFO "$build/resource_strings.txt" || fail "$name has no version resource"
        for expected in "FileVersion $version" "ProductVersion $version" \
            "OriginalFilename $name" "ProductName linora" \
            "LegalCopyright Copyright (C) 2026 The linora developers. Apache License 2.0; see NOTICE for the parts of others"; do
            grep -A1 -x "${expected%% *}" "$build/resource_strings.txt" | tail -n 1 | grep -qxF "${expected#* }" \
                || fail "$name: the version resource lacks $expected"
        done
    done
    ;;
readme_snippets)
    "$source/tests/package/snippets_test.sh" "$source/README.md" "$build/readme_snippets" "windows any" "$cc" \
        -I"$prefix/include/linora" >/dev/null || fail "a README snippet does not compile"
    ;;
run)
    # A user's program, linked through the installed import library, finds the DLL beside it.
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    use_linora "$work/use_linora.exe"
    cp "$prefix/bin/$dll.dll" "$work/"
    (cd "$work" && "$@" use_linora.exe a.bmp) || fail "use_linora.exe failed"
    [ "$(head -c 2 "$work/a.bmp")" = BM ] || fail "use_linora.exe wrote no BMP"
    msvc_linora "$work/use_linora_msvc.exe"
    (cd "$work" && "$@" use_linora_msvc.exe) || fail "the program linked by lld-link failed"
    typed=$("$@" "$prefix/bin/linora.exe" type 4006381333931 2>&1) || fail "linora.exe type failed (exit $?): $typed"
    [ "${typed%$'\r'}" = "2 EAN-13" ] || fail "linora.exe type printed $typed"
    echo "C programs use the installed $dll.dll through both import libraries; linora.exe runs"
    ;;
datamatrix)
    # The GS1 DataMatrix example, built with what the installed pkg-config file says, sizes its
    # 600 dpi bitmap from BarCodeInfo; zxing-cpp reads the saved BMP as it is, no border added.
    # The reader comes first, then the emulator.
    zxing=$1
    shift
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    flags=$(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" pkg-config --cflags --libs linora) || fail "no pkg-config file"
    # shellcheck disable=SC2086 # the flags are separate arguments
    "$cc" -std=c89 -pedantic -Wall -Wextra -Werror -o "$work/datamatrix600.exe" \
        "$prefix/share/doc/linora/examples/datamatrix600.c" $flags -lgdi32 || fail "the example does not build"
    cp "$prefix/bin/$dll.dll" "$work/"
    (cd "$work" && "$@" datamatrix600.exe pack.bmp) || fail "datamatrix600.exe failed"
    read=$("$zxing" "$work/pack.bmp")
    [ "${read//$'\x1d'/}" = 01095011015300031726123110ABC12321XYZ0001 ] || fail "zxing-cpp reads '$read'"
    echo "datamatrix600.exe: a GS1 DataMatrix of 12 dots a module at 600 dpi that zxing-cpp reads"
    ;;
*)
    fail "unknown check"
    ;;
esac
