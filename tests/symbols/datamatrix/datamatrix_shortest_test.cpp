// Data Matrix encodation in the fewest codewords against annex P's look-ahead.
#include <gtest/gtest.h>

#include "symbols/datamatrix/datamatrix.h"
