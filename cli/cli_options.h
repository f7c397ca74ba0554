// Command-line options of hygrovant-calc and their parsing. Owns nothing but
// the option values; reading files and printing results live elsewhere.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/batch_calc.h"
#include "psychro/calculation_pass.h"

namespace hygrovant::cli {

enum class OutputFormat { Text, Csv, Json };

struct CliOptions {
    psychro::TemperatureUnit unit = psychro::TemperatureUnit::Celsius;
    OutputFormat format = OutputFormat::Text;
    bool formatGiven = false;
    bool showHelp = false;
    bool showVersion = false;
    std::vector<std::string> positional;

    // Batch form. batchOptionGiven is set by every option that only the
    // batch form has (and by --format json).
    bool batchOptionGiven = false;
    BatchOptions batch;
    std::string outputPath;  // empty: standard output
    bool threadsGiven = false;
};

struct CliParseResult {
    CliOptions options;
    std::string error;  // empty when the command line was understood
};

// Parses argv[1..]. Arguments that look like negative numbers ("-5", "-.5")
// are positional, so temperatures below zero need no "--".
CliParseResult ParseCommandLine(const std::vector<std::string>& args);

// The form a parsed command line asks for. Batch when any batch option is
// given. Otherwise single when there are exactly three arguments, none "-"
// and none that is both not a number and an existing file; arguments that
// are all numbers in another count are a wrong count of readings (usage
// error); anything else is batch. `exists` tells whether a path names
// something in the file system.
enum class CliForm { Single, Batch, WrongReadingCount };
CliForm ChooseForm(const CliOptions& options, bool (*exists)(const std::string& path));

// Accepts celsius|fahrenheit|kelvin and c|f|k, in any letter case.
std::optional<psychro::TemperatureUnit> ParseUnitName(const std::string& text);

std::string UsageText();

}  // namespace hygrovant::cli
