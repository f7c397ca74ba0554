// Fixed-point rendering of doubles, digit for digit what "%.*f" prints in the
// C locale (the exact binary value, rounded half to even), without the C
// locale and without the cost of a general formatter for the common case.
#pragma once

#include <cstddef>

namespace hygrovant::psychro {

// Writes the fixed-point text of a finite `value` with `decimals` digits
// after the point (0..17; other counts are clamped to that range) into `out`, which must have room
// for 340 bytes. Returns the number of bytes written. Non-finite values are the caller's.
std::size_t WriteFixed(char* out, double value, int decimals);

}  // namespace hygrovant::psychro
