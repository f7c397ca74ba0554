#include "psychro/calculation_pass.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "psychro/c_locale_chars.h"
#include "psychro/extra_results.h"
#include "psychro/fixed_format.h"
#include "psychro/psychro_formulas.h"

namespace hygrovant::psychro {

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
        case TemperatureUnit::Fahrenheit: return "°F";
        case TemperatureUnit::Kelvin: return "K";
        default: return "°C";
    }
}

namespace {

// Decimal order of magnitude of a plain decimal number text such as
// "000123.45e-7" (no sign): the power of ten of its first significant digit.
// Only called for texts that std::from_chars found out of range, so there is
// at least one non-zero digit. The exponent saturates instead of overflowing.
long long DecimalMagnitude(std::string_view s) {
    std::size_t i = 0;
    long long leadingIntDigits = 0;
    bool significantSeen = false;
    long long magnitude = 0;
    for (; i < s.size() && IsCDigit(s[i]); ++i) {
        if (s[i] != '0') significantSeen = true;
        if (significantSeen) ++leadingIntDigits;
    }
    if (significantSeen) {
        magnitude = leadingIntDigits - 1;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        long long zeros = 0;
        for (; i < s.size() && IsCDigit(s[i]); ++i) {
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
        for (; i < s.size() && IsCDigit(s[i]); ++i) {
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
        (IsCDigit(text[i]) || (text[i] == '.' && i + 1 < text.size() && IsCDigit(text[i + 1])));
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

constexpr double kExactPow10[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The plain readings a logger writes ("-12.5", "1013,25"): an optional sign,
// digits and at most one point or comma with digits around it, nothing else,
// at most 15 digits. Their value is the digits as an integer divided by a
// power of ten; both are exact doubles (below 2^53 and 10^22) and the
// division rounds once, so the quotient is the correctly rounded value of
// the text, as strtod gives. Returns false for any other text, which the
// general reader then takes.
bool ParsePlainDecimal(std::string_view text, double& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative || (p != end && *p == '+');
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = -1;  // digits after the separator; -1 without one
    for (; p != end; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - '0';
        if (d < 10) {
            digits = digits * 10 + d;
            ++count;
            fraction += fraction >= 0;
        } else if ((*p == '.' || *p == ',') && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    // Needs a digit on each side of a separator: "5." and ".5" are left to
    // the general reader, as is a text without digits.
    if (count == 0 || count > 15 || fraction == 0 || count == fraction) return false;
    const double magnitude = fraction > 0 ? static_cast<double>(digits) / kExactPow10[fraction]
                                          : static_cast<double>(digits);
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

double ParseInputNumber(std::string_view text, bool& complete) {
    double plain;
    if (ParsePlainDecimal(text, plain)) {
        complete = true;
        return plain;
    }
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
    const double t = TemperatureInCelsius(inputs.dryTemperature, inputs.unit);
    const double tw = TemperatureInCelsius(inputs.wetTemperature, inputs.unit);
    const double p = inputs.pressure;

    PsychroResults r;
    r.dryResistance = Pt100Resistance(t);
    r.wetResistance = Pt100Resistance(tw);
    r.drySaturationPressure = SaturationVapourPressure(t);
    r.wetSaturationPressure = SaturationVapourPressure(tw);
    r.vapourPressure =
        PsychrometerVapourPressure(r.wetSaturationPressure, t, tw, p, inputs.coefficients);
    r.relativeHumidity = RelativeHumidity(r.vapourPressure, r.drySaturationPressure);
    r.absoluteHumidity = HumidityPerVolume(r.vapourPressure, t);
    r.saturationHumidity = HumidityPerVolume(r.drySaturationPressure, t);
    r.dewPoint = DewPoint(r.vapourPressure);
    r.waterContent = WaterContent(r.vapourPressure, p);
    r.dryAirDensity = DryAirDensity(t, p);
    return r;
}

void AppendFixed(std::string& out, double value, int decimals) {
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    // The largest finite double has 309 integer digits; with a sign, the
    // point and up to 17 decimals everything fits.
    char buffer[340];
    out.append(buffer, WriteFixed(buffer, value, decimals));
}

std::string FormatFixed(double value, int decimals) {
    std::string text;
    AppendFixed(text, value, decimals);
    return text;
}

ResultValues ResultValuesInFieldOrder(const PsychroResults& results, TemperatureUnit unit) {
    return {
        results.dryResistance,
        results.wetResistance,
        results.vapourPressure,
        results.drySaturationPressure,
        results.wetSaturationPressure,
        results.dryAirDensity,
        results.relativeHumidity,
        results.saturationHumidity,
        results.absoluteHumidity,
        results.waterContent,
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

}  // namespace hygrovant::psychro
