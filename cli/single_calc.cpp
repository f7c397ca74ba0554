#include "cli/single_calc.h"

#include <algorithm>

namespace hygrovant::cli {

namespace {

std::string_view DisplayUnit(const psychro::ResultFieldInfo& field, psychro::TemperatureUnit unit) {
    if (field.fieldId != 113) return field.unit;
    switch (unit) {
        case psychro::TemperatureUnit::Fahrenheit: return "°F";
        case psychro::TemperatureUnit::Kelvin: return "K";
        default: return "°C";
    }
}

}  // namespace

std::string FormatResultsAsText(const psychro::ResultTexts& texts, psychro::TemperatureUnit unit) {
    std::size_t nameWidth = 0;
    std::size_t valueWidth = 0;
    for (int i = 0; i < psychro::kResultCount; ++i) {
        nameWidth = std::max(nameWidth, psychro::kResultFields[i].description.size());
        valueWidth = std::max(valueWidth, texts[i].text.size());
    }
    std::string out;
    for (int i = 0; i < psychro::kResultCount; ++i) {
        const auto& field = psychro::kResultFields[i];
        out += field.description;
        out.append(nameWidth - field.description.size() + 2, ' ');
        out.append(valueWidth - texts[i].text.size(), ' ');
        out += texts[i].text;
        const std::string_view u = DisplayUnit(field, unit);
        if (!u.empty()) {
            out += ' ';
            out += u;
        }
        out += '\n';
    }
    return out;
}

std::string FormatResultsAsCsv(const psychro::ResultTexts& texts) {
    std::string out;
    for (int i = 0; i < psychro::kResultCount; ++i) {
        if (i) out += ',';
        out += psychro::kResultFields[i].name;
    }
    out += '\n';
    for (int i = 0; i < psychro::kResultCount; ++i) {
        if (i) out += ',';
        out += texts[i].text;
    }
    out += '\n';
    return out;
}

}  // namespace hygrovant::cli
