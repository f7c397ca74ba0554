// Names of impossible readings, shared by both forms of hygrovant-calc: the
// names of the plausibility rules that the window marks its fields by. The
// result texts themselves stay as the window shows them; these names only
// tell a reader which results describe air that cannot exist.
#pragma once

#include <string>

#include "psychro/calculation_pass.h"
#include "psychro/plausibility.h"

namespace hygrovant::logio {

// Appends the names of the rules the reading breaks, separated by one space,
// to `out` (see psychro::kPlausibilityRuleNames); nothing when the reading is
// possible. `complete` tells which input texts were completely numbers.
void AppendAirFlags(std::string& out, const psychro::PsychroInputs& in,
                    const psychro::PsychroResults& results,
                    const psychro::InputCompleteness& complete = {true, true, true});

}  // namespace hygrovant::logio
