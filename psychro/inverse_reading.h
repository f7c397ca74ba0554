// The wet-bulb temperature T' that the psychrometer would show for air given
// by another humidity reading: the relative humidity or the dew point, with
// the dry temperature T and the pressure. The forward formulas are solved
// numerically, so that the calculation pass run on (T, T', p) gives back the
// reading to the last printed decimal. A reading that no air can give is an
// error value, never a number.
#pragma once

#include <string_view>

#include "psychro/calculation_pass.h"

namespace psychro {

enum class InverseError {
    None = 0,
    NotFinite,                 // an input is infinite or NaN
    HumidityNotPositive,       // RH <= 0 %: no vapour, no dew point
    HumidityAbove100,          // RH > 100 %
    DewPointAboveTemperature,  // dew point above T
    // The dew point's vapour pressure is above saturation at T: the dew point
    // formula is over water, and below 0 degC saturation is over ice.
    DewPointAboveSaturation,
    NoRoot,  // no T' at or below T gives the reading
};

// Readable English text of an error, for messages ("" for None).
std::string_view InverseErrorText(InverseError error);

// What the second reading of a row is: the wet-bulb temperature of the
// psychrometer itself, the relative humidity in percent or the dew point.
enum class HumidityReading { WetBulb = 0, RelativeHumidity, DewPoint };

struct WetBulbReading {
    double wetTemperature = 0;  // T' in the unit of the inputs
    InverseError error = InverseError::None;
    bool ok() const { return error == InverseError::None; }
};

// T' from T, the relative humidity in percent (0 < RH <= 100) and the
// pressure in hPa; T and T' in `unit`. Solves
//   RelativeHumidity(PsychrometerVapourPressure(E(T'), T, T', p), E(T)) = RH
// for T' in [-264 degC, T], where E is SaturationVapourPressure: the vapour
// pressure grows with T' on the ice branch (T' < 0) and on the water branch
// (T' >= 0) alike, and is continuous at 0, so a bracketed search on each branch finds
// the one root. The root is kept to 1e-12 in the unit of T', far below what
// changes the fifth decimal of any result.
WetBulbReading WetBulbFromRelativeHumidity(double dry, double relativeHumidity, double pressure,
                                           TemperatureUnit unit);

// T' from T, the dew point (both in `unit`) and the pressure in hPa. The
// vapour pressure is VapourPressureAtDewPoint(dew point in degC), the exact
// inverse of DewPoint; T' is then the root of
//   PsychrometerVapourPressure(E(T'), T, T', p) = e
// found as above. A dew point above T is an error.
WetBulbReading WetBulbFromDewPoint(double dry, double dewPoint, double pressure,
                                   TemperatureUnit unit);

// T' from T, the second reading of the given kind and the pressure: the
// reading itself for WetBulb, else one of the two functions above.
WetBulbReading WetBulbFrom(HumidityReading kind, double dry, double reading, double pressure,
                           TemperatureUnit unit);

}  // namespace psychro
