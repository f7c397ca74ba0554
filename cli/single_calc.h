// Output of one calculation pass in the formats of hygrovant-calc.
#pragma once

#include <string>

#include "psychro/calculation_pass.h"

namespace hygrovant::cli {

// Eleven lines "name  value unit", names padded and values right-aligned.
std::string FormatResultsAsText(const psychro::ResultTexts& texts, psychro::TemperatureUnit unit);

// A header line of the eleven PsychroResults field names, then one row.
std::string FormatResultsAsCsv(const psychro::ResultTexts& texts);

}  // namespace hygrovant::cli
