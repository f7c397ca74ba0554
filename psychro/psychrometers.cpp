#include "psychro/psychrometers.h"

#include <array>

namespace hygrovant::psychro {

namespace {

// Where a source gives no value over ice, the ice value is the water value
// times 0.000582 / 0.00066, the ratio of the heats of evaporation and of
// sublimation that the default pair has.
constexpr std::array<NamedPsychrometer, 4> kPsychrometers = {{
    {"sling", "whirled (sling) psychrometer, about 3 m/s: the default pair", {0.00066, 0.000582}},
    {"assmann", "aspirated psychrometer of the Assmann type, 2.5 to 5 m/s", {0.000662, 0.000583}},
    {"screen", "naturally ventilated psychrometer in a screen, about 1 m/s", {0.000800, 0.000705}},
    {"indoor", "psychrometer without ventilation, indoors", {0.001200, 0.001058}},
}};

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::span<const NamedPsychrometer> NamedPsychrometers() {
    return kPsychrometers;
}

const NamedPsychrometer* FindPsychrometer(std::string_view name) {
    for (const NamedPsychrometer& p : kPsychrometers) {
        if (p.name.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) same = Lower(name[i]) == p.name[i];
        if (same) return &p;
    }
    return nullptr;
}

}  // namespace hygrovant::psychro
