#include "logio/air_flags.h"

namespace hygrovant::logio {

void AppendAirFlags(std::string& out, const psychro::PsychroInputs& in,
                    const psychro::PsychroResults& r, const psychro::InputCompleteness& complete) {
    psychro::AppendRuleNames(out, psychro::CheckPlausibility(in, r, complete));
}

}  // namespace hygrovant::logio
