// The calculation pass: three input texts and a temperature unit give the
// eleven result texts of the calculator, keyed by result field id 103..113.
// It owns parsing, unit normalisation, the order in which the formulas feed
// each other and the fixed-point formatting. It touches no window and keeps
// nothing between runs. Parsing and formatting never consult the C locale.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "psychro/psychro_formulas.h"

namespace hygrovant::psychro {

enum class TemperatureUnit : int { Celsius = 0, Fahrenheit = 1, Kelvin = 2 };

struct PsychroInputs {
    double dryTemperature = 0;  // T as typed, in unit
    double wetTemperature = 0;  // T' as typed, in unit
    double pressure = 0;        // hPa, never converted
    TemperatureUnit unit = TemperatureUnit::Celsius;
    // Of the psychrometer equation; the default is the calculator's pair.
    PsychrometerCoefficients coefficients{};
};

struct PsychroResults {
    double dryResistance = 0;          // 103, ohm
    double wetResistance = 0;          // 104, ohm
    double vapourPressure = 0;         // 105, hPa
    double drySaturationPressure = 0;  // 106, hPa
    double wetSaturationPressure = 0;  // 107, hPa
    double dryAirDensity = 0;          // 108
    double relativeHumidity = 0;       // 109, percent
    double saturationHumidity = 0;     // 110
    double absoluteHumidity = 0;       // 111
    double waterContent = 0;           // 112, g/kg
    double dewPoint = 0;               // 113, degC (converted when formatted)
};

inline constexpr int kFirstResultField = 103;
inline constexpr int kResultCount = 11;

struct ResultText {
    int fieldId = 0;
    std::string text;
};

using ResultTexts = std::array<ResultText, kResultCount>;

// Describes one result column: its field id, its member name in
// PsychroResults, a readable English name, its unit (the dew point's unit
// follows the temperature unit) and the number of decimals it is shown with.
struct ResultFieldInfo {
    int fieldId;
    std::string_view name;
    std::string_view description;
    std::string_view unit;
    int decimals;
};

extern const std::array<ResultFieldInfo, kResultCount> kResultFields;

// Unit symbol of a temperature in `unit` in UTF-8 ("°C", "°F", "K"); any value
// outside the three is treated as Celsius, as the calculation does.
std::string_view TemperatureUnitSymbol(TemperatureUnit unit);

// Reads a number as the C library's atof does, after the first comma (and only
// it) has been replaced by a full stop: leading white space, an optional sign,
// digits with an optional fraction and exponent, stopping at the first
// character that cannot continue the number. A text that does not begin with a
// number gives 0; magnitudes beyond the double range give +-infinity, those
// below it a signed zero. Only plain decimal notation is read: hexadecimal
// numbers and the words inf or nan give 0 (their leading "0" or nothing).
double ParseInputNumber(std::string_view text);

// Like ParseInputNumber, and also tells whether the whole text (apart from
// leading and trailing white space) was one number. Used by tools that must
// report incomplete fields instead of reading their leading number.
double ParseInputNumber(std::string_view text, bool& complete);

PsychroResults ComputePsychroResults(const PsychroInputs& inputs);

ResultTexts FormatPsychroResults(const PsychroResults& results, TemperatureUnit unit);

// The eleven quantities in result-field order (103..113) as FormatPsychroResults
// prints them: the dew point converted to `unit`, everything else as computed.
// For callers that format into buffers of their own.
using ResultValues = std::array<double, kResultCount>;
ResultValues ResultValuesInFieldOrder(const PsychroResults& results, TemperatureUnit unit);

// The dew point, given in degC, in `unit` (any other value: unchanged).
inline double DewPointInUnit(double dewPointCelsius, TemperatureUnit unit) {
    switch (unit) {
        case TemperatureUnit::Fahrenheit: return dewPointCelsius * 1.8 + 32;
        case TemperatureUnit::Kelvin: return dewPointCelsius + 273.15;
        default: return dewPointCelsius;
    }
}

ResultTexts RunCalculationPass(std::string_view dryText, std::string_view wetText,
                               std::string_view pressureText, TemperatureUnit unit);

// Fixed-point text of a value with the given number of decimals, as "%1.*f"
// prints it in the C locale, except that every NaN is spelled "nan" and the
// infinities "inf" and "-inf". Appends to `out`.
void AppendFixed(std::string& out, double value, int decimals);
std::string FormatFixed(double value, int decimals);

}  // namespace hygrovant::psychro
