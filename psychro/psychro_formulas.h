// The eight closed psychrometric formulas. Temperatures are in degrees
// Celsius, pressures in hPa. Every function is pure and evaluates in one
// fixed order of operations, so that results agree to the last printed digit
// on every compiler (the library is built with -ffp-contract=off). Nothing is
// checked or clamped: undefined arithmetic yields the IEEE infinity or NaN.
#pragma once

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

double Pt100Resistance(double t);
double SaturationVapourPressure(double t);
double PsychrometerVapourPressure(double wetSaturation, double dry, double wet, double pressure);
// The same with the coefficients of another instrument; the default pair
// gives the same bits as the form above.
double PsychrometerVapourPressure(double wetSaturation, double dry, double wet, double pressure,
                                  const PsychrometerCoefficients& coefficients);
double RelativeHumidity(double vapour, double saturation);
double HumidityPerVolume(double vapour, double t);
double WaterContent(double vapour, double pressure);
double DewPoint(double vapour);
double DryAirDensity(double t, double pressure);

}  // namespace hygrovant::psychro
