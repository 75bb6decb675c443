// Output targets' shared file writing.
#ifndef LINORA_OUTPUT_H
#define LINORA_OUTPUT_H

#include "platform/win32.h"

// Writes size bytes to path, through a temporary file in the same folder that is moved over path
// only when every byte is written: on any failure path is as it was and no temporary file is
// left. Returns BAR_OUT_OK or BAR_OUT_FILE_ERROR.
int WriteWholeFile(const char* path, const void* bytes, UINT size);

// Stores a 16- or 32-bit value little-endian at bytes[offset].
void PutWord(unsigned char* bytes, int offset, unsigned int value);
void PutDword(unsigned char* bytes, int offset, unsigned int value);

#endif
