#include <gtest/gtest.h>

#include "cli/cli_options.h"
#include "cli/single_calc.h"

namespace hygrovant::cli {
namespace {

using psychro::TemperatureUnit;

TEST(CliOptions, UnitNamesInAnyCase) {
    struct Row {
        const char* text;
        TemperatureUnit unit;
    };
    for (const Row& r :
         {Row{"c", TemperatureUnit::Celsius}, Row{"C", TemperatureUnit::Celsius},
          Row{"Celsius", TemperatureUnit::Celsius}, Row{"f", TemperatureUnit::Fahrenheit},
          Row{"FAHRENHEIT", TemperatureUnit::Fahrenheit}, Row{"K", TemperatureUnit::Kelvin},
          Row{"kelvin", TemperatureUnit::Kelvin}}) {
        const auto u = ParseUnitName(r.text);
        ASSERT_TRUE(u.has_value()) << r.text;
        EXPECT_EQ(*u, r.unit) << r.text;
    }
    EXPECT_FALSE(ParseUnitName("rankine"));
    EXPECT_FALSE(ParseUnitName(""));
}

TEST(CliOptions, NegativeNumbersArePositional) {
    const auto r = ParseCommandLine({"--unit=f", "-5", "-7,5", "1013", "--format", "csv"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.unit, TemperatureUnit::Fahrenheit);
    EXPECT_EQ(r.options.format, OutputFormat::Csv);
    EXPECT_EQ(r.options.positional, (std::vector<std::string>{"-5", "-7,5", "1013"}));
}

TEST(CliOptions, DoubleDashEndsOptions) {
    const auto r = ParseCommandLine({"--", "--unit", "x", "y"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.positional, (std::vector<std::string>{"--unit", "x", "y"}));
}

TEST(CliOptions, ErrorsNameTheProblem) {
    struct Row {
        std::vector<std::string> args;
        const char* needle;
    };
    for (const Row& r : {Row{{"--unit"}, "needs a value"}, Row{{"--unit", "x"}, "unknown unit"},
                         Row{{"--format", "xml"}, "unknown format"},
                         Row{{"--colour"}, "unknown option --colour"}}) {
        const auto p = ParseCommandLine(r.args);
        EXPECT_NE(p.error.find(r.needle), std::string::npos) << p.error;
    }
}

TEST(SingleCalcOutput, TextIsAlignedWithUnits) {
    const auto texts =
        psychro::RunCalculationPass("303.15", "293.15", "1013.25", TemperatureUnit::Kelvin);
    const std::string out = FormatResultsAsText(texts, TemperatureUnit::Kelvin);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(out.substr(start, nl - start));
    ASSERT_EQ(lines.size(), 11u);
    // Values are right-aligned: each one ends in the same column.
    std::size_t valueEnd = std::string::npos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string value = " " + texts[i].text;
        const std::size_t at = lines[i].find(value);
        ASSERT_NE(at, std::string::npos) << lines[i];
        if (i == 0) valueEnd = at + value.size();
        EXPECT_EQ(at + value.size(), valueEnd) << lines[i];
    }
    EXPECT_EQ(lines[10].rfind("Dew point", 0), 0u);
    EXPECT_EQ(lines[10].substr(lines[10].size() - 2), " K");
    EXPECT_NE(lines[0].find("111.6729250 Ohm"), std::string::npos);
}

}  // namespace
}  // namespace hygrovant::cli
