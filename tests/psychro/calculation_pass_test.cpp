// Whole calculation passes from three texts and a unit to the eleven texts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "psychro/calculation_pass.h"

namespace hygrovant::psychro {
namespace {

using Texts = std::array<const char*, kResultCount>;

// The inputs stay texts, just as typed, so each row covers parsing and formatting along with the
// calculation.
struct PassCase {
    const char* name;
    const char* dry;
    const char* wet;
    const char* pressure;
    TemperatureUnit unit;
    Texts expected;  // fields 103..113
};

// GoogleTest finds this function by argument-dependent lookup. Without it, a failing row would be
// printed as a dump of its bytes.
void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}

class PassTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassTest, GivesTheElevenTexts) {
    const PassCase& c = GetParam();
    const ResultTexts got = RunCalculationPass(c.dry, c.wet, c.pressure, c.unit);
    for (int i = 0; i < kResultCount; ++i) {
        // Position and field id are tied together: index 0 is field 103 and index 10 is field 113.
        // The expected texts must keep this order.
        EXPECT_EQ(got[i].fieldId, 103 + i);
        EXPECT_EQ(got[i].text, c.expected[i]) << "field " << 103 + i;
    }
}

// The three SameAir rows describe one state: 30 °C is 86 °F and 303.15 K. Only the last field
// follows the unit, as 14.76679 * 1.8 + 32 = 58.58022 and 14.76679 + 273.15 = 287.91679. The two
// Defaults rows differ throughout because the same numbers are read in another unit. The value 7
// is no declared unit and must give the Celsius results.
const PassCase kPassCases[] = {
    {"DefaultsCelsius",
     "100.0",
     "60.0",
     "1013.246",
     TemperatureUnit::Celsius,
     {"138.5055000", "123.2419000", "176.16765", "1058.36115", "204.76308", "0.94613", "16.64533",
      "614.36269", "102.26267", "115.91559", "57.26529"}},
    {"DefaultsFahrenheit",
     "100.0",
     "60.0",
     "1013.246",
     TemperatureUnit::Fahrenheit,
     {"114.6822704", "106.0656037", "2.71588", "66.76125", "17.84267", "1.13546", "4.06805",
      "46.50925", "1.89202", "1.67157", "12.98837"}},
    {"SameAirCelsius",
     "30",
     "20",
     "1013.25",
     TemperatureUnit::Celsius,
     {"111.6729250", "107.7935000", "16.82138", "43.14044", "23.66264", "1.16460", "38.99214",
      "30.82488", "12.01928", "10.40782", "14.76679"}},
    {"SameAirFahrenheit",
     "86",
     "68",
     "1013.25",
     TemperatureUnit::Fahrenheit,
     {"111.6729250", "107.7935000", "16.82138", "43.14044", "23.66264", "1.16460", "38.99214",
      "30.82488", "12.01928", "10.40782", "58.58022"}},
    {"SameAirKelvin",
     "303.15",
     "293.15",
     "1013.25",
     TemperatureUnit::Kelvin,
     {"111.6729250", "107.7935000", "16.82138", "43.14044", "23.66264", "1.16460", "38.99214",
      "30.82488", "12.01928", "10.40782", "287.91679"}},
    {"AllEmpty",
     "",
     "",
     "",
     TemperatureUnit::Celsius,
     {"100.0000000", "100.0000000", "6.10700", "6.10700", "6.10700", "0.00000", "100.00000",
      "4.84285", "4.84285", "-1652.51989", "0.02823"}},
    {"CommaInputsFullStopOutput",
     "30,0",
     "20,0",
     "1013,25",
     TemperatureUnit::Celsius,
     {"111.6729250", "107.7935000", "16.82138", "43.14044", "23.66264", "1.16460", "38.99214",
      "30.82488", "12.01928", "10.40782", "14.76679"}},
    {"UnknownUnitActsAsCelsius",
     "30",
     "20",
     "1013.25",
     static_cast<TemperatureUnit>(7),
     {"111.6729250", "107.7935000", "16.82138", "43.14044", "23.66264", "1.16460", "38.99214",
      "30.82488", "12.01928", "10.40782", "14.76679"}},
};

INSTANTIATE_TEST_SUITE_P(SpecimenInputs, PassTest, ::testing::ValuesIn(kPassCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Read as kelvins, 100 and 60 lie far below freezing. Fields 106 and 107 round to zero at five
// decimals, and with a negative vapour pressure in field 105 there is no dew point, so field 113
// shows "nan".
TEST(PassEdgeCases, DefaultsInKelvinGiveNegativeVapourPressureAndNanDewPoint) {
    const auto r = RunCalculationPass("100.0", "60.0", "1013.246", TemperatureUnit::Kelvin);
    EXPECT_EQ(r[2].text, "-23.58837");
    EXPECT_EQ(r[3].text, "0.00000");
    EXPECT_EQ(r[4].text, "0.00000");
    EXPECT_EQ(r[10].text, "nan");
}

// 212 °F and 373.15 K are both 100 °C. They must give the same seven decimals as the Celsius row,
// so the conversion may leave no visible rounding error.
TEST(PassEdgeCases, ResistanceDoesNotDependOnTheUnitShown) {
    EXPECT_EQ(RunCalculationPass("212", "0", "0", TemperatureUnit::Fahrenheit)[0].text,
              "138.5055000");
    EXPECT_EQ(RunCalculationPass("373.15", "0", "0", TemperatureUnit::Kelvin)[0].text,
              "138.5055000");
}

// The square of 1.3e154 is about 1.7e308, just inside the range of a double, so the resistance
// stays finite.
TEST(PassEdgeCases, HugeResultsGiveLongUncutTexts) {
    struct Row {
        const char* dry;
        const char* wet;
        const char* pressure;
        int field;
    };
    // A resistance near -1e304 and vapour pressures of +-6.6e304.
    for (const Row& row : {Row{"1.3e154", "0", "0", 103}, Row{"1", "0", "1e308", 105},
                           Row{"1", "0", "-1e308", 105}}) {
        const auto r = RunCalculationPass(row.dry, row.wet, row.pressure, TemperatureUnit::Celsius);
        const std::string& text = r[row.field - 103].text;
        EXPECT_GE(text.size(), 300u) << text;
        EXPECT_LE(text.size(), 318u) << text;
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
        // Fields 103 and 104 are written with seven decimals, the others with five.
        const int decimals = row.field <= 104 ? 7 : 5;
        // Guards the index in the next check: the sizes are unsigned, and a shorter text would
        // wrap round to a huge position.
        ASSERT_GT(text.size(), static_cast<std::size_t>(decimals));
        EXPECT_EQ(text[text.size() - decimals - 1], '.') << text;
        // The digits are the exact decimal expansion of the double.
        const PsychroInputs in{ParseInputNumber(row.dry), ParseInputNumber(row.wet),
                               ParseInputNumber(row.pressure), TemperatureUnit::Celsius};
        const auto values = ComputePsychroResults(in);
        const double v = row.field == 103 ? values.dryResistance : values.vapourPressure;
        // Parsing the text must return the very double that was formatted, so no digit may have
        // been lost or cut off on the way.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v);
    }
}

TEST(PassEdgeCases, WaterContentInfiniteWherePressureEqualsScaledVapour) {
    // Equal temperatures give e = E; choose p = E * 0.377 exactly.
    PsychroInputs in;
    in.dryTemperature = in.wetTemperature = 20;
    const double e = ComputePsychroResults(in).vapourPressure;
    // The pressure is built from the computed vapour pressure and not from a literal. Its
    // difference from the scaled vapour pressure is then exactly zero, where a rounded literal
    // would leave a huge but finite water content.
    in.pressure = e * 0.377;
    const auto r = ComputePsychroResults(in);
    // With equal temperatures the pressure has no influence on the vapour pressure, so changing it
    // after the first calculation leaves e valid.
    EXPECT_EQ(r.vapourPressure, e);
    EXPECT_TRUE(std::isinf(r.waterContent));
}

// C libraries differ in whether they print the sign of a NaN, so it is dropped here, while
// infinity keeps its sign. A small negative number keeps its minus even when its digits round to
// zero.
TEST(PassEdgeCases, NonFiniteSpellingsAreUniform) {
    EXPECT_EQ(FormatFixed(std::nan(""), 5), "nan");
    EXPECT_EQ(FormatFixed(-std::nan(""), 5), "nan");
    EXPECT_EQ(FormatFixed(HUGE_VAL, 7), "inf");
    EXPECT_EQ(FormatFixed(-HUGE_VAL, 7), "-inf");
    EXPECT_EQ(FormatFixed(-0.000001, 5), "-0.00000");
    EXPECT_EQ(FormatFixed(0.0000049, 5), "0.00000");
    EXPECT_EQ(FormatFixed(0.000005, 5), "0.00001");
}

}  // namespace
}  // namespace hygrovant::psychro
