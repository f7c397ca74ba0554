#include "psychro/uncertainty.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace psychro {

namespace {

constexpr int kAll = kResultCount + kExtraResultCount;
using AllValues = std::array<double, kAll>;

AllValues Evaluate(HumidityReading kind, const PsychroInputs& reading) {
    PsychroInputs inputs = reading;
    const WetBulbReading wet = WetBulbFrom(kind, reading.dryTemperature, reading.wetTemperature,
                                           reading.pressure, reading.unit);
    if (!wet.ok()) {
        AllValues none{};
        none.fill(std::numeric_limits<double>::quiet_NaN());
        return none;
    }
    inputs.wetTemperature = wet.wetTemperature;
    const PsychroResults r = ComputePsychroResults(inputs);
    const ResultValues values = ResultValuesInFieldOrder(r, inputs.unit);
    const ExtraValues extra = ExtraValuesInOrder(ComputeExtraResults(inputs, r), inputs.unit);
    AllValues all{};
    std::copy(values.begin(), values.end(), all.begin());
    std::copy(extra.begin(), extra.end(), all.begin() + kResultCount);
    return all;
}

}  // namespace

ResultUncertainties PropagateUncertainty(const PsychroInputs& inputs,
                                         const InputUncertainties& uncertainties) {
    return PropagateUncertainty(HumidityReading::WetBulb, inputs, uncertainties);
}

ResultUncertainties PropagateUncertainty(HumidityReading kind, const PsychroInputs& inputs,
                                         const InputUncertainties& uncertainties) {
    const AllValues centre = Evaluate(kind, inputs);
    AllValues variance{};
    double PsychroInputs::*const members[3] = {
        &PsychroInputs::dryTemperature, &PsychroInputs::wetTemperature, &PsychroInputs::pressure};
    const double u[3] = {uncertainties.dryTemperature, uncertainties.wetTemperature,
                         uncertainties.pressure};
    for (int k = 0; k < 3; ++k) {
        if (u[k] == 0) continue;
        const double x = inputs.*members[k];
        const double h = 1e-5 * std::max(1.0, std::fabs(x));
        PsychroInputs up = inputs;
        PsychroInputs down = inputs;
        up.*members[k] = x + h;
        down.*members[k] = x - h;
        // The step actually taken, after rounding x + h and x - h.
        const double step = up.*members[k] - down.*members[k];
        const AllValues above = Evaluate(kind, up);
        const AllValues below = Evaluate(kind, down);
        for (int i = 0; i < kAll; ++i) {
            const double slope = (above[i] - below[i]) / step;
            variance[i] += (slope * u[k]) * (slope * u[k]);
        }
    }
    ResultUncertainties result;
    for (int i = 0; i < kAll; ++i) {
        const double value = std::isfinite(centre[i]) ? std::sqrt(variance[i])
                                                      : std::numeric_limits<double>::quiet_NaN();
        if (i < kResultCount) {
            result.results[i] = value;
        } else {
            result.extra[i - kResultCount] = value;
        }
    }
    return result;
}

}  // namespace psychro
