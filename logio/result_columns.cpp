#include "logio/result_columns.h"

#include <charconv>

#include "psychro/extra_results.h"
#include "psychro/uncertainty.h"

namespace hygrovant::logio {

bool HasResultExtensions(const BatchOptions& o) {
    return o.reading != psychro::HumidityReading::WetBulb || o.altitude || o.extra || o.uncertainty;
}

std::vector<ResultColumn> ResultColumns(const BatchOptions& o) {
    const std::string temperature(psychro::TemperatureUnitSymbol(o.unit));
    std::vector<ResultColumn> columns;
    if (o.reading != psychro::HumidityReading::WetBulb) {
        columns.push_back({"wetTemperature", "Wet-bulb temperature T'", temperature, 5});
        if (o.uncertainty)
            columns.push_back(
                {"wetTemperatureUncertainty", "  standard uncertainty", temperature, 5});
    }
    if (o.altitude)
        columns.push_back({"pressure", "Air pressure of the standard atmosphere", "hPa", 5});
    auto add = [&](const psychro::ResultFieldInfo& f, bool isTemperature) {
        const std::string unit = isTemperature ? temperature : std::string(f.unit);
        columns.push_back({std::string(f.name), std::string(f.description), unit, f.decimals});
        if (o.uncertainty) {
            columns.push_back(
                {std::string(f.name) + "Uncertainty", "  standard uncertainty", unit, f.decimals});
        }
    };
    for (const psychro::ResultFieldInfo& f : psychro::kResultFields) add(f, f.fieldId == 113);
    if (o.extra) {
        for (const psychro::ResultFieldInfo& f : psychro::kExtraResultFields)
            add(f, f.unit.empty());
    }
    return columns;
}

ExtendedResult ComputeExtended(const BatchOptions& o, const psychro::PsychroInputs& typed) {
    ExtendedResult r;
    ComputeExtended(o, typed, o.altitude ? psychro::StandardAtmospherePressure(*o.altitude) : 0.0,
                    r);
    return r;
}

void ComputeExtended(const BatchOptions& o, const psychro::PsychroInputs& typed,
                     double altitudePressure, ExtendedResult& r) {
    r.error = psychro::InverseError::None;
    r.count = 0;
    psychro::PsychroInputs reading = typed;
    reading.coefficients = o.coefficients;
    if (o.altitude) reading.pressure = altitudePressure;
    const psychro::WetBulbReading wet =
        psychro::WetBulbFrom(o.reading, reading.dryTemperature, reading.wetTemperature,
                             reading.pressure, reading.unit, reading.coefficients);
    r.inputs = reading;
    if (!wet.ok()) {
        r.error = wet.error;
        return;
    }
    r.inputs.wetTemperature = wet.wetTemperature;
    r.results = psychro::ComputePsychroResults(r.inputs);
    const psychro::ResultValues values = psychro::ResultValuesInFieldOrder(r.results, o.unit);
    const psychro::ExtraValues extra =
        o.extra
            ? psychro::ExtraValuesInOrder(psychro::ComputeExtraResults(r.inputs, r.results), o.unit)
            : psychro::ExtraValues{};
    psychro::ResultUncertainties u;
    if (o.uncertainty)
        u = psychro::PropagateUncertainty(o.reading, reading, *o.uncertainty,
                                          r.inputs.wetTemperature, r.results);
    auto push = [&](double v, int decimals) {
        r.decimals[r.count] = decimals;
        r.values[r.count++] = v;
    };
    if (o.reading != psychro::HumidityReading::WetBulb) {
        push(r.inputs.wetTemperature,
             psychro::WetTemperatureDecimals(o.reading, reading, r.inputs.wetTemperature));
        if (o.uncertainty) push(u.wetTemperature, 5);
    }
    if (o.altitude) push(r.inputs.pressure, 5);
    for (int i = 0; i < psychro::kResultCount; ++i) {
        push(values[i], psychro::kResultFields[i].decimals);
        if (o.uncertainty) push(u.results[i], psychro::kResultFields[i].decimals);
    }
    if (o.extra) {
        for (int i = 0; i < psychro::kExtraResultCount; ++i) {
            push(extra[i], psychro::kExtraResultFields[i].decimals);
            if (o.uncertainty) push(u.extra[i], psychro::kExtraResultFields[i].decimals);
        }
    }
}

std::string AltitudePressureText(double altitude) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer,
                                         psychro::StandardAtmospherePressure(altitude));
    return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

}  // namespace hygrovant::logio
