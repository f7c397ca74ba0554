// The eight closed psychrometric formulas. Temperatures are in degrees
// Celsius, pressures in hPa. Every function is pure and evaluates in one
// fixed order of operations, so that results agree to the last printed digit
// on every compiler (the library is built with -ffp-contract=off). Nothing is
// checked or clamped: undefined arithmetic yields the IEEE infinity or NaN.
#pragma once

#include <cmath>

namespace hygrovant::psychro {

// Callendar-Van Dusen coefficients of a Pt-100 element, held as positive
// numbers that the formula subtracts. Each is formed at static
// initialisation as mantissa times a power of ten; 4.183 * 1e-12 is one ulp
// below the literal 4.183e-12, and that difference is visible in the
// seventh decimal at extreme temperatures.
extern const double A;
extern const double B;
extern const double C;

// The double nearest to 1/273.15; it is multiplied, never divided by.
inline constexpr double kInverseIcePoint = 0.0036609921288669233;

// The psychrometer coefficients of the psychrometer equation, in 1/K:
// `water` for a dry temperature at or above 0 degC (times the correction
// 1 + 0.00115 T'), `ice` below. The defaults are the figures of the
// calculator itself; an instrument ventilated otherwise has its own pair.
struct PsychrometerCoefficients {
    double water = 0.00066;
    double ice = 0.000582;
};

// The formulas are defined here, inline, so that the array code of
// reading_block.cpp evaluates exactly the same operations as the one-reading
// code. Each branch on the temperature is written as a Choose between values
// that are both computed (or between constants); where a branch only leaves
// a factor out, the other one multiplies by an exact 1, which changes no
// bit. So a loop over many readings needs no branch, and the compiler can
// keep it in vector registers.

// `yes` where `condition` holds, else `no`.
inline double Choose(bool condition, double yes, double no) {
    return condition ? yes : no;
}

// Resistance in ohms of an element with 100 ohms at 0 degC. Zero takes the
// first branch; the formula is applied at any temperature.
inline double Pt100Resistance(double t) {
    const double warm = (A * t + 1) - B * (t * t);
    const double cold = warm - C * (((t * t) * t) * (t - 100));
    return Choose(t >= 0, warm, cold) * 100;
}

// The exponent of the Magnus form below: over water from 0 degC up, over ice
// below.
inline double SaturationExponent(double t) {
    const bool water = t >= 0;
    return (t * Choose(water, 7.5, 9.5)) / (t + Choose(water, 235, 265));
}

// The saturation vapour pressure from 10 to the power SaturationExponent(t).
inline double SaturationFromPower(double power) {
    return power * 6.107;
}

// Magnus form with a power of ten.
inline double SaturationVapourPressure(double t) {
    return SaturationFromPower(std::pow(10.0, SaturationExponent(t)));
}

// The branch follows the dry temperature; the correction factor of the
// water branch uses the wet temperature. The coefficient is the last factor,
// as the literal was, so the default pair changes no bit.
inline double PsychrometerVapourPressure(double wetSaturation, double dry, double wet,
                                         double pressure,
                                         const PsychrometerCoefficients& coefficients) {
    const bool water = dry >= 0;
    const double correction = Choose(water, wet * 0.00115 + 1, 1.0);
    const double coefficient = Choose(water, coefficients.water, coefficients.ice);
    return wetSaturation - ((correction * (dry - wet)) * pressure) * coefficient;
}

// The same with the calculator's pair.
inline double PsychrometerVapourPressure(double wetSaturation, double dry, double wet,
                                         double pressure) {
    return PsychrometerVapourPressure(wetSaturation, dry, wet, pressure,
                                      PsychrometerCoefficients{});
}

inline double RelativeHumidity(double vapour, double saturation) {
    return (vapour / saturation) * 100;
}

inline double HumidityPerVolume(double vapour, double t) {
    return (vapour * 0.793) / (t * kInverseIcePoint + 1);
}

inline double WaterContent(double vapour, double pressure) {
    return (vapour * 623) / (pressure - vapour * 0.377);
}

// The dew point from the natural logarithm of the vapour pressure: log10
// formed as ln(e) / ln(10); the constants are not the exact inverse of the
// Magnus form, so DewPoint(6.107) is not 0.
inline double DewPointFromLog(double logVapour) {
    const double c = logVapour / std::log(10.0);
    return (c * 234.67 - 184.2) / (8.233 - c);
}

inline double DewPoint(double vapour) {
    return DewPointFromLog(std::log(vapour));
}

// Ideal gas law with R = 287 J/(kg K), the pressure converted to Pa.
inline double DryAirDensity(double t, double pressure) {
    return (pressure * 100) / ((t + 273.15) * 287);
}

}  // namespace hygrovant::psychro
