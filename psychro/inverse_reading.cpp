#include "psychro/inverse_reading.h"

#include <cmath>
#include <string_view>

#include "psychro/extra_results.h"
#include "psychro/fixed_format.h"
#include "psychro/psychro_formulas.h"

namespace hygrovant::psychro {

namespace {

// The lowest wet temperature searched, degC: just above -265, where the
// ice branch of the saturation pressure turns back up.
constexpr double kLowestWetCelsius = -264;
// A step of the method below this (in the unit of T') ends the search: the
// error after it is below the step squared times f'' / 2 f' of the forward
// function (below 0.05 /K over the domain), some 5e-16 K, under a double's
// rounding (Halley's step leaves even less, of the order of the step cubed).
constexpr double kLastStep = 1e-7;
constexpr double kLn10 = 2.302585092994046;

// What the calculation pass derives from T' and compares with the reading:
// the relative humidity or the vapour pressure, with its derivative with
// respect to T' (in the unit). It repeats the pass's own steps for these two
// results.
struct Forward {
    double dryCelsius;
    double pressure;
    double drySaturation;
    TemperatureUnit unit;
    bool wantHumidity;
    PsychrometerCoefficients coefficients;

    double operator()(double wet) const {
        double slope = 0;
        double curvature = 0;
        return Evaluate(wet, slope, curvature);
    }

    // The value at `wet`, with its first and second derivatives.
    double Evaluate(double wet, double& slope, double& curvature) const {
        const double tw = TemperatureInCelsius(wet, unit);
        // At T' = T and at 0 degC the saturation pressure is known without a
        // power: E(T) and 6.107 exactly (10^0 * 6.107).
        const double ew = tw == dryCelsius ? drySaturation
                          : tw == 0        ? 6.107
                                           : SaturationVapourPressure(tw);
        const double e = PsychrometerVapourPressure(ew, dryCelsius, tw, pressure, coefficients);
        // d ln E / dt = ln10 a c / (t + c)^2 =: g, E' = E g, E'' = E' (g - 2 / (t + c)).
        const double c = tw >= 0 ? 235 : 265;
        const double g = kLn10 * (tw >= 0 ? 7.5 * 235 : 9.5 * 265) / ((tw + c) * (tw + c));
        const double ewSlope = ew * g;
        const double ewCurvature = ewSlope * (g - 2 / (tw + c));
        double de = 0;
        double dde = ewCurvature;
        if (dryCelsius >= 0) {
            const double k = coefficients.water * (tw * 0.00115 + 1);
            de = ewSlope + k * pressure -
                 coefficients.water * 0.00115 * (dryCelsius - tw) * pressure;
            dde += 2 * coefficients.water * 0.00115 * pressure;
        } else {
            de = ewSlope + coefficients.ice * pressure;
        }
        const double perUnit = unit == TemperatureUnit::Fahrenheit ? 0.5555555555555556 : 1.0;
        const double scale = wantHumidity ? 100 / drySaturation : 1.0;
        slope = scale * de * perUnit;
        curvature = scale * dde * perUnit * perUnit;
        return wantHumidity ? RelativeHumidity(e, drySaturation) : e;
    }
};

// Root of f(x) = target on [lo, hi], f increasing with f(lo) <= target <=
// f(hi) (the caller knows or has checked). Halley's variant of Newton's
// method from hi, x - 2 f f' / (2 f'^2 - f f''), which converges with the
// third power of the error where Newton's converges with the second: from a
// wet-bulb depression of 15 K, three steps. A step that leaves the bracket
// is a bisection instead; the bracket is kept from the signs seen, so that
// the search ends in any case (at most 200 evaluations).
double Newton(const Forward& f, double target, double lo, double hi, double fhi, double slopeHi,
              double curvatureHi) {
    double x = hi;
    double fx = fhi - target;
    double slope = slopeHi;
    double curvature = curvatureHi;
    for (int i = 0; i < 200; ++i) {
        if (fx == 0) return x;
        const double denominator = 2 * slope * slope - fx * curvature;
        double next = denominator > 0 ? x - 2 * fx * slope / denominator : x - fx / slope;
        // A step below the spacing of doubles: x is the root as near as it
        // can be written.
        if (next == x) return x;
        const bool bisection = !(next > lo && next < hi);
        if (bisection) next = lo + (hi - lo) / 2;
        if (next == lo || next == hi) return x;
        const double step = next - x;
        fx = f.Evaluate(next, slope, curvature) - target;
        x = next;
        if (fx < 0) {
            lo = x;
        } else {
            hi = x;
        }
        // Only a step of the method itself says how near the root is.
        if (!bisection && std::fabs(step) < kLastStep) return x;
    }
    return x;
}

// Searches the water branch when the value at 0 degC is not above the
// target, else the ice branch (T' below 0 degC). The two meet at 0 degC,
// where both give 6.107 hPa.
WetBulbReading Solve(const Forward& f, double target, double dry) {
    const double lowest = TemperatureInUnit(kLowestWetCelsius, f.unit);
    const double zero = TemperatureInUnit(0, f.unit);
    WetBulbReading reading;
    double slopeHi = 0;
    double curvatureHi = 0;
    const double fdry = f.Evaluate(dry, slopeHi, curvatureHi);
    if (!(fdry >= target)) {
        reading.error = InverseError::NoRoot;
        return reading;
    }
    if (dry > zero) {
        double slopeZero = 0;
        double curvatureZero = 0;
        const double fzero = f.Evaluate(zero, slopeZero, curvatureZero);
        if (fzero <= target) {
            reading.wetTemperature = Newton(f, target, zero, dry, fdry, slopeHi, curvatureHi);
            return reading;
        }
        const double flow = f(lowest);
        if (!(flow <= target)) {
            reading.error = InverseError::NoRoot;
            return reading;
        }
        reading.wetTemperature = Newton(f, target, lowest, zero, fzero, slopeZero, curvatureZero);
        return reading;
    }
    const double flow = f(lowest);
    if (!(lowest <= dry) || !(flow <= target)) {
        reading.error = InverseError::NoRoot;
        return reading;
    }
    reading.wetTemperature = Newton(f, target, lowest, dry, fdry, slopeHi, curvatureHi);
    return reading;
}

// T and p inside the domain in which the solution gives the reading back.
bool InsideDomain(double dryCelsius, double pressure) {
    return dryCelsius >= kLowestSolvedDryCelsius && dryCelsius <= kHighestSolvedDryCelsius &&
           pressure >= kLowestSolvedPressure && pressure <= kHighestSolvedPressure;
}

// The vapour pressure of a dew point at the foot of the domain, hPa.
double LowestSolvedVapourPressure() {
    static const double lowest = VapourPressureAtDewPoint(kLowestSolvedDewPointCelsius);
    return lowest;
}

// A fixed-point text of 5 decimals, with a negative zero written as zero:
// a reading of 0.00000 and one of -0.00000 are the same reading.
std::string_view FiveDecimals(char* buffer, double value) {
    std::size_t n = WriteFixed(buffer, value, 5);
    std::string_view text(buffer, n);
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string_view::npos)
        text.remove_prefix(1);
    return text;
}

}  // namespace

std::string_view InverseErrorText(InverseError error) {
    switch (error) {
        case InverseError::None: return "";
        case InverseError::NotFinite: return "an input is not a finite number";
        case InverseError::HumidityNotPositive: return "the relative humidity is not above 0 %";
        case InverseError::HumidityAbove100: return "the relative humidity is above 100 %";
        case InverseError::DewPointAboveSaturation:
            return "the dew point is above that of saturated air at the dry temperature (over "
                   "water from 0 degC up, over ice below)";
        case InverseError::NoRoot: return "no wet-bulb temperature gives this reading";
        case InverseError::OutsideDomain:
            return "outside the range in which the wet-bulb temperature is found (T from -100 "
                   "to 200 degC, dew point from -100 degC, pressure from 100 to 2000 hPa)";
    }
    return "";
}

WetBulbReading WetBulbFromRelativeHumidity(double dry, double relativeHumidity, double pressure,
                                           TemperatureUnit unit,
                                           const PsychrometerCoefficients& coefficients) {
    WetBulbReading reading;
    if (!std::isfinite(dry) || !std::isfinite(relativeHumidity) || !std::isfinite(pressure)) {
        reading.error = InverseError::NotFinite;
    } else if (relativeHumidity <= 0) {
        reading.error = InverseError::HumidityNotPositive;
    } else if (relativeHumidity > 100) {
        reading.error = InverseError::HumidityAbove100;
    }
    if (!reading.ok()) return reading;
    const double t = TemperatureInCelsius(dry, unit);
    const double saturation = SaturationVapourPressure(t);
    if (!InsideDomain(t, pressure) ||
        !(relativeHumidity / 100 * saturation >= LowestSolvedVapourPressure())) {
        reading.error = InverseError::OutsideDomain;
        return reading;
    }
    if (relativeHumidity == 100) {
        // T' = T gives e = E(T) exactly, in both branches.
        reading.wetTemperature = dry;
        return reading;
    }
    const Forward f{t, pressure, saturation, unit, true, coefficients};
    return Solve(f, relativeHumidity, dry);
}

WetBulbReading WetBulbFromDewPoint(double dry, double dewPoint, double pressure,
                                   TemperatureUnit unit,
                                   const PsychrometerCoefficients& coefficients) {
    WetBulbReading reading;
    if (!std::isfinite(dry) || !std::isfinite(dewPoint) || !std::isfinite(pressure)) {
        reading.error = InverseError::NotFinite;
        return reading;
    }
    const double t = TemperatureInCelsius(dry, unit);
    const double tau = TemperatureInCelsius(dewPoint, unit);
    if (!InsideDomain(t, pressure) || !(tau >= kLowestSolvedDewPointCelsius)) {
        reading.error = InverseError::OutsideDomain;
        return reading;
    }
    const double saturation = SaturationVapourPressure(t);
    // The highest dew point air at T can have, in the unit, is the dew-point
    // formula's own value for saturated air.
    const double limit = DewPointInUnit(DewPoint(saturation), unit);
    // A dew point that prints as that limit is saturated air, from either
    // side of it: the dew point printed for RH 100 % gives RH 100 % back.
    char a[340];
    char b[340];
    if (dewPoint == limit || FiveDecimals(a, dewPoint) == FiveDecimals(b, limit)) {
        reading.wetTemperature = dry;
        return reading;
    }
    if (dewPoint > limit) {
        reading.error = InverseError::DewPointAboveSaturation;
        return reading;
    }
    const double vapour = VapourPressureAtDewPoint(tau);
    if (!(vapour > 0) || !std::isfinite(vapour)) {
        reading.error = InverseError::NoRoot;
        return reading;
    }
    if (vapour >= saturation) {
        // Below the limit by rounding only: saturated air.
        reading.wetTemperature = dry;
        return reading;
    }
    const Forward f{t, pressure, saturation, unit, false, coefficients};
    return Solve(f, vapour, dry);
}

WetBulbReading WetBulbFrom(HumidityReading kind, double dry, double reading, double pressure,
                           TemperatureUnit unit, const PsychrometerCoefficients& coefficients) {
    switch (kind) {
        case HumidityReading::RelativeHumidity:
            return WetBulbFromRelativeHumidity(dry, reading, pressure, unit, coefficients);
        case HumidityReading::DewPoint:
            return WetBulbFromDewPoint(dry, reading, pressure, unit, coefficients);
        case HumidityReading::WetBulb: break;
    }
    WetBulbReading same;
    same.wetTemperature = reading;
    return same;
}

int WetTemperatureDecimals(HumidityReading kind, const PsychroInputs& reading,
                           double wetTemperature) {
    if (kind == HumidityReading::WetBulb || !std::isfinite(wetTemperature))
        return kFewestWetDecimals;
    char wanted[340];
    const std::string_view target = FiveDecimals(wanted, reading.wetTemperature);
    const double t = TemperatureInCelsius(reading.dryTemperature, reading.unit);
    const double saturation = SaturationVapourPressure(t);
    for (int decimals = kFewestWetDecimals; decimals < kMostWetDecimals; ++decimals) {
        char typed[340];
        const std::size_t n = WriteFixed(typed, wetTemperature, decimals);
        const double retyped = ParseInputNumber(std::string_view(typed, n));
        const double tw = TemperatureInCelsius(retyped, reading.unit);
        const double e = PsychrometerVapourPressure(SaturationVapourPressure(tw), t, tw,
                                                    reading.pressure, reading.coefficients);
        const double back = kind == HumidityReading::RelativeHumidity
                                ? RelativeHumidity(e, saturation)
                                : DewPointInUnit(DewPoint(e), reading.unit);
        if (!std::isfinite(back)) continue;
        char got[340];
        if (FiveDecimals(got, back) == target) return decimals;
    }
    return kMostWetDecimals;
}

}  // namespace hygrovant::psychro
