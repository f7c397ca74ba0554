// Small text helpers shared by the batch files.
#pragma once

#include <string>
#include <string_view>

namespace hygrovant::logio {

// The text without the blanks (spaces and tabs) around it.
inline std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The text with ASCII capitals made small; every other byte (UTF-8
// included) as it stands, whatever the locale.
inline std::string AsciiLower(std::string_view s) {
    std::string lower(s);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The text is one or more decimal digits and nothing else.
inline bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace hygrovant::logio
