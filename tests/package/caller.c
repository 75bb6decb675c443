/* A Windows caller's file: linora.h first, then the Windows headers as the caller wants them;
   compiled as C89 and as C++. The header defines and undefines nothing of the caller's. */
/* SPDX-License-Identifier: Apache-2.0 */
#include "linora.h"

#include <windows.h>
#include <commdlg.h>
#ifdef __cplusplus
#include <algorithm>
#endif

#if defined(WIN32_LEAN_AND_MEAN) || !defined(DrawState)
#error "linora.h changed how <windows.h> is configured"
#endif
/* mingw's C++ runtime defines NOMINMAX itself; in C the min and max macros are the caller's. */
#if !defined(__cplusplus) && defined(NOMINMAX)
#error "linora.h took min and max from the caller"
#endif

int caller(void)
{
    OPENFILENAMEA dialog; /* a part of <windows.h> that WIN32_LEAN_AND_MEAN leaves out */
    RECT rect;
    const LOGFONTA* none = BAR_NO_LABEL; /* C++ callers warn of C casts: none in the macro */
    dialog.lStructSize = sizeof dialog;
    rect.left = dialog.lStructSize > 0 && none != NULL ? 0 : 1;
#ifdef __cplusplus
    return (std::min)(BarCodeTyp("4006381333931", BAR_EAN13), 2) + rect.left;
#else
    return min(BarCodeTyp("4006381333931", BAR_EAN13), 2) + rect.left;
#endif
}
