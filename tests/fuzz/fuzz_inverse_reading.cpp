// The wet-bulb temperature from a relative humidity or a dew point, for any
// three texts: the solve always ends, refuses or finds a T' between -264 degC
// and T, and inside its domain the calculation pass run on that T' prints
// the reading again. The decimals of the printed T' and the uncertainties
// stay in their ranges.
//
// Input: one byte (bit 0 the reading, RH or dew point; bits 1-2 the unit),
// then the dry temperature, the reading and the pressure as texts separated
// by newlines.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "psychro/calculation_pass.h"
#include "psychro/extra_results.h"
#include "psychro/inverse_reading.h"
#include "psychro/uncertainty.h"

namespace hygrovant::psychro {

namespace {

std::string_view NextLine(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

}  // namespace

}  // namespace hygrovant::psychro

using namespace hygrovant;
using namespace hygrovant::psychro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    using psychro::HumidityReading;
    const HumidityReading kind =
        (data[0] & 1) ? HumidityReading::DewPoint : HumidityReading::RelativeHumidity;
    const auto unit = static_cast<psychro::TemperatureUnit>((data[0] >> 1) % 3);
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    psychro::PsychroInputs in;
    in.dryTemperature = psychro::ParseInputNumber(NextLine(rest));
    in.wetTemperature = psychro::ParseInputNumber(NextLine(rest));
    in.pressure = psychro::ParseInputNumber(NextLine(rest));
    in.unit = unit;
    const psychro::WetBulbReading wet =
        psychro::WetBulbFrom(kind, in.dryTemperature, in.wetTemperature, in.pressure, unit);
    if (!wet.ok()) return 0;
    const double t = psychro::TemperatureInCelsius(in.dryTemperature, unit);
    const double tw = psychro::TemperatureInCelsius(wet.wetTemperature, unit);
    if (!std::isfinite(tw) || tw < -264.000001 || tw > t) std::abort();

    // The reading back, far inside half a unit of its fifth decimal (a
    // reading with more decimals may lie on the rounding boundary itself,
    // so the comparison is of numbers, not of texts).
    psychro::PsychroInputs found = in;
    found.wetTemperature = wet.wetTemperature;
    const psychro::PsychroResults r = psychro::ComputePsychroResults(found);
    const double back = kind == HumidityReading::RelativeHumidity
                            ? r.relativeHumidity
                            : psychro::DewPointInUnit(r.dewPoint, unit);
    // A dew point that prints as that of saturated air is taken as
    // saturated air: the texts agree there.
    if (!(std::fabs(back - in.wetTemperature) < 1e-6) &&
        psychro::FormatFixed(back, 5) != psychro::FormatFixed(in.wetTemperature, 5))
        std::abort();

    const int decimals = psychro::WetTemperatureDecimals(kind, in, wet.wetTemperature);
    if (decimals < psychro::kFewestWetDecimals || decimals > psychro::kMostWetDecimals)
        std::abort();
    const psychro::ResultUncertainties u =
        psychro::PropagateUncertainty(kind, in, {0.1, 1, 0.5}, wet.wetTemperature);
    for (const double v : u.results)
        if (v < 0) std::abort();  // NaN compares false
    return 0;
}
