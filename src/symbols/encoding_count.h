// For the tests only: how often texts have been encoded by the encoders that search, so that a test
// can hold a call to encoding its symbol once. No library code reads it.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_ENCODING_COUNT_H
#define LINORA_SYMBOLS_ENCODING_COUNT_H

// The encodings of QR Code, Data Matrix and Code 128 texts (plain or GS1) on the calling thread so
// far: each time a text is encoded, for a check, for its units or for a symbol.
int SymbolEncodingCount();

#endif
