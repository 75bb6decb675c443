// Reed-Solomon error correction over GF(256), for the 2D symbologies: the field of a polynomial
// (QR Code's 0x11D, Data Matrix's 0x12D), a generator by its first root, the remainder.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_SYMBOLS_REED_SOLOMON_H
#define LINORA_SYMBOLS_REED_SOLOMON_H

#include <cstdint>
#include <cstring>

// The powers of alpha (twice over, so that a sum of two logarithms needs no reduction) and their
// logarithms in GF(256) with the field polynomial polynomial.
struct Gf256 {
    uint8_t exp[512];
    uint8_t log[256];
};

constexpr Gf256 MakeGf256(int polynomial)
{
    Gf256 f{};
    int x = 1;
    for (int k = 0; k < 255; ++k) {
        f.exp[k] = f.exp[k + 255] = static_cast<uint8_t>(x);
        f.log[x] = static_cast<uint8_t>(k);
        x = x << 1 ^ (x & 0x80 ? polynomial : 0);
    }
    return f;
}

// The most error correction codewords of a block: Data Matrix's 68.
constexpr int RsMostCount = 68;

// The logarithms of the generator (x - alpha^first)...(x - alpha^(first + count - 1)), its
// coefficients from x^(count - 1) down, the leading 1 left out; none of them is 0.
constexpr void RsGenerator(const Gf256& f, int count, int first, uint8_t* logs)
{
    uint8_t generator[RsMostCount] = {};
    generator[count - 1] = 1;
    for (int root = first; root < first + count; ++root) {
        for (int k = 0; k < count; ++k) {
            const uint8_t product = generator[k] == 0 ? 0 : f.exp[f.log[generator[k]] + root];
            generator[k] = static_cast<uint8_t>(product ^ (k + 1 < count ? generator[k + 1] : 0));
        }
    }
    for (int k = 0; k < count; ++k) {
        logs[k] = f.log[generator[k]];
    }
}

// The remainder of data x^count divided by the generator of logs: the count error correction
// codewords of n data codewords.
inline void RsRemainder(const Gf256& f, const uint8_t* data, int n, int count, const uint8_t* logs,
                        uint8_t* ecc)
{
    std::memset(ecc, 0, static_cast<size_t>(count));
    for (int i = 0; i < n; ++i) {
        const uint8_t factor = data[i] ^ ecc[0];
        if (factor == 0) {
            std::memmove(ecc, ecc + 1, static_cast<size_t>(count - 1));
            ecc[count - 1] = 0;
            continue;
        }
        const uint8_t* times = f.exp + f.log[factor]; // times[log g] is g times factor
        for (int k = 0; k + 1 < count; ++k) {         // shifted along and the generator times factor added
            ecc[k] = ecc[k + 1] ^ times[logs[k]];
        }
        ecc[count - 1] = times[logs[count - 1]];
    }
}

// The products of a generator's coefficients by every factor, a row a factor in whole words:
// looked up once a data codeword where the blocks' data codewords are many enough to repay them.
constexpr int RsRowLength = (RsMostCount + 7) / 8 * 8;

struct RsProducts {
    uint8_t row[256][RsRowLength];
};

// Adds Words words of from to to, a word at a time.
template <int Words> inline void RsAddWords(uint8_t* to, const uint8_t* from)
{
    if constexpr (Words > 0) {
        uint64_t a, b;
        std::memcpy(&a, to, 8);
        std::memcpy(&b, from, 8);
        a ^= b;
        std::memcpy(to, &a, 8);
        RsAddWords<Words - 1>(to + 8, from + 8);
    }
}

// The rows of the factors other than powers of two, their first Words words: a product by a sum of
// factors is the sum of their products, so each is the row of its highest power of two and the row
// of the rest added.
template <int Words> inline void RsSumRows(RsProducts* products)
{
    for (int power = 2; power < 256; power <<= 1) {
        const uint8_t* high = products->row[power];
        for (int rest = 1; rest < power; ++rest) {
            uint8_t* row = products->row[power + rest];
            std::memcpy(row, high, 8 * Words);
            RsAddWords<Words>(row, products->row[rest]);
        }
    }
}

// The products of the generator of logs (count coefficients) by every factor, the first
// (count + 7) / 8 words of each row: the powers of two's from the coefficients, the others summed.
inline void RsProductsOf(const Gf256& f, int count, const uint8_t* logs, RsProducts* products)
{
    std::memset(products->row[0], 0, RsRowLength);
    for (int power = 1; power < 256; power <<= 1) {
        uint8_t* row = products->row[power];
        std::memset(row, 0, RsRowLength);
        const uint8_t* times = f.exp + f.log[power];
        for (int k = 0; k < count; ++k) {
            row[k] = times[logs[k]];
        }
    }
    using Sums = void (*)(RsProducts*);
    constexpr Sums ByWords[9] = {RsSumRows<1>, RsSumRows<2>, RsSumRows<3>, RsSumRows<4>, RsSumRows<5>,
                                 RsSumRows<6>, RsSumRows<7>, RsSumRows<8>, RsSumRows<9>};
    ByWords[(count + 7) / 8 - 1](products);
}

// The most data codewords of a block RsRemainderOfProducts divides: a block of GF(256) has at most
// 255 codewords.
constexpr int RsMostBlock = 255;

// What RsRemainder gives, by the products and the first Words words of their rows: the remainder
// slides along a window of the block, and each data codeword adds its factor's row to it.
template <int Words>
inline void RsRemainderByWords(const RsProducts& products, const uint8_t* data, int n, int count, uint8_t* ecc)
{
    uint8_t window[RsMostBlock + RsRowLength + 8] = {};
    for (int i = 0; i < n; ++i) {
        const uint8_t* row = products.row[data[i] ^ window[i]];
        window[i + count] = 0; // the place the remainder moves into
        RsAddWords<Words>(window + i + 1, row);
    }
    std::memcpy(ecc, window + n, static_cast<size_t>(count));
}

// The same for any count, the words of its rows known to the compiler.
inline void RsRemainderOfProducts(const RsProducts& products, const uint8_t* data, int n, int count,
                                  uint8_t* ecc)
{
    static_assert(RsRowLength == 72, "nine words a row at most");
    using Remainder = void (*)(const RsProducts&, const uint8_t*, int, int, uint8_t*);
    constexpr Remainder ByWords[9] = {RsRemainderByWords<1>, RsRemainderByWords<2>, RsRemainderByWords<3>,
                                      RsRemainderByWords<4>, RsRemainderByWords<5>, RsRemainderByWords<6>,
                                      RsRemainderByWords<7>, RsRemainderByWords<8>, RsRemainderByWords<9>};
    ByWords[(count + 7) / 8 - 1](products, data, n, count, ecc);
}

#endif
