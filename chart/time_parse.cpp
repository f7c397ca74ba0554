#include "chart/time_parse.h"

#include <cmath>
#include <string>

namespace hygrovant::chart {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads exactly `count` digits at `pos`.
bool ReadNumber(std::string_view s, std::size_t& pos, int count, int& value) {
    if (pos + static_cast<std::size_t>(count) > s.size()) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = s[pos + static_cast<std::size_t>(i)];
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    pos += static_cast<std::size_t>(count);
    return true;
}

bool Expect(std::string_view s, std::size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool ValidDay(int year, int month, int day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// "HH:MM[:SS[.fff]]" at pos; the fraction only when `fraction` is allowed.
bool ReadTimeOfDay(std::string_view s, std::size_t& pos, bool fraction, double& seconds) {
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!ReadNumber(s, pos, 2, hour) || !Expect(s, pos, ':') || !ReadNumber(s, pos, 2, minute))
        return false;
    double fractionValue = 0;
    if (Expect(s, pos, ':')) {
        if (!ReadNumber(s, pos, 2, second)) return false;
        if (fraction && pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
            ++pos;
            double scale = 0.1;
            const std::size_t start = pos;
            while (pos < s.size() && IsDigit(s[pos])) {
                fractionValue += (s[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start) return false;
        }
    }
    if (hour > 23 || minute > 59 || second > 59) return false;
    seconds = hour * 3600.0 + minute * 60.0 + second + fractionValue;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::optional<double> ParseIso(std::string_view s) {
    std::size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    if (!ReadNumber(s, pos, 4, year) || !Expect(s, pos, '-') || !ReadNumber(s, pos, 2, month) ||
        !Expect(s, pos, '-') || !ReadNumber(s, pos, 2, day) || !ValidDay(year, month, day))
        return std::nullopt;
    double seconds = static_cast<double>(DaysFromCivil(year, month, day)) * 86400;
    if (pos == s.size()) return seconds;
    if (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ') return std::nullopt;
    ++pos;
    double timeOfDay = 0;
    if (!ReadTimeOfDay(s, pos, true, timeOfDay)) return std::nullopt;
    seconds += timeOfDay;
    if (pos == s.size()) return seconds;
    if (s[pos] == 'Z' || s[pos] == 'z') {
        ++pos;
    } else if (s[pos] == '+' || s[pos] == '-') {
        // The zone is the offset of local time from UTC.
        const double sign = s[pos] == '+' ? 1 : -1;
        ++pos;
        int hours = 0;
        int minutes = 0;
        if (!ReadNumber(s, pos, 2, hours)) return std::nullopt;
        if (pos < s.size()) {
            Expect(s, pos, ':');
            if (!ReadNumber(s, pos, 2, minutes)) return std::nullopt;
        }
        if (hours > 23 || minutes > 59) return std::nullopt;
        seconds -= sign * (hours * 3600.0 + minutes * 60.0);
    }
    if (pos != s.size()) return std::nullopt;
    return seconds;
}

std::optional<double> ParseGerman(std::string_view s) {
    std::size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    if (!ReadNumber(s, pos, 2, day) || !Expect(s, pos, '.') || !ReadNumber(s, pos, 2, month) ||
        !Expect(s, pos, '.') || !ReadNumber(s, pos, 4, year) || !ValidDay(year, month, day))
        return std::nullopt;
    double seconds = static_cast<double>(DaysFromCivil(year, month, day)) * 86400;
    if (pos == s.size()) return seconds;
    if (!Expect(s, pos, ' ')) return std::nullopt;
    double timeOfDay = 0;
    if (!ReadTimeOfDay(s, pos, false, timeOfDay) || pos != s.size()) return std::nullopt;
    return seconds + timeOfDay;
}

}  // namespace

long long DaysFromCivil(int year, int month, int day) {
    // Counts in eras of 400 years, with the year starting in March so that
    // the leap day is the last day of a year.
    const long long y = month <= 2 ? year - 1 : year;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilTime CivilFromSeconds(double seconds) {
    const double wholeDays = std::floor(seconds / 86400);
    long long secondOfDay = std::llround(seconds - wholeDays * 86400);
    long long z = static_cast<long long>(wholeDays);
    if (secondOfDay >= 86400) {
        secondOfDay -= 86400;
        ++z;
    }
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    CivilTime t;
    t.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(secondOfDay / 3600);
    t.minute = static_cast<int>(secondOfDay / 60 % 60);
    t.second = static_cast<int>(secondOfDay % 60);
    return t;
}

std::optional<double> ParseTimestamp(std::string_view text) {
    const std::string_view s = Trim(text);
    if (s.size() >= 10 && s[4] == '-') return ParseIso(s);
    if (s.size() >= 10 && s[2] == '.') return ParseGerman(s);
    return std::nullopt;
}

}  // namespace hygrovant::chart
