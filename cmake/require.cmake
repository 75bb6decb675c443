# Dependency checks that fail at configure time and name the Debian package that provides what
# is missing, so a bare machine learns what to install in the first seconds, not mid-build.
# SPDX-License-Identifier: Apache-2.0

function(linora_missing what package)
    message(FATAL_ERROR "${what} not found: install Debian's package ${package} "
        "(./dev test installs every package the build and the tests need)")
endfunction()

# linora_require_package(NAME DEBIAN_PACKAGE [find_package arguments...])
macro(linora_require_package name package)
    find_package(${name} ${ARGN} QUIET)
    if(NOT ${name}_FOUND)
        linora_missing("${name}" ${package})
    endif()
endmacro()

# linora_require_program(VARIABLE PROGRAM DEBIAN_PACKAGE): the full path in VARIABLE.
function(linora_require_program variable program package)
    find_program(${variable} ${program})
    if(NOT ${variable})
        linora_missing("the program ${program}" ${package})
    endif()
endfunction()

# linora_require_header(VARIABLE HEADER DEBIAN_PACKAGE): the include folder in VARIABLE.
function(linora_require_header variable header package)
    find_path(${variable} ${header})
    if(NOT ${variable})
        linora_missing("the header ${header}" ${package})
    endif()
endfunction()

# linora_require_data(VARIABLE FILE SUFFIX DEBIAN_PACKAGE): a data file (a font) that a program
# loads at run time from SUFFIX below one of the system prefixes (share/fonts/...).
function(linora_require_data variable file suffix package)
    find_file(${variable} ${file} PATHS ${CMAKE_SYSTEM_PREFIX_PATH} PATH_SUFFIXES ${suffix}
        NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ${variable})
        linora_missing("${file} (in ${suffix})" ${package})
    endif()
endfunction()
