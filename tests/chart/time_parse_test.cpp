// Timestamps of log rows: the forms that are read and those that are not.
#include <gtest/gtest.h>

#include <string>

#include "chart/time_parse.h"

namespace hygrovant::chart {
namespace {

struct TimeCase {
    const char* name;
    const char* text;
    bool valid;
    double seconds;  // since 1970, when valid
};

void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << c.name;
}

class TimestampTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimestampTest, ReadsOrRefuses) {
    const TimeCase& c = GetParam();
    const std::optional<double> t = ParseTimestamp(c.text);
    ASSERT_EQ(t.has_value(), c.valid) << c.text;
    if (c.valid) {
        EXPECT_DOUBLE_EQ(*t, c.seconds);
    }
}

// 2026-12-22 is day 20809 after 1970-01-01.
constexpr double kDay = 20809.0 * 86400;

const TimeCase kTimeCases[] = {
    {"iso_epoch", "1970-01-01T00:00:00", true, 0},
    {"iso_date_only", "2026-12-22", true, kDay},
    {"iso_t", "2026-12-22T14:05:30", true, kDay + 14 * 3600 + 5 * 60 + 30},
    {"iso_space", "2026-12-22 14:05", true, kDay + 14 * 3600 + 5 * 60},
    {"iso_fraction", "2026-12-22T14:05:30.25", true, kDay + 50730.25},
    {"iso_utc", "2026-12-22T14:05:30Z", true, kDay + 50730},
    {"iso_offset", "2026-12-22T14:05:30+01:00", true, kDay + 50730 - 3600},
    {"iso_negative_offset", "2026-12-22T14:05:30-0530", true, kDay + 50730 + 19800},
    {"iso_leap_day", "2024-02-29T00:00:00", true, 19782.0 * 86400},
    {"iso_surrounding_space", "  2026-12-22T00:00:00 ", true, kDay},
    {"german_minutes", "22.12.2026 14:05", true, kDay + 50700},
    {"german_seconds", "22.12.2026 14:05:30", true, kDay + 50730},
    {"german_date_only", "22.12.2026", true, kDay},
    {"iso_no_leap_day", "2025-02-29", false, 0},
    {"iso_month_13", "2026-13-01", false, 0},
    {"iso_hour_24", "2026-12-22T24:00:00", false, 0},
    {"iso_minute_60", "2026-12-22T10:60", false, 0},
    {"iso_trailing_text", "2026-12-22T10:00:00 CET", false, 0},
    {"german_fraction", "22.12.2026 14:05:30.5", false, 0},
    {"german_day_32", "32.12.2026 14:05", false, 0},
    {"german_t_separator", "22.12.2026T14:05", false, 0},
    {"us_form", "12/22/2026 14:05", false, 0},
    {"number", "1766412330", false, 0},
    {"empty", "", false, 0},
};

INSTANTIATE_TEST_SUITE_P(Forms, TimestampTest, ::testing::ValuesIn(kTimeCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CivilTime, InvertsDaysFromCivil) {
    for (double s : {0.0, kDay + 50730, 19782.0 * 86400 + 86399, -86400.0 * 400 + 3661}) {
        const CivilTime c = CivilFromSeconds(s);
        const double back = static_cast<double>(DaysFromCivil(c.year, c.month, c.day)) * 86400 +
                            c.hour * 3600 + c.minute * 60 + c.second;
        EXPECT_EQ(back, s);
    }
    const CivilTime c = CivilFromSeconds(kDay + 50730);
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.month, 12);
    EXPECT_EQ(c.day, 22);
    EXPECT_EQ(c.hour, 14);
    EXPECT_EQ(c.minute, 5);
    EXPECT_EQ(c.second, 30);
}

}  // namespace
}  // namespace hygrovant::chart
