# Windows programs in MSVC's form, built on Linux against linora's .lib: clang as MSVC's compiler
# and lld-link as its linker (Debian's clang and lld).
#   cmake -DCMAKE_TOOLCHAIN_FILE=PREFIX/lib/cmake/linora/msvc-clang.cmake -DCMAKE_PREFIX_PATH=PREFIX
#         [-DLINORA_MSVC_ARCH=i686] [-DLINORA_MSVC_INCLUDE="DIR;..." -DLINORA_MSVC_LIB="DIR;..."]
# LINORA_MSVC_ARCH is x86_64 (linora64.lib) or i686 (linora32.lib). MSVC's own headers and
# libraries are not part of Linux: LINORA_MSVC_INCLUDE and LINORA_MSVC_LIB name a copy of the
# Windows SDK's and the C runtime's folders. Without them a program links with no C runtime and
# no default library (its own entry point, /entry:NAME; the system's import libraries named by
# the program, mingw-w64's serve), as the package's own check builds one.
# SPDX-License-Identifier: Apache-2.0
if(NOT DEFINED LINORA_MSVC_ARCH)
    set(LINORA_MSVC_ARCH x86_64)
endif()
# CMake's checks of the compiler read this file again in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LINORA_MSVC_ARCH LINORA_MSVC_INCLUDE LINORA_MSVC_LIB)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${LINORA_MSVC_ARCH})
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${LINORA_MSVC_ARCH}-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET ${LINORA_MSVC_ARCH}-pc-windows-msvc)
# The compiler is checked by compiling alone: linking needs the libraries a caller names.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(linker_flags "-fuse-ld=lld")
foreach(folder IN LISTS LINORA_MSVC_INCLUDE)
    string(APPEND CMAKE_C_FLAGS_INIT " -imsvc \"${folder}\"")
    string(APPEND CMAKE_CXX_FLAGS_INIT " -imsvc \"${folder}\"")
endforeach()
foreach(folder IN LISTS LINORA_MSVC_LIB)
    string(APPEND linker_flags " -Wl,/libpath:\"${folder}\"")
endforeach()
if(NOT LINORA_MSVC_LIB)
    # No C runtime and no default library; mingw-w64's import libraries carry no SEH table.
    string(APPEND linker_flags " -nostdlib -Wl,/nodefaultlib")
    if(LINORA_MSVC_ARCH STREQUAL "i686")
        string(APPEND linker_flags " -Wl,/safeseh:no")
    endif()
    set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "no default library without MSVC's")
    set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "no default library without MSVC's")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${linker_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${linker_flags}")
