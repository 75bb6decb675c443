# 64-bit Windows: linora64.dll; the tests run under Wine's 64-bit loader.
# SPDX-License-Identifier: Apache-2.0
set(LINORA_MINGW_ARCH x86_64)
set(LINORA_WINE_LOADER wine64)
set(LINORA_WINE_PACKAGE wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
