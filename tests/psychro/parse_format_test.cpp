// Number reading as the window does it, and independence from the C locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "psychro/calculation_pass.h"

namespace hygrovant::psychro {
namespace {

// Pins down how typed text becomes a number, whatever the C locale is. A table of texts runs
// through one parameterised test that checks value, sign and completeness flag; two more tests
// hold the same reader against atof and strtod. The last test repeats a calculation pass under a
// German locale. The locale belongs to the whole process and the atof and strtod comparisons need
// a decimal point, so that test sets "C" again before it ends.
struct ParseCase {
    const char* name;
    const char* text;
    double value;
    bool complete;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, ReadsLikeAtofAfterTheFirstComma) {
    const ParseCase& c = GetParam();
    // Starts as the opposite of the expected flag, so a reader that leaves it unwritten fails the
    // check below.
    bool complete = !c.complete;
    const double v = ParseInputNumber(c.text, complete);
    // EXPECT_DOUBLE_EQ allows 4 units in the last place and would take the largest finite double
    // for infinity, so an overflow is compared exactly.
    if (std::isinf(c.value)) {
        EXPECT_EQ(v, c.value);
    } else {
        EXPECT_DOUBLE_EQ(v, c.value);
    }
    // -0.0 and 0.0 compare equal, so only the sign bit tells whether "-0" and "-1e-999" kept their
    // minus.
    EXPECT_EQ(std::signbit(v), std::signbit(c.value));
    EXPECT_EQ(complete, c.complete);
    EXPECT_EQ(ParseInputNumber(c.text), v);
}

// The flag is true when a number was read and nothing but blanks follows it; overflow and
// underflow still count as read. Only the first comma turns into a point: "1,2,3" stops at the
// second comma with 1.2, and "1.013,25" becomes 1.013.25 and stops at the second point with 1.013.
// Likewise "1e" gives 1 with the e left over.
const ParseCase kParseCases[] = {
    {"DecimalComma", "22,5", 22.5, true},
    {"LeadingComma", ",5", 0.5, true},
    {"NegativeComma", "-4,5", -4.5, true},
    {"SecondCommaEnds", "1,2,3", 1.2, false},
    {"ThousandsPointBecomesDecimal", "1.013,25", 1.013, false},
    {"CommaWithExponent", "1,5e2", 150, true},
    {"Exponent", "1e3", 1000, true},
    {"UpperExponentSigned", "2.5E-2", 0.025, true},
    {"LeadingBlanks", "  7", 7, true},
    {"LeadingTabsAndNewline", "\t\n 7", 7, true},
    {"TrailingBlanksStillComplete", "7  ", 7, true},
    {"TrailingUnit",
     "7 \xC2\xB0"
     "C",
     7, false},
    {"Letters", "abc", 0, false},
    {"Empty", "", 0, false},
    {"BlanksOnly", "   ", 0, false},
    {"PlusSign", "+5", 5, true},
    {"MinusZero", "-0", -0.0, true},
    {"SignOnly", "-", 0, false},
    {"PointOnly", ".", 0, false},
    {"TrailingPoint", "5.", 5, true},
    {"DanglingExponent", "1e", 1, false},
    {"DanglingExponentSign", "1e+", 1, false},
    {"DoubleSign", "--5", 0, false},
    {"SpaceAfterSign", "- 5", 0, false},
    {"HexIsNotRead", "0x1A", 0, false},
    {"InfWordIsNotRead", "inf", 0, false},
    {"NanWordIsNotRead", "nan", 0, false},
    {"OverflowIsInfinity", "1e999", HUGE_VAL, true},
    {"NegativeOverflow", "-1e999", -HUGE_VAL, true},
    {"LongMantissaOverflow", "99999999999999999999e300", HUGE_VAL, true},
    {"UnderflowIsZero", "1e-999", 0.0, true},
    {"NegativeUnderflowKeepsSign", "-1e-999", -0.0, true},
    {"LeadingZerosUnderflow", "0.0000001e-400", 0.0, true},
    {"Subnormal", "4e-320", 4e-320, true},
    {"HugeExponentDigits", "1e99999999999999999999", HUGE_VAL, true},
};

INSTANTIATE_TEST_SUITE_P(Texts, ParseTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ParseInputNumber, AgreesWithAtofOnPlainDecimals) {
    for (const char* text : {"0", "12.5", "-3.25e4", "  8.125", "1013.246", "60.0", "-0.5x",
                             "17 degrees", "1.7976931348623157e308", "2.2250738585072014e-308"}) {
        EXPECT_EQ(ParseInputNumber(text), std::atof(text)) << text;
    }
}

// Readings of digits with one point or comma, the form loggers write, have
// a short way through the reader; it must give strtod's double bit for bit,
// on either side of the 15 digits it takes, with leading zeros, signs and
// both separators.
TEST(ParseInputNumber, PlainReadingsAgreeWithStrtodBitForBit) {
    std::mt19937_64 rng(1013);
    auto check = [](const std::string& text) {
        std::string reference = text;
        if (const auto comma = reference.find(','); comma != std::string::npos)
            reference[comma] = '.';
        const double expected = std::strtod(reference.c_str(), nullptr);
        bool complete = false;
        const double v = ParseInputNumber(text, complete);
        // Compares bytes because == would accept 0.0 for -0.0.
        EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0) << text << " gave " << v;
        EXPECT_TRUE(complete) << text;
    };
    // 999999999999999 has 15 digits and the text after it 16; 9007199254740993 is 2^53 + 1, which
    // no double holds, so it has to be rounded to 9007199254740992.
    for (const char* text : {"0",
                             "-0",
                             "-0.00",
                             "+0,0",
                             "0.1",
                             "0.3",
                             "-12.34",
                             "1013,25",
                             "000123.4500",
                             "999999999999999",
                             "9999999999999999",
                             "9007199254740993",
                             "0.123456789012345",
                             "0.1234567890123456",
                             "123456789012345.6",
                             "1.5",
                             "2.675",
                             "5,",
                             ",5",
                             "+.5",
                             "-5."}) {
        check(text);
    }
    for (int i = 0; i < 200000; ++i) {
        const int length = 1 + static_cast<int>(rng() % 18);
        std::string text;
        if (rng() % 3 == 0) text += (rng() % 2) ? '-' : '+';
        // Only 1 to length - 1 put a separator in: with length 4, point 2 gives the form 12.34,
        // while 0 and 4 give a plain integer. Separators at either end come from the fixed list
        // above.
        const int point = static_cast<int>(rng() % static_cast<unsigned>(length + 1));
        for (int k = 0; k < length; ++k) {
            if (k == point && k > 0) text += (rng() % 2) ? '.' : ',';
            text += static_cast<char>('0' + rng() % 10);
        }
        check(text);
    }
}

// Runs a pass after switching the C library to a German locale, in which
// printf and atof use the decimal comma. The texts must not change.
TEST(LocaleIndependence, GermanLocaleChangesNothing) {
    const auto before =
        RunCalculationPass("100,0", "60.0", "1013.246", TemperatureUnit::Fahrenheit);
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
    const char* found = nullptr;
    for (const char* n : names) {
        // setlocale returns null and changes nothing for a locale the machine lacks, so the skip
        // below has nothing to undo.
        if (std::setlocale(LC_ALL, n)) {
            found = n;
            break;
        }
    }
    if (!found) {
        GTEST_SKIP() << "no German locale on this machine (run: localedef -i de_DE -f UTF-8 "
                        "de_DE.UTF-8)";
    }
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5") << "the locale did not switch the C library";
    const auto after = RunCalculationPass("100,0", "60.0", "1013.246", TemperatureUnit::Fahrenheit);
    EXPECT_EQ(ParseInputNumber("22.5"), 22.5);
    // The checks above are EXPECT, not ASSERT, so a failure there still reaches this reset and
    // later tests do not inherit the decimal comma.
    std::setlocale(LC_ALL, "C");
    for (int i = 0; i < kResultCount; ++i) EXPECT_EQ(after[i].text, before[i].text);
    // Fixed texts catch an error that both passes share. 100 degF is 37.78 degC, and 100 * (1 +
    // 3.9083e-3 * 37.78 - 5.775e-7 * 37.78^2) is about 114.68.
    EXPECT_EQ(after[0].text, "114.6822704");
    EXPECT_EQ(after[10].text, "12.98837");
}

}  // namespace
}  // namespace hygrovant::psychro
