// Reed-Solomon error correction over GF(256), for the 2D symbologies: the field of a polynomial
// (QR Code's 0x11D, Data Matrix's 0x12D), a generator by its first root, the remainder.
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
inline void RsGenerator(const Gf256& f, int count, int first, uint8_t* logs)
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
        for (int k = 0; k + 1 < count; ++k) { // shifted along and the generator times factor added
            ecc[k] = ecc[k + 1] ^ times[logs[k]];
        }
        ecc[count - 1] = times[logs[count - 1]];
    }
}

#endif
