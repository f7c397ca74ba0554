/*
 * Turns the command line of hygrovant-calc into option values and decides whether it asks for one
 * reading or for a batch run. ParseCommandLine walks the arguments once, sorting them into
 * positionals and options, and then checks the combinations that depend on more than one option.
 * ChooseForm takes the resulting options and relies on batchOptionGiven, which the parser sets
 * along the way, before it looks at the positionals. Problems come back as text in the result;
 * nothing here prints or exits. The usage text repeats the same rules for the user, so a change to
 * the parser or to ChooseForm needs a matching change there.
 */
#include "cli/cli_options.h"

#include <algorithm>

namespace hygrovant::cli {

namespace {

// Folds ASCII A to Z only, so the result does not depend on the locale and bytes of multibyte
// characters pass unchanged. The argument is a copy, which leaves the caller's text in its
// original case for error messages.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return s;
}

// Only the character after the minus is examined: "-5", "-.5" and "-,5" pass, and so does "-5x".
// An option whose name begins with a digit, dot or comma could therefore not be recognised by
// ParseCommandLine.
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

// On the first bad argument the result is returned at once, with error set and the options filled
// only up to that point, so callers must look at error before using them. When an option that
// takes a value is repeated, the last value wins.
CliParseResult ParseCommandLine(const std::vector<std::string>& args) {
    CliParseResult result;
    CliOptions& o = result.options;
    bool onlyPositional = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // This test comes before any option handling, so negative readings and a lone "-" never
        // reach the unknown option branch. After "--" everything lands here, even a second "--" or
        // a file name such as "--flags". An empty argument is also kept as a positional.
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
        // Only long options are split, at the first '=': "--output=a=b" gives the name "--output"
        // and the value "a=b". "--output=" gives a value that is present but empty, which differs
        // from having none. A short form such as "-u=f" stays whole and ends up as an unknown
        // option.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        // Captures i by reference, so taking the next argument also moves the main loop past it.
        // That argument is taken whatever it looks like: in "-o --flags" the output path becomes
        // "--flags". On false the error is already set and the caller only has to return.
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
        // Parsing goes on after this, so an error in a later argument is still reported alongside
        // the flag.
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
            } else if (f == "json") {
                // JSON exists only as a batch format, hence the batch flag. Text and csv leave it
                // alone because a single reading accepts them too.
                o.format = OutputFormat::Json;
                o.batchOptionGiven = true;
            } else {
                result.error = "unknown format '" + v + "' (text, csv or json)";
                return result;
            }
            o.formatGiven = true;
        } else if (name == "--delimiter" || name == "-d") {
            std::string v;
            if (!takeValue(v)) return result;
            const std::string d = Lower(v);
            if (d == "," || d == "comma") {
                o.batch.delimiter = ',';
            } else if (d == ";" || d == "semicolon") {
                // Three spellings are accepted: a real tab character, the two characters backslash
                // and t as a shell may pass them literally, and the word tab.
                o.batch.delimiter = ';';
            } else if (d == "\t" || d == "\\t" || d == "tab") {
                o.batch.delimiter = '\t';
            } else {
                result.error = "unknown delimiter '" + v + "' (',', ';' or tab)";
                return result;
            }
            o.batchOptionGiven = true;
        } else if (name == "--header") {
            o.batch.header = HeaderMode::Present;
            o.batchOptionGiven = true;
        } else if (name == "--no-header") {
            o.batch.header = HeaderMode::Absent;
            o.batchOptionGiven = true;
        } else if (name == "--dry" || name == "--wet" || name == "--pressure") {
            std::string v;
            if (!takeValue(v)) return result;
            if (v.empty()) {
                result.error = "option " + name + " needs a column name or number";
                return result;
            }
            // Rejects numbers made up of zeros alone, such as "0" or "00", because columns count
            // from 1. "10" passes since the second search finds the '1', and a header name passes
            // because it has a character other than '0'.
            if (v.find_first_not_of("0123456789") == std::string::npos &&
                v.find_first_not_of('0') == std::string::npos) {
                result.error = "column numbers start at 1 (" + name + " " + v + ")";
                return result;
            }
            (name == "--dry"   ? o.batch.dryColumn
             : name == "--wet" ? o.batch.wetColumn
                               : o.batch.pressureColumn) = v;
            o.batchOptionGiven = true;
        } else if (name == "--pressure-value") {
            std::string v;
            if (!takeValue(v)) return result;
            // The parsed number is dropped and only complete is used. The text itself is stored,
            // since the batch options carry the pressure as text for every row.
            bool complete = false;
            psychro::ParseInputNumber(v, complete);
            if (!complete) {
                result.error = "--pressure-value '" + v + "' is not a number (hPa)";
                return result;
            }
            o.batch.pressureValue = v;
            o.batchOptionGiven = true;
        } else if (name == "--output" || name == "-o") {
            if (!takeValue(o.outputPath)) return result;
            // An empty path means standard output in CliOptions, so an explicitly empty name is
            // refused rather than silently taking that meaning.
            if (o.outputPath.empty()) {
                result.error = "option " + name + " needs a file name";
                return result;
            }
            o.batchOptionGiven = true;
        } else if (name == "--lenient") {
            o.batch.lenient = true;
            o.batchOptionGiven = true;
        } else if (name == "--flags") {
            o.batch.flags = true;
            o.batchOptionGiven = true;
        } else if (name == "--threads" || name == "-j") {
            std::string v;
            if (!takeValue(v)) return result;
            // The order matters: std::stoi throws on text without digits and on values out of
            // range, and the checks before it leave one to four digits. "0" and "0000" then fail
            // the comparison with 1, "0008" gives 8, and "12345" is already refused by its length.
            if (v.empty() || v.size() > 4 ||
                v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 1) {
                result.error = "--threads needs a number from 1 to 9999, not '" + v + "'";
                return result;
            }
            o.batch.threads = static_cast<unsigned>(std::stoi(v));
            // Lets a caller tell an explicit "--threads 1" from the default, which is also 1.
            o.threadsGiven = true;
            o.batchOptionGiven = true;
        } else {
            result.error = "unknown option " + name;
            return result;
        }
    }
    // These checks wait until the loop is done because options may come in any order; "--dry temp
    // --no-header" must fail just like the reverse. A repeated header option has also settled on
    // its last value by now.
    if (!result.options.batch.pressureColumn.empty() && result.options.batch.pressureValue) {
        result.error = "--pressure and --pressure-value exclude each other";
    } else if (result.options.batch.header == HeaderMode::Absent) {
        for (const std::string* c :
             {&o.batch.dryColumn, &o.batch.wetColumn, &o.batch.pressureColumn}) {
            // Without a header row there are no names to look up, so a chosen column must be all
            // digits: "--dry 2" passes, "--dry temp" does not. Empty means the default column and
            // is skipped.
            if (!c->empty() && c->find_first_not_of("0123456789") != std::string::npos) {
                result.error = "--no-header: columns can only be chosen by number";
            }
        }
    }
    // Copies the shared settings into the batch options once, after the last argument, so the
    // position of --unit or --format does not matter. Other formats leave the batch default, CSV.
    // Code that changes unit after parsing has to update both copies.
    if (o.format == OutputFormat::Json) o.batch.format = BatchFormat::Json;
    o.batch.unit = o.unit;
    return result;
}

// Examples without batch options: "20 15 1013" is Single, "20 15" is WrongReadingCount, "data.csv"
// is Batch, and no argument at all is Batch. Three words that are neither numbers nor existing
// paths also give Single, so a caller must still be ready for readings that do not parse.
CliForm ChooseForm(const CliOptions& options, bool (*exists)(const std::string& path)) {
    if (options.batchOptionGiven) return CliForm::Batch;
    const auto& args = options.positional;
    bool anyFile = false;
    // Starts false for an empty list; otherwise a command line without arguments would count as a
    // wrong number of readings instead of a batch run.
    bool allNumbers = !args.empty();
    for (const std::string& arg : args) {
        bool complete = false;
        psychro::ParseInputNumber(arg, complete);
        // A number is a reading even if a file has that name ("./20" is the file).
        if (arg == "-" || (!complete && exists(arg))) anyFile = true;
        allNumbers = allNumbers && complete;
    }
    // Has to come before the allNumbers test, because three numbers satisfy both.
    if (args.size() == 3 && !anyFile) return CliForm::Single;
    if (allNumbers) return CliForm::WrongReadingCount;
    return CliForm::Batch;
}

// One string built from adjacent literals, so each line needs its own newline at the end. The
// figure of 100 problems shown repeats the default of BatchOptions::maxReports and has to change
// with it. The limit of 64 threads is not applied by the parser, which accepts values up to 9999.
std::string UsageText() {
    return "Usage: hygrovant-calc [--unit celsius|fahrenheit|kelvin] [--format text|csv]"
           " DRY WET PRESSURE\n"
           "       hygrovant-calc [OPTIONS] [FILE...]\n"
           "\n"
           "Computes the psychrometric results of one reading: DRY and WET are the\n"
           "dry-bulb and wet-bulb temperatures in the chosen unit (default Celsius),\n"
           "PRESSURE is the air pressure in hPa. A comma may stand for the decimal point.\n"
           "\n"
           "The second form reads CSV files (standard input when there is none or for '-')\n"
           "and writes every row again followed by the eleven results.\n"
           "\n"
           "Which form: with no batch option, three arguments that are each a number or\n"
           "not the name of an existing file (and not '-') are one reading. Anything else\n"
           "reads files; name a file that looks like a number as ./NAME.\n"
           "\n"
           "Options:\n"
           "  -u, --unit UNIT    temperature unit: celsius, fahrenheit, kelvin (or c, f, k)\n"
           "      --format FMT   text (one reading, default): one named result per line;\n"
           "                     csv: a header of field names and the values (files: default);\n"
           "                     json (files): one JSON object per row and line\n"
           "  -h, --help         show this help and exit\n"
           "  -V, --version      show the version and exit\n"
           "\n"
           "Batch options:\n"
           "  -d, --delimiter D  ',', ';' or tab; otherwise per file from its first line:\n"
           "                     tab if it has one outside quotes, else ';' if it has one,\n"
           "                     else ','\n"
           "      --header       the first row is a header\n"
           "      --no-header    the first row is data; without either option the first row\n"
           "                     is a header when none of its fields is a number or when a\n"
           "                     column is chosen by name\n"
           "      --dry COL      column of the dry temperature: header name or 1-based\n"
           "      --wet COL      number (defaults 1, 2 and 3)\n"
           "      --pressure COL\n"
           "      --pressure-value HPA  the same air pressure for every row\n"
           "      --lenient      read fields that are not numbers as the window does (the\n"
           "                     leading number, otherwise 0) instead of reporting them\n"
           "      --flags        add a column 'flags' naming the rules an impossible reading\n"
           "                     breaks (the window marks its fields by the same rules):\n"
           "                     input-not-number (with --lenient), below-absolute-zero,\n"
           "                     pressure-not-positive, wet-above-dry,\n"
           "                     vapour-pressure-not-positive,\n"
           "                     vapour-pressure-at-or-above-pressure,\n"
           "                     relative-humidity-above-100, result-not-finite\n"
           "  -o, --output FILE  write to FILE, which is replaced only when the run\n"
           "                     completes (a temporary file in the same folder until then)\n"
           "  -j, --threads N    calculate on N threads, at most 64 (default: the processors,\n"
           "                     up to 8); the order of rows is kept\n"
           "\n"
           "Rows whose chosen fields are not numbers, or that lack a chosen column, are\n"
           "written with empty results and reported on standard error with file, line and\n"
           "column (the first 100 problems are shown, all are counted).\n"
           "\n"
           "Exit status: 0 on success, 1 when any row was bad, 2 on wrong usage or when a\n"
           "file could not be read or written.\n";
}

}  // namespace hygrovant::cli
