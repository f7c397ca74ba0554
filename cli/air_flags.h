// Names of physically impossible air, shared by both forms of hygrovant-calc.
// The result texts themselves stay as the window shows them; these names only
// tell a reader which results describe air that cannot exist.
#pragma once

#include <string>

#include "psychro/calculation_pass.h"

namespace hygrovant::cli {

// Appends the names that apply, separated by one space, to `out`:
// vapour-pressure-not-positive, saturation-above-pressure, wet-above-dry.
// Appends nothing when the air is possible.
void AppendAirFlags(std::string& out, const psychro::PsychroInputs& in,
                    const psychro::PsychroResults& results);

}  // namespace hygrovant::cli
