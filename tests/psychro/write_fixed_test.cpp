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

namespace psychro {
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

}  // namespace
}  // namespace psychro
