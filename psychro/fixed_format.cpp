#include "psychro/fixed_format.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace psychro {

#if defined(__SIZEOF_INT128__)

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t kPow10[18] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1000ULL,
                                      10000ULL,
                                      100000ULL,
                                      1000000ULL,
                                      10000000ULL,
                                      100000000ULL,
                                      1000000000ULL,
                                      10000000000ULL,
                                      100000000000ULL,
                                      1000000000000ULL,
                                      10000000000000ULL,
                                      100000000000000ULL,
                                      1000000000000000ULL,
                                      10000000000000000ULL,
                                      100000000000000000ULL};

// Decimal digits of q, most significant first, into `out`; returns the count.
std::size_t WriteDigits(char* out, u128 q) {
    char tmp[40];
    std::size_t n = 0;
    while (q > UINT64_MAX) {
        tmp[n++] = static_cast<char>('0' + static_cast<int>(q % 10));
        q /= 10;
    }
    auto small = static_cast<std::uint64_t>(q);
    do {
        tmp[n++] = static_cast<char>('0' + static_cast<int>(small % 10));
        small /= 10;
    } while (small != 0);
    for (std::size_t i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    return n;
}

}  // namespace

std::size_t WriteFixed(char* out, double value, int decimals) {
    if (decimals < 0 || decimals > 17) {
        const auto r =
            std::to_chars(out, out + 340, value, std::chars_format::fixed, decimals < 0 ? 0 : 17);
        return static_cast<std::size_t>(r.ptr - out);
    }
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((1ULL << 52) - 1);
    int exponent;  // value = mantissa * 2^exponent
    if (biasedExponent == 0) {
        exponent = -1074;
    } else {
        mantissa |= 1ULL << 52;
        exponent = biasedExponent - 1075;
    }

    // value * 10^decimals = mantissa * 10^decimals * 2^exponent, with the
    // first product below 2^53 * 10^17 < 2^110. Exact in 128 bits as long as
    // the binary shift stays inside them; otherwise take the general path.
    const u128 scaled = static_cast<u128>(mantissa) * kPow10[decimals];
    u128 q;
    if (exponent >= 0) {
        if (exponent > 127 - 110) {
            const auto r = std::to_chars(out, out + 340, value, std::chars_format::fixed, decimals);
            return static_cast<std::size_t>(r.ptr - out);
        }
        q = scaled << exponent;
    } else {
        const int shift = -exponent;
        if (shift >= 112) {
            // scaled < 2^110 is below half a unit of the last decimal.
            q = 0;
        } else {
            q = scaled >> shift;
            const u128 remainder = scaled & ((static_cast<u128>(1) << shift) - 1);
            const u128 half = static_cast<u128>(1) << (shift - 1);
            if (remainder > half || (remainder == half && (q & 1) != 0)) ++q;
        }
    }

    char digits[48];
    std::size_t n = WriteDigits(digits, q);
    std::size_t pos = 0;
    if (negative) out[pos++] = '-';
    const auto d = static_cast<std::size_t>(decimals);
    if (n <= d) {
        // At least one digit before the point: pad with zeros.
        out[pos++] = '0';
        if (d > 0) {
            out[pos++] = '.';
            for (std::size_t i = n; i < d; ++i) out[pos++] = '0';
            std::memcpy(out + pos, digits, n);
            pos += n;
        }
        return pos;
    }
    std::memcpy(out + pos, digits, n - d);
    pos += n - d;
    if (d > 0) {
        out[pos++] = '.';
        std::memcpy(out + pos, digits + (n - d), d);
        pos += d;
    }
    return pos;
}

#else

// Without a 128-bit integer type the general formatter does all the work.
std::size_t WriteFixed(char* out, double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 17) decimals = 17;
    const auto r = std::to_chars(out, out + 340, value, std::chars_format::fixed, decimals);
    return static_cast<std::size_t>(r.ptr - out);
}

#endif

}  // namespace psychro
