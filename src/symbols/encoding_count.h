// For the tests only: how often the 2D symbols' texts have been encoded, so that a test can hold a
// call to encoding its symbol once. No library code reads it.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_ENCODING_COUNT_H
#define LINORA_SYMBOLS_ENCODING_COUNT_H

// The encodings of QR Code and Data Matrix texts (plain or GS1) on the calling thread so far: each
// time a text is read into an encoder's characters and encoded, for a check or for a symbol.
int MatrixEncodingCount();

#endif
