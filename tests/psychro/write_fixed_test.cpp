// The 128-bit fixed-point writer against the C library's "%.*f" in the C
// locale, over the whole double range and every supported decimal count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "psychro/fixed_format.h"

namespace hygrovant::psychro {
namespace {

std::string Fast(double v, int decimals) {
    char buf[340];
    return std::string(buf, WriteFixed(buf, v, decimals));
}

std::string Printf(double v, int decimals) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

TEST(WriteFixed, ExactTiesRoundHalfToEven) {
    EXPECT_EQ(Fast(0.015625, 5), "0.01562");
    EXPECT_EQ(Fast(0.046875, 5), "0.04688");
    EXPECT_EQ(Fast(2.5, 0), "2");
    EXPECT_EQ(Fast(3.5, 0), "4");
    EXPECT_EQ(Fast(-0.5, 0), "-0");
}

TEST(WriteFixed, SignsZerosPaddingAndTheGeneralPath) {
    EXPECT_EQ(Fast(0.0, 5), "0.00000");
    EXPECT_EQ(Fast(-0.0, 5), "-0.00000");
    EXPECT_EQ(Fast(-0.000001, 5), "-0.00000");
    EXPECT_EQ(Fast(5e-324, 7), "0.0000000");
    EXPECT_EQ(Fast(0.00042, 5), "0.00042");
    EXPECT_EQ(Fast(123.0, 0), "123");
    // Beyond 2^70 the writer hands over to the general formatter.
    for (double v : {1e21, 1.5e22, -3e100, 1.7976931348623157e308}) {
        EXPECT_EQ(Fast(v, 7), Printf(v, 7)) << v;
    }
    EXPECT_EQ(Fast(1.25, 40), Printf(1.25, 17)) << "decimal counts are clamped to 17";
}

TEST(WriteFixed, AgreesWithPrintfOnRandomValues) {
    std::mt19937_64 rng(20261222);
    std::uniform_real_distribution<double> exponent(-30, 40);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 100000; ++i) {
        double v;
        if (i % 3 == 0) {
            // Arbitrary bit patterns: subnormals, huge values, all signs.
            const std::uint64_t bits = rng();
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v)) continue;
        } else {
            v = unit(rng) * std::pow(10.0, exponent(rng));
        }
        for (int decimals : {0, 5, 7, 17}) {
            ASSERT_EQ(Fast(v, decimals), Printf(v, decimals)) << v << " decimals " << decimals;
        }
    }
}

// The digits are written in chunks of eight and the leading zeros dropped by
// a digit count, so the places where a count or a chunk changes are the
// places to look: every power of ten and its neighbours on both sides, and
// the values just below and above 10^16 / 10^decimals, where the two-chunk
// path hands over to the longer one, at every decimal count.
TEST(WriteFixed, AgreesWithPrintfWhereTheDigitCountChanges) {
    for (int decimals = 0; decimals <= 17; ++decimals) {
        for (int power = -20; power <= 24; ++power) {
            const double exact = std::pow(10.0, power);
            for (double v : {exact, std::nextafter(exact, 0.0), std::nextafter(exact, 1e300),
                             exact * 0.5, exact * 9.99999999}) {
                for (double signedValue : {v, -v}) {
                    ASSERT_EQ(Fast(signedValue, decimals), Printf(signedValue, decimals))
                        << signedValue << " decimals " << decimals;
                }
            }
        }
        const double handover = 1e16 / std::pow(10.0, decimals);
        double v = handover;
        for (int step = 0; step < 40; ++step) v = std::nextafter(v, 0.0);
        for (int step = 0; step < 80; ++step, v = std::nextafter(v, 1e300)) {
            ASSERT_EQ(Fast(v, decimals), Printf(v, decimals)) << v << " decimals " << decimals;
        }
    }
}

// Every decimal count on values of the size the calculation produces (the
// random test above takes only the counts the program uses).
TEST(WriteFixed, AgreesWithPrintfAtEveryDecimalCount) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> exponent(-8, 12);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 20000; ++i) {
        const double v = unit(rng) * std::pow(10.0, exponent(rng));
        for (int decimals = 0; decimals <= 17; ++decimals) {
            ASSERT_EQ(Fast(v, decimals), Printf(v, decimals)) << v << " decimals " << decimals;
        }
    }
}

}  // namespace
}  // namespace hygrovant::psychro
