// The conversion of a stored settings text to its number, as the C library's
// atoi reads it but defined for every text: leading white space (" \t\n\v\f\r"),
// an optional sign, then decimal digits up to the first other character; no
// digits give 0. Only the first 511 bytes (and nothing after a zero byte)
// count. A number outside the int range saturates at INT_MIN or INT_MAX.
// Pure: no Qt, no locale, no allocation.
#pragma once

#include <string_view>

namespace hygrovant::ui {

int ParseStoredInteger(std::string_view text);

}  // namespace hygrovant::ui
