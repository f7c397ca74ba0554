// Standard uncertainty of every result from the standard uncertainties of
// the three readings, by linear propagation (the first-order law of the
// Guide to the Expression of Uncertainty in Measurement): the readings are
// taken as uncorrelated, and for a result y = f(T, T', p)
//   u(y)^2 = (df/dT * u(T))^2 + (df/dT' * u(T'))^2 + (df/dp * u(p))^2.
// The partial derivatives are central differences of the calculation pass
// itself (see PropagateUncertainty), so they follow both branches exactly as
// the results do.
#pragma once

#include "psychro/calculation_pass.h"
#include "psychro/extra_results.h"
#include "psychro/inverse_reading.h"

namespace psychro {

// Standard uncertainties of T and T' (in the temperature unit of the inputs:
// K for Celsius and Kelvin, degF for Fahrenheit) and of p (hPa).
struct InputUncertainties {
    double dryTemperature = 0;
    double wetTemperature = 0;
    double pressure = 0;
};

// Uncertainties in the units of the printed results: the eleven in field
// order (the dew point in the temperature unit), then the enthalpy (kJ/kg)
// and the frost point (temperature unit).
struct ResultUncertainties {
    ResultValues results{};
    ExtraValues extra{};
};

// Linear propagation at the reading `inputs`. Each partial derivative is
//   (f(x + h) - f(x - h)) / (2 h),  h = 1e-5 * max(1, |x|) (unit of x),
// which keeps the truncation error (h^2 f''' / 6) and the rounding error
// (eps |f| / h) both near 1e-10 of the result. Where a result is not finite
// its uncertainty is NaN. At a branch point (T or T' at 0 degC) the
// difference straddles both branches and gives the mean of the one-sided
// slopes.
ResultUncertainties PropagateUncertainty(const PsychroInputs& inputs,
                                         const InputUncertainties& uncertainties);

// The same for a reading whose second value is of `kind`: `inputs` holds it
// in place of T' (RH in percent, or the dew point in the unit), and its
// uncertainty is uncertainties.wetTemperature, in the same units. Each
// evaluation finds T' anew (see inverse_reading.h); where the reading has no
// T' every uncertainty is NaN.
ResultUncertainties PropagateUncertainty(HumidityReading kind, const PsychroInputs& inputs,
                                         const InputUncertainties& uncertainties);

}  // namespace psychro
