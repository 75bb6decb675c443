# 32-bit Windows: linora32.dll; the tests run under Wine's 32-bit loader.
# SPDX-License-Identifier: Apache-2.0
set(LINORA_MINGW_ARCH i686)
set(LINORA_WINE_LOADER wine)
set(LINORA_WINE_PACKAGE wine32:i386)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
