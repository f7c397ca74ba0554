#include "cli/air_flags.h"

#include <string_view>

namespace hygrovant::cli {

void AppendAirFlags(std::string& out, const psychro::PsychroInputs& in,
                    const psychro::PsychroResults& r) {
    const std::size_t start = out.size();
    auto add = [&](std::string_view flag) {
        if (out.size() != start) out += ' ';
        out += flag;
    };
    if (r.vapourPressure <= 0) add("vapour-pressure-not-positive");
    if (r.drySaturationPressure > in.pressure || r.wetSaturationPressure > in.pressure)
        add("saturation-above-pressure");
    // The unit conversions keep the order, so the typed values compare as
    // the Celsius values do.
    if (in.wetTemperature > in.dryTemperature) add("wet-above-dry");
}

}  // namespace hygrovant::cli
