#include "psychro/fixed_format.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace hygrovant::psychro {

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

constexpr std::uint64_t kChunk = 100000000ULL;  // 10^8: eight digits per chunk

// The eight decimal digits of n < 10^8, leading zeros included, as ASCII
// bytes in memory order (most significant digit first). No loop and no
// division: the number is split into halves, quarters and single digits in
// parallel lanes of one 64-bit word, each split a multiply and a shift.
//   n / 10^4 and n % 10^4 into two 32-bit lanes (one constant division);
//   x / 100 = (x * 10486) >> 20 for every x <= 9999, into 16-bit lanes;
//   x / 10  = (x * 103) >> 10 for every x <= 99, into 8-bit lanes.
// No lane's product reaches the next lane (9999 * 10486 < 2^27,
// 99 * 103 < 2^14), so the lanes never disturb each other.
inline std::uint64_t EightDigits(std::uint32_t n) {
    const std::uint64_t upper = n / 10000;
    std::uint64_t v = upper | ((n - upper * 10000) << 32);
    const std::uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007F0000007FULL;
    v = hundreds | ((v - hundreds * 100) << 16);
    const std::uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000FULL;
    v = tens | ((v - tens * 10) << 8);
    return v | 0x3030303030303030ULL;
}

inline void WriteEightDigits(char* out, std::uint32_t n) {
    std::uint64_t v = EightDigits(n);
    // The lanes hold the first digit in the lowest byte; a big-endian
    // machine stores the word the other way round.
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    std::memcpy(out, &v, sizeof v);
}

// Places the digits[first, count) into `out` with the point before the last
// `decimals` digits; count - first > decimals. Copies whole 16-byte blocks
// (fixed-size copies are a few moves, variable ones a library call): `digits`
// must be readable 16 bytes past `count`, and `out` writable 16 bytes past
// the text, which the 340 bytes of room of every caller leave.
inline std::size_t Place(char* out, const char* digits, std::size_t first, std::size_t count,
                         std::size_t decimals) {
    const std::size_t integerDigits = count - decimals - first;
    if (integerDigits <= 16 && decimals <= 16) {
        std::memcpy(out, digits + first, 16);
        out[integerDigits] = '.';
        std::memcpy(out + integerDigits + 1, digits + (count - decimals), 16);
    } else {
        std::memcpy(out, digits + first, integerDigits);
        out[integerDigits] = '.';
        std::memcpy(out + integerDigits + 1, digits + (count - decimals), decimals);
    }
    // Without decimals there is no point: the text ends before it.
    return integerDigits + (decimals > 0 ? decimals + 1 : 0);
}

// Number of decimal digits of x (0 for x = 0), for x < 10^17: the bit width
// times log10(2) (1233 / 4096) is the digit count or one less, and one
// comparison with a power of ten tells which.
inline std::size_t DigitCount(std::uint64_t x) {
    const auto guess = static_cast<std::size_t>(std::bit_width(x | 1) * 1233) >> 12;
    return guess + (x >= kPow10[guess] ? 1 : 0);
}

// Any finite value at 0..17 decimals: the exact product in 128 bits, cut
// into as many chunks of eight digits as it needs.
[[gnu::noinline]] std::size_t WriteFixedAnySize(char* out, double value, int decimals) {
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
            // The bits shifted out, moved to the top: above 2^127 is more
            // than half a unit, exactly 2^127 a tie that goes to the even
            // neighbour. Their lowest bit is always clear (shift <= 111), so
            // adding the parity of q folds both tests into one comparison.
            const u128 dropped = scaled << (128 - shift);
            constexpr u128 kHalf = static_cast<u128>(1) << 127;
            q += (dropped + (q & 1)) > kHalf ? 1 : 0;
        }
    }

    out[0] = '-';
    char* body = out + (negative ? 1 : 0);
    const auto d = static_cast<std::size_t>(decimals);

    // The common case, every result of the calculation at its usual size:
    // q below 10^16 and at most 15 decimals, so two chunks hold all digits
    // and at least one zero in front of the point.
    if (q < static_cast<u128>(kChunk) * kChunk && d < 16) {
        const auto small = static_cast<std::uint64_t>(q);
        const std::uint64_t upper = EightDigits(static_cast<std::uint32_t>(small / kChunk));
        const std::uint64_t lower = EightDigits(static_cast<std::uint32_t>(small % kChunk));
        // Leading zeros are dropped, but never the digit just before the point.
        const std::size_t significant = DigitCount(small);
        const std::size_t integerDigits = significant > d ? significant - d : 1;
        const std::size_t length = integerDigits + (d > 0 ? d + 1 : 0);
        if (std::endian::native == std::endian::little && length <= 16) {
            // The sixteen digits as one 128-bit number, digit k in byte k:
            // the text is cut out and put together with shifts and stored
            // once. (Storing the digits and reading them back at an offset
            // would stall on every call: the processor cannot forward two
            // 8-byte stores into one 16-byte load.)
            const u128 digits = (static_cast<u128>(lower) << 64) | upper;
            u128 text = (digits << (8 * d)) >> (8 * (16 - integerDigits));
            if (d > 0) {
                text |= static_cast<u128>('.') << (8 * integerDigits);
                text |= (digits >> (8 * (16 - d))) << (8 * (integerDigits + 1));
            }
            std::memcpy(body, &text, sizeof text);
            return static_cast<std::size_t>(body - out) + length;
        }
        char digits[32];
        WriteEightDigits(digits, static_cast<std::uint32_t>(small / kChunk));
        WriteEightDigits(digits + 8, static_cast<std::uint32_t>(small % kChunk));
        return static_cast<std::size_t>(body - out) +
               Place(body, digits, 16 - d - integerDigits, 16, d);
    }

    // Otherwise as many chunks as q or the decimals need: q < 2^128 has at
    // most 39 digits, so five chunks always suffice.
    char digits[56];
    std::uint32_t chunks[5];
    std::size_t count = 0;
    do {
        chunks[count++] = static_cast<std::uint32_t>(q % kChunk);
        q /= kChunk;
    } while (q != 0);
    while (count * 8 < d + 1) chunks[count++] = 0;
    for (std::size_t i = 0; i < count; ++i) WriteEightDigits(digits + 8 * i, chunks[count - 1 - i]);
    std::size_t first = 0;
    while (first + d + 1 < count * 8 && digits[first] == '0') ++first;
    return static_cast<std::size_t>(body - out) + Place(body, digits, first, count * 8, d);
}

// The common case at D decimals, D known when compiling so that every
// shift by a multiple of it is a constant: normal values from 2^-11 up
// (the binary point falls inside the low word of the product) whose text
// has at most 16 digits. Everything else goes to WriteFixedAnySize.
template <int D>
std::size_t WriteFixedAt(char* out, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    // value = mantissa * 2^-shift
    const int shift = 1075 - biasedExponent;
    if (shift < 1 || shift > 63 || biasedExponent == 0) return WriteFixedAnySize(out, value, D);
    const std::uint64_t mantissa = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
    const u128 scaled = static_cast<u128>(mantissa) * kPow10[D];
    const auto low = static_cast<std::uint64_t>(scaled);
    const auto high = static_cast<std::uint64_t>(scaled >> 64);
    // q = scaled >> shift must fit in 63 bits, so that rounding up cannot
    // wrap around.
    if ((high >> (shift - 1)) != 0) return WriteFixedAnySize(out, value, D);
    std::uint64_t q = (low >> shift) | (high << (64 - shift));
    // The bits shifted out, moved to the top of a word: above 2^63 is more
    // than half a unit, exactly 2^63 a tie that goes to the even neighbour.
    // Their lowest bit is always clear, so adding the parity of q folds both
    // tests into one comparison.
    const std::uint64_t dropped = low << (64 - shift);
    q += (dropped + (q & 1)) > (1ULL << 63) ? 1 : 0;
    if (q >= kChunk * kChunk) return WriteFixedAnySize(out, value, D);

    out[0] = '-';
    char* const body = out + (bits >> 63);
    const std::size_t sign = static_cast<std::size_t>(body - out);
    constexpr auto d = static_cast<std::size_t>(D);
    // Leading zeros are dropped, but never the digit just before the point.
    const std::size_t significant = DigitCount(q);
    const std::size_t integerDigits = significant > d ? significant - d : 1;
    const std::size_t length = integerDigits + (d > 0 ? d + 1 : 0);
    if constexpr (std::endian::native == std::endian::little && d < 8) {
        if (q < kChunk && length <= 8) {
            // Eight digits at most, digit k in byte k of one word; the text
            // is cut out and put together with shifts and stored at once.
            const std::uint64_t digits = EightDigits(static_cast<std::uint32_t>(q));
            std::uint64_t text = (digits << (8 * d)) >> (8 * (8 - integerDigits));
            if constexpr (d > 0) {
                constexpr int kFractionShift = 8 * (8 - static_cast<int>(d));
                const std::uint64_t pointAndFraction = '.' | ((digits >> kFractionShift) << 8);
                text |= pointAndFraction << (8 * integerDigits);
            }
            std::memcpy(body, &text, sizeof text);
            return sign + length;
        }
    }
    if constexpr (std::endian::native == std::endian::little && d < 16) {
        if (length <= 16) {
            // The same with sixteen digits in a 128-bit number. (Storing the
            // digits and reading them back at an offset would stall on every
            // call: two 8-byte stores cannot be forwarded into one 16-byte
            // load.)
            const u128 digits =
                (static_cast<u128>(EightDigits(static_cast<std::uint32_t>(q % kChunk))) << 64) |
                EightDigits(static_cast<std::uint32_t>(q / kChunk));
            u128 text = (digits << (8 * d)) >> (8 * (16 - integerDigits));
            if constexpr (d > 0) {
                constexpr int kFractionShift = 8 * (16 - static_cast<int>(d));
                const u128 pointAndFraction = '.' | ((digits >> kFractionShift) << 8);
                text |= pointAndFraction << (8 * integerDigits);
            }
            std::memcpy(body, &text, sizeof text);
            return sign + length;
        }
    }
    return WriteFixedAnySize(out, value, D);
}

}  // namespace

std::size_t WriteFixed(char* out, double value, int decimals) {
    switch (decimals) {
        case 0: return WriteFixedAt<0>(out, value);
        case 1: return WriteFixedAt<1>(out, value);
        case 2: return WriteFixedAt<2>(out, value);
        case 3: return WriteFixedAt<3>(out, value);
        case 4: return WriteFixedAt<4>(out, value);
        case 5: return WriteFixedAt<5>(out, value);
        case 6: return WriteFixedAt<6>(out, value);
        case 7: return WriteFixedAt<7>(out, value);
        case 8: return WriteFixedAt<8>(out, value);
        case 9: return WriteFixedAt<9>(out, value);
        case 10: return WriteFixedAt<10>(out, value);
        case 11: return WriteFixedAt<11>(out, value);
        case 12: return WriteFixedAt<12>(out, value);
        case 13: return WriteFixedAt<13>(out, value);
        case 14: return WriteFixedAt<14>(out, value);
        case 15: return WriteFixedAt<15>(out, value);
        default: {
            if (decimals >= 16 && decimals <= 17) return WriteFixedAnySize(out, value, decimals);
            const auto r = std::to_chars(out, out + 340, value, std::chars_format::fixed,
                                         decimals < 0 ? 0 : 17);
            return static_cast<std::size_t>(r.ptr - out);
        }
    }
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

}  // namespace hygrovant::psychro
