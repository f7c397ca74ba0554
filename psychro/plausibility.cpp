#include "psychro/plausibility.h"

#include <cmath>
#include <string>

#include "psychro/extra_results.h"

namespace hygrovant::psychro {

const std::array<std::string_view, kPlausibilityRuleCount> kPlausibilityRuleNames = {
    "input-not-number",
    "below-absolute-zero",
    "pressure-not-positive",
    "wet-above-dry",
    "vapour-pressure-not-positive",
    "vapour-pressure-at-or-above-pressure",
    "relative-humidity-above-100",
    "result-not-finite",
    "pressure-outside-range",
};

namespace {

constexpr int kDry = 100;
constexpr int kWet = 101;
constexpr int kPressure = 102;
constexpr int kDryResistance = 103;
constexpr int kWetResistance = 104;
constexpr int kVapourPressure = 105;
constexpr int kDrySaturation = 106;
constexpr int kWetSaturation = 107;
constexpr int kDryAirDensity = 108;
constexpr int kRelativeHumidity = 109;
constexpr int kSaturationHumidity = 110;
constexpr int kAbsoluteHumidity = 111;
constexpr int kWaterContent = 112;
constexpr int kDewPoint = 113;

// The vapour pressure and every result computed from it: when e comes from
// a reading no air can give, none of them describes air.
constexpr FieldSet kVapourResults = FieldBit(kVapourPressure) | FieldBit(kRelativeHumidity) |
                                    FieldBit(kAbsoluteHumidity) | FieldBit(kWaterContent) |
                                    FieldBit(kDewPoint);
// The results computed from each input (the vapour pressure depends on all
// three, and so do the results built on it).
constexpr FieldSet kDryResults = kVapourResults | FieldBit(kDryResistance) |
                                 FieldBit(kDrySaturation) | FieldBit(kDryAirDensity) |
                                 FieldBit(kSaturationHumidity);
constexpr FieldSet kWetResults =
    kVapourResults | FieldBit(kWetResistance) | FieldBit(kWetSaturation);
constexpr FieldSet kPressureResults = kVapourResults | FieldBit(kDryAirDensity);

// 0 K in degrees Celsius.
constexpr double kAbsoluteZeroCelsius = -273.15;

}  // namespace

bool PlausibilityReport::Any() const {
    for (const FieldSet set : fields)
        if (set != 0) return true;
    return false;
}

bool PlausibilityReport::Marks(int fieldId) const {
    for (const FieldSet set : fields)
        if ((set & FieldBit(fieldId)) != 0) return true;
    return false;
}

PlausibilityReport CheckPlausibility(const PsychroInputs& in, const PsychroResults& r,
                                     const InputCompleteness& complete) {
    PlausibilityReport report;
    auto mark = [&report](PlausibilityRule rule, FieldSet set) {
        report.fields[static_cast<int>(rule)] |= set;
    };
    const int inputIds[3] = {kDry, kWet, kPressure};
    for (int k = 0; k < 3; ++k)
        if (!complete[k]) mark(PlausibilityRule::InputNotNumber, FieldBit(inputIds[k]));

    const double dry = TemperatureInCelsius(in.dryTemperature, in.unit);
    const double wet = TemperatureInCelsius(in.wetTemperature, in.unit);
    // Written so that a NaN input (which the parser never gives) fires nothing
    // here; ResultNotFinite catches it.
    // An impossible input marks itself and every result computed from it.
    if (dry < kAbsoluteZeroCelsius)
        mark(PlausibilityRule::BelowAbsoluteZero, FieldBit(kDry) | kDryResults);
    if (wet < kAbsoluteZeroCelsius)
        mark(PlausibilityRule::BelowAbsoluteZero, FieldBit(kWet) | kWetResults);
    if (in.pressure <= 0)
        mark(PlausibilityRule::PressureNotPositive, FieldBit(kPressure) | kPressureResults);
    // An impossible reading gives an impossible vapour pressure, and with it
    // every result built on e.
    if (in.wetTemperature > in.dryTemperature)
        mark(PlausibilityRule::WetAboveDry, FieldBit(kDry) | FieldBit(kWet) | kVapourResults);

    // A negative vapour pressure makes the humidities and the water content
    // negative too, and the dew point not finite.
    if (r.vapourPressure <= 0) {
        mark(PlausibilityRule::VapourPressureNotPositive,
             FieldBit(kDry) | FieldBit(kWet) | kVapourResults);
    }
    // The water content 622 e / (p - e) has no meaning once the vapour alone
    // would make up all of the air.
    if (r.vapourPressure >= in.pressure) {
        mark(PlausibilityRule::VapourPressureAtOrAbovePressure,
             FieldBit(kPressure) | kVapourResults);
    }
    // More vapour than saturated air holds: e itself is impossible.
    if (r.relativeHumidity > 100) mark(PlausibilityRule::RelativeHumidityAbove100, kVapourResults);
    // Written so that a NaN pressure fires nothing here.
    if (in.pressure > 0 &&
        (in.pressure < kLowestPlausiblePressure || in.pressure > kHighestPlausiblePressure))
        mark(PlausibilityRule::PressureOutsideRange, FieldBit(kPressure) | kPressureResults);

    const ResultValues values = ResultValuesInFieldOrder(r, in.unit);
    for (int i = 0; i < kResultCount; ++i)
        if (!std::isfinite(values[i]))
            mark(PlausibilityRule::ResultNotFinite, FieldBit(kResultFields[i].fieldId));
    return report;
}

void AppendRuleNames(std::string& out, const PlausibilityReport& report) {
    const std::size_t start = out.size();
    for (int rule = 0; rule < kPlausibilityRuleCount; ++rule) {
        if (report.fields[rule] == 0) continue;
        if (out.size() != start) out += ' ';
        out += kPlausibilityRuleNames[rule];
    }
}

CheckedPass RunCheckedCalculationPass(std::string_view dryText, std::string_view wetText,
                                      std::string_view pressureText, TemperatureUnit unit) {
    PsychroInputs inputs;
    InputCompleteness complete{};
    inputs.dryTemperature = ParseInputNumber(dryText, complete[0]);
    inputs.wetTemperature = ParseInputNumber(wetText, complete[1]);
    inputs.pressure = ParseInputNumber(pressureText, complete[2]);
    inputs.unit = unit;
    const PsychroResults results = ComputePsychroResults(inputs);
    return {FormatPsychroResults(results, unit), CheckPlausibility(inputs, results, complete)};
}

}  // namespace hygrovant::psychro
