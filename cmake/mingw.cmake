# Cross toolchain: mingw-w64 for Windows, posix thread model. The word size comes from the
# toolchain file that includes this one (LINORA_MINGW_ARCH i686 or x86_64).
# SPDX-License-Identifier: Apache-2.0
include(${CMAKE_CURRENT_LIST_DIR}/require.cmake)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${LINORA_MINGW_ARCH})
set(triple ${LINORA_MINGW_ARCH}-w64-mingw32)
string(REPLACE "_" "-" package_arch ${LINORA_MINGW_ARCH})
linora_require_program(LINORA_MINGW_CXX ${triple}-g++-posix g++-mingw-w64-${package_arch}-posix)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_DLLTOOL ${triple}-dlltool)
set(CMAKE_OBJDUMP ${triple}-objdump)
set(CMAKE_NM ${triple}-nm)
set(CMAKE_STRIP ${triple}-strip)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
