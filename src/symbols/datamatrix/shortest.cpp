// Data Matrix encodation in the fewest codewords.
#include "symbols/datamatrix/datamatrix.h"

int DmCodewords(const uint16_t* text, int n, DmShape shape, uint8_t* codewords, int most)
{
    return DmLookAheadCodewords(text, n, shape, codewords, most);
}
