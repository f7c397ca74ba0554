// Arbitrary bytes through the number reader and the whole calculation pass.
// The reader must agree with the C library's strtod (in the C locale) on
// every text that is plain decimal notation, and every pass must give eleven
// well-formed texts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "psychro/calculation_pass.h"

namespace hygrovant::psychro {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// strtod also reads hexadecimal numbers and the words inf, infinity and nan,
// which the reader deliberately does not; such texts have no reference value.
bool HasReference(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= text.size()) return true;
    const char c = text[i];
    if (c == 'i' || c == 'I' || c == 'n' || c == 'N') return false;
    if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) return false;
    return true;
}

void CheckReader(std::string_view text) {
    const double value = psychro::ParseInputNumber(text);
    std::string copy(text);
    if (const auto comma = copy.find(','); comma != std::string::npos) copy[comma] = '.';
    if (!HasReference(copy)) return;
    // strtod stops at the first NUL, as the reader stops at any character
    // that cannot continue a number.
    const double reference = std::strtod(copy.c_str(), nullptr);
    if (std::memcmp(&value, &reference, sizeof value) != 0) __builtin_trap();
}

// The fixed-point writer must print what "%.*f" prints in the C locale, at
// the decimal counts of the results and at one more chosen by the input.
void CheckWriter(double value, int anyDecimals) {
    if (!std::isfinite(value)) return;
    for (int decimals : {5, 7, anyDecimals}) {
        char reference[400];
        std::snprintf(reference, sizeof reference, "%.*f", decimals, value);
        if (psychro::FormatFixed(value, decimals) != reference) __builtin_trap();
    }
}

bool WellFormed(const std::string& t, int decimals) {
    if (t == "nan" || t == "inf" || t == "-inf") return true;
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    const std::size_t digitsStart = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    if (i == digitsStart || i >= t.size() || t[i] != '.') return false;
    if (i - digitsStart > 1 && t[digitsStart] == '0') return false;  // no leading zeros
    ++i;
    const std::size_t fraction = t.size() - i;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return fraction == static_cast<std::size_t>(decimals) && t.size() <= 318;
}

}  // namespace

}  // namespace hygrovant::psychro

using namespace hygrovant;
using namespace hygrovant::psychro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto unit = static_cast<psychro::TemperatureUnit>(data[0] % 4);
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // Three texts separated by the byte 0x1F (unit separator); missing ones
    // are empty, as empty fields are.
    std::string_view parts[3];
    for (auto& part : parts) {
        const auto sep = rest.find('\x1f');
        part = rest.substr(0, sep);
        rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    }
    for (const auto& part : parts) {
        CheckReader(part);
        CheckWriter(psychro::ParseInputNumber(part), (data[0] >> 2) % 18);
    }
    const auto texts = psychro::RunCalculationPass(parts[0], parts[1], parts[2], unit);
    for (int i = 0; i < psychro::kResultCount; ++i) {
        if (texts[i].fieldId != 103 + i) __builtin_trap();
        if (!WellFormed(texts[i].text, i < 2 ? 7 : 5)) __builtin_trap();
    }
    return 0;
}
