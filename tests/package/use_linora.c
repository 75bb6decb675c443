/* A user's C program: only linora.h, linked through pkg-config or the CMake package. */
/* SPDX-License-Identifier: Apache-2.0 */
#include <stdio.h>
#include <string.h>

#include "linora.h"

int main(int argc, char** argv)
{
    char isbn[15];
    RECT rect = {0, 0, 480, 100};
    HDC dc;
    HMETAFILE picture;
    int drawn;
    if (argc != 2) {
        fprintf(stderr, "usage: use_linora FILE.bmp\n");
        return 2;
    }
    if (BarCodeTyp("4006381333931", -1) != BAR_EAN13 || strcmp(BarCodeName(BAR_3OF9), "3 aus 9") != 0) {
        fprintf(stderr, "codes or names wrong\n");
        return 1;
    }
    if (BarIsbnFromEan(isbn, "9783161484100") != 1 || strcmp(isbn, "3-161484-10-X") != 0) {
        fprintf(stderr, "conversion wrong: %s\n", isbn);
        return 1;
    }
    dc = CreateMetaFileA(NULL);
    drawn = Bar2Hdc(dc, "CODE 39", &rect, NULL, BAR_3OF9);
    picture = CloseMetaFile(dc);
    if (drawn != 1 || GetMetaFileBitsEx(picture, 0, NULL) == 0) {
        fprintf(stderr, "drawing failed\n");
        return 1;
    }
    DeleteMetaFile(picture);
    return BarToBmp(argv[1], "4006381333931", NULL, 428, 200, 3624, 1693, BAR_EAN13) == BAR_OUT_OK ? 0 : 1;
}
