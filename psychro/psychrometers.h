// Named psychrometers and their published coefficients over water and ice,
// for the options that choose an instrument by name. The calculation itself
// takes any pair (PsychrometerCoefficients); this is only the list.
#pragma once

#include <span>
#include <string_view>

#include "psychro/psychro_formulas.h"

namespace hygrovant::psychro {

struct NamedPsychrometer {
    std::string_view name;         // as typed on the command line
    std::string_view description;  // one line, English
    PsychrometerCoefficients coefficients;
};

// In the order the help lists them; the first is the calculator's default.
std::span<const NamedPsychrometer> NamedPsychrometers();

// The instrument of that name (letter case ignored), or null.
const NamedPsychrometer* FindPsychrometer(std::string_view name);

}  // namespace hygrovant::psychro
