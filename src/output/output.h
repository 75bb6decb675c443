// Output targets' shared file writing.
#ifndef LINORA_OUTPUT_H
#define LINORA_OUTPUT_H

#include "platform/win32.h"

// Writes size bytes to path, through a temporary file in the same folder that is moved over path
// only when every byte is written: on any failure path is as it was and no temporary file is
// left. Returns BAR_OUT_OK or BAR_OUT_FILE_ERROR.
int WriteWholeFile(const char* path, const void* bytes, UINT size);

// The 62 bytes a 1-bit BMP file starts with - file header, info header, black and white palette -
// for width x height pixels of imageSize bytes printed widthHmm x heightHmm (hundredths of a mm).
constexpr int BmpHeaderSize = 62;
void BuildBmpHeader(int width, int height, DWORD imageSize, int widthHmm, int heightHmm,
                    unsigned char* header);

// The 22-byte header of a placeable metafile of width x height hundredths of a millimetre.
constexpr int PlaceableHeaderSize = 22;
void BuildPlaceableHeader(int width, int height, unsigned char* header);

// Stores a 16- or 32-bit value little-endian at bytes[offset].
void PutWord(unsigned char* bytes, int offset, unsigned int value);
void PutDword(unsigned char* bytes, int offset, unsigned int value);

#endif
