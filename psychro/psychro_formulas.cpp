#include "psychro/psychro_formulas.h"

#include <cmath>

namespace hygrovant::psychro {

const double A = 3.9083 * 1e-3;
const double B = 5.775 * 1e-7;
const double C = 4.183 * 1e-12;

double Pt100Resistance(double t) {
    // Resistance in ohms of an element with 100 ohms at 0 degC. Zero takes
    // the first branch; the formula is applied at any temperature.
    if (t >= 0) {
        return ((A * t + 1) - B * (t * t)) * 100;
    }
    return (((A * t + 1) - B * (t * t)) - C * (((t * t) * t) * (t - 100))) * 100;
}

double SaturationVapourPressure(double t) {
    // Magnus form with a power of ten: over water from 0 degC up, over ice
    // below.
    if (t >= 0) {
        return std::pow(10.0, (t * 7.5) / (t + 235)) * 6.107;
    }
    return std::pow(10.0, (t * 9.5) / (t + 265)) * 6.107;
}

double PsychrometerVapourPressure(double wetSaturation, double dry, double wet, double pressure) {
    return PsychrometerVapourPressure(wetSaturation, dry, wet, pressure,
                                      PsychrometerCoefficients{});
}

double PsychrometerVapourPressure(double wetSaturation, double dry, double wet, double pressure,
                                  const PsychrometerCoefficients& coefficients) {
    // The branch follows the dry temperature; the correction factor of the
    // water branch uses the wet temperature. The coefficient is the last
    // factor, as the literal was, so the default pair changes no bit.
    if (dry >= 0) {
        return wetSaturation -
               (((wet * 0.00115 + 1) * (dry - wet)) * pressure) * coefficients.water;
    }
    return wetSaturation - ((dry - wet) * pressure) * coefficients.ice;
}

double RelativeHumidity(double vapour, double saturation) {
    return (vapour / saturation) * 100;
}

double HumidityPerVolume(double vapour, double t) {
    return (vapour * 0.793) / (t * kInverseIcePoint + 1);
}

double WaterContent(double vapour, double pressure) {
    return (vapour * 623) / (pressure - vapour * 0.377);
}

double DewPoint(double vapour) {
    // log10 formed as ln(e) / ln(10); the constants are not the exact
    // inverse of the Magnus form, so DewPoint(6.107) is not 0.
    const double c = std::log(vapour) / std::log(10.0);
    return (c * 234.67 - 184.2) / (8.233 - c);
}

double DryAirDensity(double t, double pressure) {
    // Ideal gas law with R = 287 J/(kg K), the pressure converted to Pa.
    return (pressure * 100) / ((t + 273.15) * 287);
}

}  // namespace hygrovant::psychro
