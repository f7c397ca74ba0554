#include "psychro/extra_results.h"

#include <cmath>
#include <limits>

#include "psychro/psychro_formulas.h"

namespace hygrovant::psychro {

const std::array<ResultFieldInfo, kExtraResultCount> kExtraResultFields = {{
    // Field ids beyond the window's 103..113: these have no field there.
    {114, "enthalpy", "Enthalpy of the moist air per kg of dry air", "kJ/kg", 5},
    {115, "frostPoint", "Frost point (dew point over ice, below 0 degC)", "", 5},
}};

double Enthalpy(double t, double waterContent) {
    return t * 1.006 + (waterContent * (t * 1.86 + 2501)) / 1000;
}

double FrostPoint(double vapour) {
    if (!(vapour > 0 && vapour < 6.107)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double c = std::log10(vapour / 6.107);
    return (c * 265) / (9.5 - c);
}

double VapourPressureAtDewPoint(double dewPoint) {
    if (!(dewPoint > -234.67)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double c = (dewPoint * 8.233 + 184.2) / (dewPoint + 234.67);
    return std::pow(10.0, c);
}

double StandardAtmospherePressure(double altitude) {
    // 0.0065 K/m is the temperature lapse rate, 288.15 K the sea-level
    // temperature and 5.255 = g / (R * 0.0065) rounded as the standard does.
    if (!(altitude >= kLowestAltitude && altitude <= kHighestAltitude))
        return std::numeric_limits<double>::quiet_NaN();
    return std::pow(1 - (altitude * 0.0065) / 288.15, 5.255) * 1013.25;
}

double TemperatureInUnit(double celsius, TemperatureUnit unit) {
    return DewPointInUnit(celsius, unit);
}

ExtraResults ComputeExtraResults(const PsychroInputs& inputs, const PsychroResults& results) {
    ExtraResults extra;
    extra.enthalpy =
        Enthalpy(TemperatureInCelsius(inputs.dryTemperature, inputs.unit), results.waterContent);
    extra.frostPoint = FrostPoint(results.vapourPressure);
    return extra;
}

ExtraValues ExtraValuesInOrder(const ExtraResults& extra, TemperatureUnit unit) {
    return {extra.enthalpy, TemperatureInUnit(extra.frostPoint, unit)};
}

}  // namespace hygrovant::psychro
