// Character classes of the C locale, for number texts that must be read the
// same way whatever locale the process runs in (<cctype> consults it).
#pragma once

namespace hygrovant::psychro {

// isspace() in the C locale: space, tab, line feed, vertical tab, form feed,
// carriage return.
constexpr bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// isdigit(): the ASCII digits, in every locale.
constexpr bool IsCDigit(char c) {
    return c >= '0' && c <= '9';
}

static_assert(IsCSpace(' ') && IsCSpace('\t') && IsCSpace('\n') && IsCSpace('\v') &&
                  IsCSpace('\f') && IsCSpace('\r'),
              "the six white-space characters of the C locale");
static_assert(!IsCSpace('\0') && !IsCSpace('x') && !IsCSpace(static_cast<char>(0xA0)),
              "no other character is white space, not even a no-break space byte");
static_assert(IsCDigit('0') && IsCDigit('9') && !IsCDigit('/') && !IsCDigit(':'),
              "the digits are '0' to '9'");

}  // namespace hygrovant::psychro
