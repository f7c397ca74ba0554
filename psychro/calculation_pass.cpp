#include "calculation_pass.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "fixed_format.h"
#include "psychro_formulas.h"

namespace psychro {

const std::array<ResultFieldInfo, kResultCount> kResultFields = {{
    {103, "dryResistance", "Pt-100 resistance at T", "Ohm", 7},
    {104, "wetResistance", "Pt-100 resistance at T'", "Ohm", 7},
    {105, "vapourPressure", "Partial pressure of water vapour", "hPa", 5},
    {106, "drySaturationPressure", "Saturation vapour pressure at T", "hPa", 5},
    {107, "wetSaturationPressure", "Saturation vapour pressure at T'", "hPa", 5},
    {108, "dryAirDensity", "Density of dry air", "kg/m³", 5},
    {109, "relativeHumidity", "Relative humidity", "%", 5},
    {110, "saturationHumidity", "Saturation humidity", "g/m³", 5},
    {111, "absoluteHumidity", "Absolute humidity", "g/m³", 5},
    {112, "waterContent", "Water content", "g/kg", 5},
    {113, "dewPoint", "Dew point", "", 5},
}};

std::string_view TemperatureUnitSymbol(TemperatureUnit unit) {
    switch (unit) {
        case TemperatureUnit::Fahrenheit: return "degF";
        case TemperatureUnit::Kelvin: return "K";
        default: return "degC";
    }
}

namespace {

bool IsCSpace(char c) {
    // isspace() in the C locale, without consulting the current locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal order of magnitude of a plain decimal number text such as
// "000123.45e-7" (no sign): the power of ten of its first significant digit.
// Only called for texts that std::from_chars found out of range, so there is
// at least one non-zero digit. The exponent saturates instead of overflowing.
long long DecimalMagnitude(std::string_view s) {
    std::size_t i = 0;
    long long leadingIntDigits = 0;
    bool significantSeen = false;
    long long magnitude = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        if (s[i] != '0') significantSeen = true;
        if (significantSeen) ++leadingIntDigits;
    }
    if (significantSeen) {
        magnitude = leadingIntDigits - 1;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        long long zeros = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i) {
            if (!significantSeen) {
                if (s[i] == '0') {
                    ++zeros;
                } else {
                    significantSeen = true;
                    magnitude = -(zeros + 1);
                }
            }
        }
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            negative = s[i] == '-';
            ++i;
        }
        long long exponent = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

// atof-like conversion of a text that has already had its comma replaced.
// `complete` tells whether nothing but white space follows the number.
double ParseDecimal(std::string_view text, bool& complete) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only digits or a point followed by a digit can start a number; this
    // also keeps std::from_chars from reading "inf" or "nan".
    const bool startsNumber =
        i < text.size() &&
        (IsDigit(text[i]) || (text[i] == '.' && i + 1 < text.size() && IsDigit(text[i + 1])));
    if (!startsNumber) {
        complete = false;
        return 0.0;
    }
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        const std::string_view matched(first, static_cast<std::size_t>(ptr - first));
        value = DecimalMagnitude(matched) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc()) {
        complete = false;
        return 0.0;
    }
    const char* rest = ptr;
    while (rest != last && IsCSpace(*rest)) ++rest;
    complete = rest == last;
    return negative ? -value : value;
}

}  // namespace

double ParseInputNumber(std::string_view text, bool& complete) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return ParseDecimal(text, complete);
    }
    // The first comma, and only it, becomes the decimal point.
    std::string copy(text);
    copy[comma] = '.';
    return ParseDecimal(copy, complete);
}

double ParseInputNumber(std::string_view text) {
    bool complete = false;
    return ParseInputNumber(text, complete);
}

PsychroResults ComputePsychroResults(const PsychroInputs& inputs) {
    double t = inputs.dryTemperature;
    double tw = inputs.wetTemperature;
    switch (inputs.unit) {
        case TemperatureUnit::Fahrenheit:
            // 0.5555555555555556 is the double nearest to 5/9.
            t = (t - 32) * 0.5555555555555556;
            tw = (tw - 32) * 0.5555555555555556;
            break;
        case TemperatureUnit::Kelvin:
            t = t - 273.15;
            tw = tw - 273.15;
            break;
        default:
            break;
    }
    const double p = inputs.pressure;

    PsychroResults r;
    r.dryResistance = Pt100Resistance(t);
    r.wetResistance = Pt100Resistance(tw);
    r.drySaturationPressure = SaturationVapourPressure(t);
    r.wetSaturationPressure = SaturationVapourPressure(tw);
    r.vapourPressure = PsychrometerVapourPressure(r.wetSaturationPressure, t, tw, p);
    r.relativeHumidity = RelativeHumidity(r.vapourPressure, r.drySaturationPressure);
    r.absoluteHumidity = HumidityPerVolume(r.vapourPressure, t);
    r.saturationHumidity = HumidityPerVolume(r.drySaturationPressure, t);
    r.dewPoint = DewPoint(r.vapourPressure);
    r.waterContent = WaterContent(r.vapourPressure, p);
    r.dryAirDensity = DryAirDensity(t, p);
    return r;
}

namespace {

// a * b as the exact sum hi + lo (Dekker's product with Veltkamp's split).
// Exact as long as nothing overflows or underflows; needs every step rounded
// on its own, which the build guarantees (no contraction into fused
// multiply-add).
void TwoProduct(double a, double b, double& hi, double& lo) {
    constexpr double kSplit = 134217729.0;  // 2^27 + 1
    hi = a * b;
    const double ca = kSplit * a;
    const double aHi = ca - (ca - a);
    const double aLo = a - aHi;
    const double cb = kSplit * b;
    const double bHi = cb - (cb - b);
    const double bLo = b - bHi;
    lo = ((aHi * bHi - hi) + aHi * bLo + aLo * bHi) + aLo * bLo;
}

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr std::uint64_t kPow10Int[] = {1,      10,      100,      1000,      10000,
                                       100000, 1000000, 10000000, 100000000, 1000000000};

// Fixed-point text of a finite value whose scaled magnitude |value|*10^decimals
// is below 2^52, where every half-integer is a double: the exact product is
// rounded half to even, as std::to_chars and printf round the exact binary
// value. Returns false when the value is outside that range.
bool AppendFixedScaled(std::string& out, double value, int decimals) {
    if (decimals < 0 || decimals > 9) return false;
    const double magnitude = std::fabs(value);
    double hi = 0;
    double lo = 0;
    TwoProduct(magnitude, kPow10[decimals], hi, lo);
    constexpr double kTwo52 = 4503599627370496.0;
    if (!(hi < kTwo52)) return false;
    std::uint64_t scaled = 0;
    if (hi >= 0.25) {
        // Adding and removing 2^52 rounds hi to an integer, ties to even.
        double rounded = (hi + kTwo52) - kTwo52;
        const double rest = hi - rounded;
        // hi itself is a tie only if it is a half-integer; then the lost
        // low part of the exact product decides. Otherwise the exact product
        // rounds as hi does, because the half-integer between them would be
        // a closer double.
        if (rest == 0.5 && lo > 0) rounded += 1;
        if (rest == -0.5 && lo < 0) rounded -= 1;
        scaled = static_cast<std::uint64_t>(rounded);
    }
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* p = end;
    const std::uint64_t unit = kPow10Int[decimals];
    std::uint64_t fraction = scaled % unit;
    std::uint64_t integer = scaled / unit;
    for (int i = 0; i < decimals; ++i) {
        *--p = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    if (decimals > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + integer % 10);
        integer /= 10;
    } while (integer != 0);
    // printf keeps the sign of a negative value that rounds to zero.
    if (std::signbit(value)) *--p = '-';
    out.append(p, end);
    return true;
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    if (AppendFixedScaled(out, value, decimals)) return;
    // The largest finite double has 309 integer digits; with a sign, the
    // point and up to 17 decimals everything fits.
    char buffer[340];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, result.ptr);
}

std::string FormatFixed(double value, int decimals) {
    std::string text;
    AppendFixed(text, value, decimals);
    return text;
}

double DewPointInUnit(double dewPointCelsius, TemperatureUnit unit) {
    switch (unit) {
        case TemperatureUnit::Fahrenheit: return dewPointCelsius * 1.8 + 32;
        case TemperatureUnit::Kelvin: return dewPointCelsius + 273.15;
        default: return dewPointCelsius;
    }
}

ResultValues ResultValuesInFieldOrder(const PsychroResults& results, TemperatureUnit unit) {
    return {
        results.dryResistance,         results.wetResistance,
        results.vapourPressure,        results.drySaturationPressure,
        results.wetSaturationPressure, results.dryAirDensity,
        results.relativeHumidity,      results.saturationHumidity,
        results.absoluteHumidity,      results.waterContent,
        DewPointInUnit(results.dewPoint, unit),
    };
}

ResultTexts FormatPsychroResults(const PsychroResults& results, TemperatureUnit unit) {
    const ResultValues values = ResultValuesInFieldOrder(results, unit);
    ResultTexts texts;
    for (int i = 0; i < kResultCount; ++i) {
        texts[i].fieldId = kResultFields[i].fieldId;
        AppendFixed(texts[i].text, values[i], kResultFields[i].decimals);
    }
    return texts;
}

ResultTexts RunCalculationPass(std::string_view dryText, std::string_view wetText,
                               std::string_view pressureText, TemperatureUnit unit) {
    PsychroInputs inputs;
    inputs.dryTemperature = ParseInputNumber(dryText);
    inputs.wetTemperature = ParseInputNumber(wetText);
    inputs.pressure = ParseInputNumber(pressureText);
    inputs.unit = unit;
    return FormatPsychroResults(ComputePsychroResults(inputs), unit);
}

}  // namespace psychro
