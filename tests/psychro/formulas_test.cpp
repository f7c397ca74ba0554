// The closed formulas at their reference points, in the printed precision of
// the window and, where the value is exact, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "psychro/calculation_pass.h"
#include "psychro/psychro_formulas.h"

namespace hygrovant::psychro {
namespace {

// One reference row: compute is a plain function pointer, so the lambda in each row must stay
// captureless. The result is compared as text, which lets nan and inf be expected like ordinary
// numbers.
struct FormulaCase {
    const char* name;
    double (*compute)();
    const char* expected;  // fixed-point text at the given decimals
    int decimals;
};

// GoogleTest finds this overload through the namespace of FormulaCase and prints the row's name in
// failure messages instead of its raw bytes.
void PrintTo(const FormulaCase& c, std::ostream* os) {
    *os << c.name;
}

class FormulaTest : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(FormulaTest, MatchesReferenceValue) {
    const FormulaCase& c = GetParam();
    EXPECT_EQ(FormatFixed(c.compute(), c.decimals), c.expected);
}

// Some rows pin what input outside the physical range yields: nan for a dew point at zero or
// negative vapour pressure, inf at -273.15, and a finite negative water content at zero pressure.
// A guard added to a formula would show up here. In the psychrometer rows the dry temperature
// picks the branch: with T = 2 and T' = -1 the drop is 5.62138 - 3.64366 = 1.97772 hPa over 3
// degrees, about 0.66 per degree.
const FormulaCase kFormulaCases[] = {
    {"Pt100_0", [] { return Pt100Resistance(0); }, "100.000000", 6},
    {"Pt100_100", [] { return Pt100Resistance(100); }, "138.505500", 6},
    {"Pt100_minus100", [] { return Pt100Resistance(-100); }, "60.255840", 6},
    {"Pt100_minus200", [] { return Pt100Resistance(-200); }, "18.520080", 6},
    {"Pt100_850", [] { return Pt100Resistance(850); }, "390.481125", 6},
    {"Svp_0", [] { return SaturationVapourPressure(0); }, "6.10700", 5},
    {"Svp_20", [] { return SaturationVapourPressure(20); }, "23.66264", 5},
    {"Svp_100", [] { return SaturationVapourPressure(100); }, "1058.36115", 5},
    {"Svp_minus1_ice", [] { return SaturationVapourPressure(-1); }, "5.62138", 5},
    {"Svp_minus10_ice", [] { return SaturationVapourPressure(-10); }, "2.58988", 5},
    {"Svp_minus265", [] { return SaturationVapourPressure(-265); }, "0.00000", 5},
    {"Psychrometer_water_branch_with_ice_E",
     [] { return PsychrometerVapourPressure(SaturationVapourPressure(-1), 2, -1, 1000); },
     "3.64366", 5},
    {"Psychrometer_ice_branch",
     [] { return PsychrometerVapourPressure(SaturationVapourPressure(-3), -1, -3, 1000); },
     "3.58989", 5},
    {"RelativeHumidity_half", [] { return RelativeHumidity(5, 10); }, "50.00000", 5},
    {"HumidityPerVolume_0", [] { return HumidityPerVolume(6.107, 0); }, "4.842851", 6},
    {"WaterContent_10_1000", [] { return WaterContent(10, 1000); }, "6.25358", 5},
    {"WaterContent_zero_pressure", [] { return WaterContent(3, 0); }, "-1652.51989", 5},
    {"DewPoint_1", [] { return DewPoint(1); }, "-22.37338", 5},
    {"DewPoint_10", [] { return DewPoint(10); }, "6.97774", 5},
    {"DewPoint_6_107", [] { return DewPoint(6.107); }, "0.02823", 5},
    {"DewPoint_0", [] { return DewPoint(0); }, "nan", 5},
    {"DewPoint_negative", [] { return DewPoint(-1); }, "nan", 5},
    {"DryAirDensity_0", [] { return DryAirDensity(0, 1013.25); }, "1.29251", 5},
    {"DryAirDensity_absolute_zero", [] { return DryAirDensity(-273.15, 1000); }, "inf", 5},
    {"HumidityPerVolume_absolute_zero", [] { return HumidityPerVolume(1, -273.15); }, "inf", 5},
};

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores; hence minus100 and 6_107.
INSTANTIATE_TEST_SUITE_P(ReferencePoints, FormulaTest, ::testing::ValuesIn(kFormulaCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FormulaExactness, ZeroTakesTheFirstBranchExactly) {
    EXPECT_EQ(Pt100Resistance(0), 100.0);
    EXPECT_EQ(SaturationVapourPressure(0), 6.107);
    // The table row for -265 would also accept a tiny positive value that prints as 0.00000; this
    // comparison does not.
    EXPECT_EQ(SaturationVapourPressure(-265), 0.0);
}

TEST(FormulaExactness, CoefficientsAreMantissaTimesPowerOfTen) {
    // 4.183 * 1e-12 rounds one ulp below the literal; the multiplication is
    // the defined form and must not be replaced by the literal.
    volatile double mantissa = 4.183;
    // The volatile reads make the multiplication happen at run time, so the constant is checked
    // against a real double product.
    volatile double scale = 1e-12;
    EXPECT_EQ(C, mantissa * scale);
    EXPECT_NE(C, 4.183e-12);
    volatile double a = 3.9083, sa = 1e-3, b = 5.775, sb = 1e-7;
    EXPECT_EQ(A, a * sa);
    EXPECT_EQ(B, b * sb);
}

// In exact decimals the result would be -41872446483. At this size neighbouring doubles lie 2^-17,
// about 0.0000076, apart, so the expected text is one step off and exposes a change in rounding
// that ordinary temperatures would hide.
TEST(FormulaExactness, ExtremeColdShowsTheCoefficientRounding) {
    EXPECT_EQ(FormatFixed(Pt100Resistance(-100000), 7), "-41872446482.9999924");
}

TEST(FormulaExactness, EqualTemperaturesLeaveSaturationPressureUnchanged) {
    // The values cover both sides of zero and zero itself. With T = T' the psychrometer term
    // vanishes, so exact equality is expected.
    for (double t : {-20.0, -0.5, 0.0, 12.5, 80.0}) {
        const double e = SaturationVapourPressure(t);
        EXPECT_EQ(PsychrometerVapourPressure(e, t, t, 1013.25), e) << t;
        EXPECT_EQ(RelativeHumidity(e, e), 100.0) << t;
    }
}

// The saturation pressure is 0 at -265 but infinite just below it, and falls back to a huge finite
// value by -280. Callers cannot rely on it rising with temperature across that point.
TEST(FormulaExactness, MagnusBlowsUpBelowMinus265) {
    EXPECT_GT(SaturationVapourPressure(-280), 1e178);
    EXPECT_LT(SaturationVapourPressure(-280), 2e178);
    EXPECT_TRUE(std::isinf(SaturationVapourPressure(-265.0000001)));
}

}  // namespace
}  // namespace hygrovant::psychro
