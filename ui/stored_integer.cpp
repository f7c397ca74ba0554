#include "ui/stored_integer.h"

#include <climits>

#include "psychro/c_locale_chars.h"

namespace hygrovant::ui {

namespace {
// The copy the conversion works on holds 511 characters and the terminator.
constexpr std::size_t kCopyLimit = 511;
}  // namespace

int ParseStoredInteger(std::string_view text) {
    text = text.substr(0, kCopyLimit);
    if (const std::size_t zero = text.find('\0'); zero != std::string_view::npos)
        text = text.substr(0, zero);
    std::size_t i = 0;
    while (i < text.size() && psychro::IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated as a negative number, whose range reaches INT_MIN.
    long long value = 0;
    const long long floor = static_cast<long long>(INT_MIN);
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 - (text[i] - '0');
        if (value < floor) {
            value = floor;
            // The rest of the digits cannot bring it back into range.
            break;
        }
    }
    if (negative) return static_cast<int>(value);
    if (value < -static_cast<long long>(INT_MAX)) return INT_MAX;
    return static_cast<int>(-value);
}

}  // namespace hygrovant::ui
