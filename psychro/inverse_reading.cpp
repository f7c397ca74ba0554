#include "psychro/inverse_reading.h"

#include <cmath>

#include "psychro/extra_results.h"
#include "psychro/psychro_formulas.h"

namespace psychro {

namespace {

// The lowest wet temperature searched, degC: just above -265, where the
// ice branch of the saturation pressure turns back up.
constexpr double kLowestWetCelsius = -264;
// Width of the bracket, in the unit of T', at which the search stops.
constexpr double kRootTolerance = 1e-12;

// What the calculation pass derives from T' and compares with the reading:
// the relative humidity or the vapour pressure. It repeats the pass's own
// steps for these two results.
struct Forward {
    double dryCelsius;
    double pressure;
    double drySaturation;
    TemperatureUnit unit;
    bool wantHumidity;

    double operator()(double wet) const {
        const double tw = TemperatureInCelsius(wet, unit);
        const double e =
            PsychrometerVapourPressure(SaturationVapourPressure(tw), dryCelsius, tw, pressure);
        return wantHumidity ? RelativeHumidity(e, drySaturation) : e;
    }
};

// Root of f(x) = target on [lo, hi] with f increasing; false when the
// target lies outside f(lo)..f(hi). The Illinois form of regula falsi: the
// secant through the bracket's ends, with the value kept at an end that
// stays put halved, so that both ends close in; a secant point closer than
// half the tolerance to an end is moved inwards by that much, and a step
// that does not halve the bracket is followed by a bisection. About ten
// evaluations instead of the fifty of plain bisection.
bool Bisect(const Forward& f, double target, double lo, double hi, double& root) {
    double flo = f(lo) - target;
    double fhi = f(hi) - target;
    if (!(flo <= 0 && fhi >= 0)) return false;
    int side = 0;  // which end moved last: -1 lo, +1 hi
    bool bisect = false;
    for (int i = 0; i < 400 && hi - lo > kRootTolerance; ++i) {
        const double width = hi - lo;
        double x = lo + (hi - lo) / 2;
        if (!bisect && fhi != flo) {
            x = lo - flo * (hi - lo) / (fhi - flo);
            const double margin = kRootTolerance / 2;
            if (!(x > lo + margin)) x = lo + margin;
            if (!(x < hi - margin)) x = hi - margin;
        }
        if (x <= lo || x >= hi) break;
        const double fx = f(x) - target;
        if (fx == 0) {
            root = x;
            return true;
        }
        if (fx < 0) {
            lo = x;
            flo = fx;
            if (side == -1) fhi /= 2;
            side = -1;
        } else {
            hi = x;
            fhi = fx;
            if (side == 1) flo /= 2;
            side = 1;
        }
        bisect = !bisect && hi - lo > width / 2;
    }
    // The end whose (unhalved) value is nearer the target.
    const double nearLo = f(lo) - target;
    const double nearHi = f(hi) - target;
    root = -nearLo <= nearHi ? lo : hi;
    return true;
}

// Searches the ice branch (T' below 0 degC) and then the water branch. The
// two meet at 0 degC, where both give 6.107 hPa.
WetBulbReading Solve(const Forward& f, double target, double dry) {
    const double lowest = TemperatureInUnit(kLowestWetCelsius, f.unit);
    const double zero = TemperatureInUnit(0, f.unit);
    const double iceTop = dry < zero ? dry : zero;
    WetBulbReading reading;
    double root = 0;
    if ((lowest <= iceTop && Bisect(f, target, lowest, iceTop, root)) ||
        (dry > zero && Bisect(f, target, zero, dry, root))) {
        reading.wetTemperature = root;
    } else {
        reading.error = InverseError::NoRoot;
    }
    return reading;
}

}  // namespace

std::string_view InverseErrorText(InverseError error) {
    switch (error) {
        case InverseError::None: return "";
        case InverseError::NotFinite: return "an input is not a finite number";
        case InverseError::HumidityNotPositive: return "the relative humidity is not above 0 %";
        case InverseError::HumidityAbove100: return "the relative humidity is above 100 %";
        case InverseError::DewPointAboveTemperature:
            return "the dew point is above the dry temperature";
        case InverseError::DewPointAboveSaturation:
            return "the dew point is above that of saturated air at the dry temperature (over "
                   "ice below 0 degC)";
        case InverseError::NoRoot: return "no wet-bulb temperature gives this reading";
    }
    return "";
}

WetBulbReading WetBulbFromRelativeHumidity(double dry, double relativeHumidity, double pressure,
                                           TemperatureUnit unit) {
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
    if (relativeHumidity == 100) {
        // T' = T gives e = E(T) exactly, in both branches.
        reading.wetTemperature = dry;
        return reading;
    }
    const Forward f{t, pressure, SaturationVapourPressure(t), unit, true};
    return Solve(f, relativeHumidity, dry);
}

WetBulbReading WetBulbFromDewPoint(double dry, double dewPoint, double pressure,
                                   TemperatureUnit unit) {
    WetBulbReading reading;
    if (!std::isfinite(dry) || !std::isfinite(dewPoint) || !std::isfinite(pressure)) {
        reading.error = InverseError::NotFinite;
        return reading;
    }
    if (dewPoint > dry) {
        reading.error = InverseError::DewPointAboveTemperature;
        return reading;
    }
    const double vapour = VapourPressureAtDewPoint(TemperatureInCelsius(dewPoint, unit));
    if (!(vapour > 0) || !std::isfinite(vapour)) {
        reading.error = InverseError::NoRoot;
        return reading;
    }
    const double t = TemperatureInCelsius(dry, unit);
    if (vapour > SaturationVapourPressure(t)) {
        reading.error = InverseError::DewPointAboveSaturation;
        return reading;
    }
    const Forward f{t, pressure, SaturationVapourPressure(t), unit, false};
    return Solve(f, vapour, dry);
}

WetBulbReading WetBulbFrom(HumidityReading kind, double dry, double reading, double pressure,
                           TemperatureUnit unit) {
    switch (kind) {
        case HumidityReading::RelativeHumidity:
            return WetBulbFromRelativeHumidity(dry, reading, pressure, unit);
        case HumidityReading::DewPoint: return WetBulbFromDewPoint(dry, reading, pressure, unit);
        case HumidityReading::WetBulb: break;
    }
    WetBulbReading same;
    same.wetTemperature = reading;
    return same;
}

}  // namespace psychro
