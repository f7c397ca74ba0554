// The plausibility rules: which rules a reading breaks and which fields each
// marks, for readings typed as a user types them; and that the checked pass
// gives exactly the texts of the plain calculation pass.
#include "psychro/plausibility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hygrovant::psychro {

namespace {

using psychro::PlausibilityRule;
using psychro::TemperatureUnit;

// Feeds readings as typed texts to the checked calculation pass and compares its report with the
// rules and fields expected for each. One parameterised test walks the table: it joins the names
// of the broken rules into a string, collects the fields that some rule marks, then runs the plain
// pass on the same texts and requires equal field ids and texts. Two further tests cover what the
// table does not show: that rule names are distinct, and which rule put a mark on a field.
struct PlausibilityCase {
    const char* name;
    const char* dry;
    const char* wet;
    const char* pressure;
    TemperatureUnit unit;
    const char* rules;        // rule names as the flags column has them
    std::vector<int> marked;  // every field any rule marks
};

void PrintTo(const PlausibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class Plausibility : public ::testing::TestWithParam<PlausibilityCase> {};

TEST_P(Plausibility, FiresTheseRulesAndMarksTheseFields) {
    const PlausibilityCase& c = GetParam();
    const psychro::CheckedPass pass =
        psychro::RunCheckedCalculationPass(c.dry, c.wet, c.pressure, c.unit);
    std::string rules;
    psychro::AppendRuleNames(rules, pass.report);
    // The whole string is compared, so the order of the rules and the single spaces between them
    // count, and a reading that breaks no rule must leave it empty.
    EXPECT_EQ(rules, c.rules);
    std::vector<int> marked;
    // Goes up through the field numbers, so the lists in the table have to be in ascending order
    // to compare equal.
    for (int field = psychro::kFirstCheckedField; field <= psychro::kLastCheckedField; ++field)
        if (pass.report.Marks(field)) marked.push_back(field);
    EXPECT_EQ(marked, c.marked);
    // Any() has to agree with the marks: a rule that fired without marking a field would be caught
    // here.
    EXPECT_EQ(pass.report.Any(), !c.marked.empty());
    // Judging never changes what the window shows.
    const psychro::ResultTexts plain =
        psychro::RunCalculationPass(c.dry, c.wet, c.pressure, c.unit);
    for (int i = 0; i < psychro::kResultCount; ++i) {
        EXPECT_EQ(pass.texts[i].fieldId, plain[i].fieldId);
        EXPECT_EQ(pass.texts[i].text, plain[i].text) << "field " << plain[i].fieldId;
    }
}

constexpr TemperatureUnit C = TemperatureUnit::Celsius;
constexpr TemperatureUnit F = TemperatureUnit::Fahrenheit;
constexpr TemperatureUnit K = TemperatureUnit::Kelvin;

// A text that is no number still yields a value, and the other rules judge that value: "abc" reads
// as 0, so T' = 20 lies above T and wet-above-dry fires too, whereas "1013hPa" reads as 1013 and
// only field 102 is marked. "1e400" reads completely, as infinity, so input-not-number stays out.
// Limits are inclusive: equal T and T' pass, as do 300 and 1100 hPa, but 1100.5 does not. A
// pressure of 0 or below fires pressure-not-positive and not pressure-outside-range. Bad pressures
// leave 103, 104, 106, 107 and 110 unmarked.
const PlausibilityCase kCases[] = {
    {"PlausibleAir", "30", "20", "1013.25", C, "", {}},
    {"WindowDefaults", "100.0", "60.0", "1013.246", C, "", {}},
    {"DefaultsInFahrenheit", "212", "200", "1013", F, "", {}},
    {"WhiteSpaceAroundNumbers", "20 ", " 10", "1013,2", C, "", {}},
    {"SaturatedAir", "20", "20", "1013", C, "", {}},
    {"WetAboveDry",
     "20",
     "25",
     "1013",
     C,
     "wet-above-dry relative-humidity-above-100",
     {100, 101, 105, 109, 111, 112, 113}},
    {"WetAboveDryInFahrenheit",
     "68",
     "77",
     "1013",
     F,
     "wet-above-dry relative-humidity-above-100",
     {100, 101, 105, 109, 111, 112, 113}},
    {"DryAirFarApart",
     "30",
     "5",
     "1013",
     C,
     "vapour-pressure-not-positive result-not-finite",
     {100, 101, 105, 109, 111, 112, 113}},
    {"DefaultTextsAsKelvin",
     "100.0",
     "60.0",
     "1013.246",
     K,
     "vapour-pressure-not-positive result-not-finite",
     {100, 101, 105, 109, 111, 112, 113}},
    {"LettersInT",
     "abc",
     "20",
     "1013",
     C,
     "input-not-number wet-above-dry relative-humidity-above-100",
     {100, 101, 105, 109, 111, 112, 113}},
    {"EmptyT",
     "",
     "20",
     "1013",
     C,
     "input-not-number wet-above-dry relative-humidity-above-100",
     {100, 101, 105, 109, 111, 112, 113}},
    {"NumberWithTrailingLetters", "30", "20", "1013hPa", C, "input-not-number", {102}},
    {"BothBelowAbsoluteZero",
     "-300",
     "-300",
     "1013",
     C,
     "below-absolute-zero vapour-pressure-at-or-above-pressure",
     {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113}},
    {"WetBelowZeroKelvin",
     "5",
     "-3",
     "1013",
     K,
     "below-absolute-zero vapour-pressure-at-or-above-pressure result-not-finite",
     {101, 102, 104, 105, 106, 107, 109, 110, 111, 112, 113}},
    {"ZeroPressure",
     "30",
     "20",
     "0",
     C,
     "pressure-not-positive vapour-pressure-at-or-above-pressure",
     {102, 105, 108, 109, 111, 112, 113}},
    {"NegativePressureInKelvin",
     "300",
     "290",
     "-5",
     K,
     "pressure-not-positive vapour-pressure-at-or-above-pressure",
     {102, 105, 108, 109, 111, 112, 113}},
    {"VapourAbovePressure",
     "20",
     "19",
     "5",
     C,
     "vapour-pressure-at-or-above-pressure pressure-outside-range",
     {102, 105, 108, 109, 111, 112, 113}},
    {"InfinitePressure",
     "30",
     "20",
     "1e400",
     C,
     "vapour-pressure-not-positive result-not-finite pressure-outside-range",
     {100, 101, 102, 105, 108, 109, 111, 112, 113}},
    // A pressure in inHg typed as hPa: possible air, but not at this
    // pressure; p and every result computed from it are marked.
    {"PressureInInchesOfMercury",
     "24.3",
     "18.2",
     "29.82",
     C,
     "pressure-outside-range",
     {102, 105, 108, 109, 111, 112, 113}},
    // A letter O for a zero: the number read is 1 hPa.
    {"LetterOInPressure",
     "20",
     "15",
     "1O08",
     C,
     "input-not-number vapour-pressure-at-or-above-pressure pressure-outside-range",
     {102, 105, 108, 109, 111, 112, 113}},
    {"PressureInKilopascal",
     "20",
     "15",
     "101.3",
     C,
     "pressure-outside-range",
     {102, 105, 108, 109, 111, 112, 113}},
    {"PressureAtTheLowestEdge", "20", "15", "300", C, "", {}},
    {"PressureAtTheHighestEdge", "20", "15", "1100", C, "", {}},
    {"PressureJustAboveTheRange",
     "20",
     "15",
     "1100.5",
     C,
     "pressure-outside-range",
     {102, 105, 108, 109, 111, 112, 113}},
};

INSTANTIATE_TEST_SUITE_P(Readings, Plausibility, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PlausibilityRules, EachRuleHasADistinctName) {
    for (int a = 0; a < psychro::kPlausibilityRuleCount; ++a) {
        EXPECT_FALSE(psychro::kPlausibilityRuleNames[a].empty());
        // The names are written into one string with spaces between them, so a space inside a name
        // would read as two rules.
        EXPECT_EQ(psychro::kPlausibilityRuleNames[a].find(' '), std::string_view::npos);
        for (int b = a + 1; b < psychro::kPlausibilityRuleCount; ++b)
            EXPECT_NE(psychro::kPlausibilityRuleNames[a], psychro::kPlausibilityRuleNames[b]);
    }
}

// "abc" and "x" both read as 0, so field 102 is marked by two rules at once: as text that is no
// number and as a pressure that is not positive. Marks with a rule asks for that rule's mark
// alone, which the one-argument form used for the table cannot tell.
TEST(PlausibilityRules, RuleMarksOnlyItsOwnFields) {
    const psychro::CheckedPass pass = psychro::RunCheckedCalculationPass("abc", "20", "x", C);
    EXPECT_TRUE(pass.report.Marks(PlausibilityRule::InputNotNumber, 100));
    EXPECT_FALSE(pass.report.Marks(PlausibilityRule::InputNotNumber, 101));
    EXPECT_TRUE(pass.report.Marks(PlausibilityRule::InputNotNumber, 102));
    EXPECT_TRUE(pass.report.Marks(PlausibilityRule::PressureNotPositive, 102));
    EXPECT_FALSE(pass.report.Marks(PlausibilityRule::PressureNotPositive, 100));
}

}  // namespace

}  // namespace hygrovant::psychro
