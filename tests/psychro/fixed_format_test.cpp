// AppendFixed against std::to_chars, the exact reference for "%1.*f" in the C
// locale, over the values where its short-cut rounding could go wrong.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "psychro/calculation_pass.h"

namespace hygrovant::psychro {
namespace {

std::string Reference(double value, int decimals) {
    char buffer[400];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, r.ptr);
}

struct FixedCase {
    const char* name;
    double value;
    int decimals;
};

void PrintTo(const FixedCase& c, std::ostream* os) {
    *os << c.name;
}

class FixedFormatTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedFormatTest, MatchesTheExactReference) {
    const FixedCase& c = GetParam();
    for (const double v : {c.value, -c.value}) {
        // A text already in the buffer stays in front of the appended one.
        std::string out = "x";
        AppendFixed(out, v, c.decimals);
        std::string expected = "x";
        expected += Reference(v, c.decimals);
        EXPECT_EQ(out, expected) << v;
    }
}

const FixedCase kFixedCases[] = {
    {"ExactTieRoundsDownToEven", 0.015625, 5},  // 1/64 = 0.015625 -> 0.01562
    {"ExactTieRoundsUpToEven", 0.046875, 5},    // 3/64 -> 0.04688
    {"TieAtSevenDecimals", 0.0000000625, 7},    // not a binary tie: nearest double decides
    {"ExactHalfAtZeroDecimals", 2.5, 0},
    {"ExactHalfOddAtZeroDecimals", 3.5, 0},
    {"JustBelowHalfUlp", 0.000005, 5},
    {"NearlyHalf", 1.0000049999999999, 5},
    {"Zero", 0.0, 5},
    {"TinyRoundsToZero", 1e-300, 7},
    {"Subnormal", 4e-320, 5},
    {"QuarterBoundary", 0.0000025, 5},
    {"LargestFastPathFive", 45035996273.70495, 5},
    {"JustAboveFastPathFive", 45035996273.70497, 5},
    {"LargeSevenDecimals", 450359962.7370495, 7},
    {"HugeFallsBack", 1.3e178, 5},
    {"LargestFinite", 1.7976931348623157e308, 7},
    {"DefaultPressure", 1013.246, 5},
    {"Resistance", 138.5055, 7},
    {"NineDecimals", 0.1234567895, 9},
    {"ManyDecimalsFallBack", 0.1, 17},
};

INSTANTIATE_TEST_SUITE_P(Values, FixedFormatTest, ::testing::ValuesIn(kFixedCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Random doubles of every magnitude the calculation produces, plus values
// built to sit exactly on or one ulp beside a rounding boundary.
TEST(FixedFormat, AgreesWithReferenceOnRandomAndBoundaryValues) {
    std::mt19937_64 rng(20241222);
    std::uniform_real_distribution<double> exponent(-12, 16);
    std::uniform_real_distribution<double> mantissa(1, 10);
    int mismatches = 0;
    for (int i = 0; i < 300000 && mismatches < 10; ++i) {
        const int decimals = (i % 2) ? 5 : 7;
        double v = mantissa(rng) * std::pow(10.0, std::floor(exponent(rng)));
        if (i % 3 == 0) {
            // A boundary k + 0.5 at the chosen decimals, and its neighbours.
            const double unit = std::pow(10.0, -decimals);
            const double k = std::floor(v / unit);
            v = (k + 0.5) * unit;
            v = (i % 9 == 0) ? std::nextafter(v, 0.0) : (i % 9 == 3) ? std::nextafter(v, 1e300) : v;
        }
        if (i & 4) v = -v;
        std::string out;
        AppendFixed(out, v, decimals);
        const std::string expected = Reference(v, decimals);
        if (out != expected) {
            ++mismatches;
            ADD_FAILURE() << "value " << v << " decimals " << decimals << ": " << out
                          << " != " << expected;
        }
    }
}

TEST(FixedFormat, AgreesWithReferenceOnEveryDyadicTie) {
    // Multiples of 1/64 are the exact ties at five decimals: (2m+1)/64 ends
    // in a 5 at the sixth decimal.
    for (int m = 0; m < 20000; ++m) {
        const double v = (2.0 * m + 1) / 64.0;
        std::string out;
        AppendFixed(out, v, 5);
        ASSERT_EQ(out, Reference(v, 5)) << v;
    }
}

TEST(ResultValues, DewPointIsConvertedAndTheRestKept) {
    PsychroInputs in;
    in.dryTemperature = 86;
    in.wetTemperature = 68;
    in.pressure = 1013.25;
    in.unit = TemperatureUnit::Fahrenheit;
    const PsychroResults r = ComputePsychroResults(in);
    const ResultValues v = ResultValuesInFieldOrder(r, TemperatureUnit::Fahrenheit);
    const ResultTexts texts = FormatPsychroResults(r, TemperatureUnit::Fahrenheit);
    for (int i = 0; i < kResultCount; ++i) {
        EXPECT_EQ(FormatFixed(v[i], kResultFields[i].decimals), texts[i].text) << i;
    }
    EXPECT_EQ(v[0], r.dryResistance);
    EXPECT_EQ(v[10], DewPointInUnit(r.dewPoint, TemperatureUnit::Fahrenheit));
    EXPECT_EQ(DewPointInUnit(10, TemperatureUnit::Kelvin), 283.15);
    EXPECT_EQ(DewPointInUnit(10, TemperatureUnit::Celsius), 10);
    EXPECT_EQ(DewPointInUnit(10, static_cast<TemperatureUnit>(7)), 10);
}

}  // namespace
}  // namespace hygrovant::psychro
