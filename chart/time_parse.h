// Timestamps of log rows: ISO 8601 ("2026-12-22T14:05:30", with a space
// instead of the T, fractions of a second and a zone "Z" or "+01:00"
// allowed) and the German form "22.12.2026 14:05[:30]". A time without a
// zone is taken as written, as if it were UTC; a time with a zone is
// converted to UTC.
#pragma once

#include <optional>
#include <string_view>

namespace hygrovant::chart {

// Seconds since 1970-01-01 00:00:00, or nothing when the text is not one of
// the forms above or names a day or time that does not exist. Leading and
// trailing white space is ignored; a date alone means its midnight.
std::optional<double> ParseTimestamp(std::string_view text);

// Days since 1970-01-01 of a day of the proleptic Gregorian calendar.
long long DaysFromCivil(int year, int month, int day);

// The calendar day and time of day of a count of seconds since 1970.
struct CivilTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
CivilTime CivilFromSeconds(double seconds);

}  // namespace hygrovant::chart
