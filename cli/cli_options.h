// Command-line options of hygrovant-calc and their parsing. Owns nothing but
// the option values; reading files and printing results live elsewhere.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calculation_pass.h"

namespace hygrovant::cli {

enum class OutputFormat { Text, Csv, Json };

struct CliOptions {
    psychro::TemperatureUnit unit = psychro::TemperatureUnit::Celsius;
    OutputFormat format = OutputFormat::Text;
    bool formatGiven = false;
    bool showHelp = false;
    bool showVersion = false;
    std::vector<std::string> positional;
};

struct CliParseResult {
    CliOptions options;
    std::string error;  // empty when the command line was understood
};

// Parses argv[1..]. Arguments that look like negative numbers ("-5", "-.5")
// are positional, so temperatures below zero need no "--".
CliParseResult ParseCommandLine(const std::vector<std::string>& args);

// Accepts celsius|fahrenheit|kelvin and c|f|k, in any letter case.
std::optional<psychro::TemperatureUnit> ParseUnitName(const std::string& text);

std::string UsageText();

}  // namespace hygrovant::cli
