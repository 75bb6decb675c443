// Test hooks of our Win32 subset for Linux: resource accounting.
#ifndef LINORA_POSIX_LAYER_H
#define LINORA_POSIX_LAYER_H

#include "platform/win32.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Number of GDI objects (brushes, pens, fonts, bitmaps, device contexts, metafiles) made and not
   yet deleted; stock objects do not count. */
LINORA_PLATFORM_API int LinoraLiveGdiObjects(void);

#ifdef __cplusplus
}
#endif

#endif
