#include "cli_options.h"

#include <algorithm>

namespace hygrovant::cli {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return s;
}

bool LooksLikeNumber(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    const char c = arg[1];
    return (c >= '0' && c <= '9') || c == '.' || c == ',';
}

}  // namespace

std::optional<psychro::TemperatureUnit> ParseUnitName(const std::string& text) {
    const std::string s = Lower(text);
    if (s == "c" || s == "celsius") return psychro::TemperatureUnit::Celsius;
    if (s == "f" || s == "fahrenheit") return psychro::TemperatureUnit::Fahrenheit;
    if (s == "k" || s == "kelvin") return psychro::TemperatureUnit::Kelvin;
    return std::nullopt;
}

CliParseResult ParseCommandLine(const std::vector<std::string>& args) {
    CliParseResult result;
    CliOptions& o = result.options;
    bool onlyPositional = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (onlyPositional || arg == "-" || LooksLikeNumber(arg) || arg.empty() || arg[0] != '-') {
            o.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyPositional = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        auto takeValue = [&](std::string& out) -> bool {
            if (value) {
                out = *value;
                return true;
            }
            if (i + 1 >= args.size()) {
                result.error = "option " + name + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (name == "--help" || name == "-h") {
            o.showHelp = true;
        } else if (name == "--version" || name == "-V") {
            o.showVersion = true;
        } else if (name == "--unit" || name == "-u") {
            std::string v;
            if (!takeValue(v)) return result;
            const auto unit = ParseUnitName(v);
            if (!unit) {
                result.error = "unknown unit '" + v + "' (celsius, fahrenheit or kelvin)";
                return result;
            }
            o.unit = *unit;
        } else if (name == "--format") {
            std::string v;
            if (!takeValue(v)) return result;
            const std::string f = Lower(v);
            if (f == "text") {
                o.format = OutputFormat::Text;
            } else if (f == "csv") {
                o.format = OutputFormat::Csv;
            } else {
                result.error = "unknown format '" + v + "' (text or csv)";
                return result;
            }
            o.formatGiven = true;
        } else {
            result.error = "unknown option " + name;
            return result;
        }
    }
    return result;
}

std::string UsageText() {
    return "Usage: hygrovant-calc [--unit celsius|fahrenheit|kelvin] [--format text|csv]"
           " DRY WET PRESSURE\n"
           "\n"
           "Computes the psychrometric results of one reading: DRY and WET are the\n"
           "dry-bulb and wet-bulb temperatures in the chosen unit (default Celsius),\n"
           "PRESSURE is the air pressure in hPa. A comma may stand for the decimal point.\n"
           "\n"
           "Options:\n"
           "  -u, --unit UNIT    temperature unit: celsius, fahrenheit, kelvin (or c, f, k)\n"
           "      --format FMT   text (default): one named result per line;\n"
           "                     csv: a header of field names and one row of values\n"
           "  -h, --help         show this help and exit\n"
           "  -V, --version      show the version and exit\n"
           "\n"
           "Exit status: 0 on success, 2 on wrong usage.\n";
}

}  // namespace hygrovant::cli
