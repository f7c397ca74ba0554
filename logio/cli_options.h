// Command-line options of hygrovant-calc and hygrovant-chart: one table of
// options, each row saying which program takes it, the parser that reads
// argv by it in the GNU manner and the help text made from it. Owns nothing
// but the option values; reading files, printing results and drawing charts
// live elsewhere.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logio/batch_calc.h"
#include "psychro/calculation_pass.h"

namespace hygrovant::logio {

enum class OutputFormat { Text, Csv, Json };

// The program whose command line is read.
enum class Program { Calc, Chart };

// What hygrovant-chart is asked to draw, as read from its options (the
// chart turns them into its own types).
enum class ChartKindChoice { Default, Mollier, Psychrometric, TimeSeries };
// The order of day and month in slash dates: from the data, or as given.
enum class DateOrderChoice { FromData, DayFirst, MonthFirst };
struct ChartChoices {
    // The sizes --size takes: the smallest at which every label of every
    // chart fits, and the largest whose image (4 bytes a pixel) and its
    // encoding stay within a few hundred MB.
    static constexpr unsigned kMinWidth = 480;
    static constexpr unsigned kMinHeight = 360;
    static constexpr unsigned kMaxSide = 6000;

    ChartKindChoice kind = ChartKindChoice::Default;
    bool german = false;     // labels in German; English otherwise
    std::string timeColumn;  // header name or 1-based number; empty: none
    unsigned width = 1200;   // pixels (PDF: points)
    unsigned height = 800;
    std::optional<std::size_t> densityThreshold;  // unset: the chart's default
    std::optional<double> pressure;               // hPa; unset: the log's mean
    DateOrderChoice dateOrder = DateOrderChoice::FromData;
};

struct CliOptions {
    psychro::TemperatureUnit unit = psychro::TemperatureUnit::Celsius;
    // Unset: text for one reading, csv for files.
    std::optional<OutputFormat> format;
    bool flags = false;      // add the names of physically impossible air
    std::string outputPath;  // empty: standard output
    bool showHelp = false;
    bool showVersion = false;
    std::vector<std::string> positional;

    // The first option given that only the batch form has, as it was typed
    // ("--dry", "-j"); empty when there is none.
    std::string batchOption;
    BatchOptions batch;
    std::optional<unsigned> threads;  // unset: the processors, up to 8
    // For the checks of options that exclude each other.
    bool fromGiven = false;
    bool coefficientGiven = false;  // --psychrometer or --coefficient
    bool wetColumnGiven = false;
    int humidityColumns = 0;  // --rh and --dewpoint given
    ChartChoices chart;       // hygrovant-chart's own options
};

// Which programs take an option. The Calc kinds differ only in what a
// program that does not take them says: an option of the calculator's
// results, or one of the calculator as a whole.
enum class OptionUse { Both, Calc, CalcOutput, Chart };

// One row of the option table. Adding an option is adding a row (and the
// field it sets); the parsers, --help and the manuals' check read the table.
// Two rows may share a name when no program takes both (-o is the results
// of hygrovant-calc and the chart file of hygrovant-chart).
struct CliOptionRow {
    std::string_view longName;   // without the leading "--"
    char shortName;              // 0 when there is none
    std::string_view valueName;  // empty: the option takes no value
    OptionUse use;               // the programs that take it
    bool batchOnly;              // hygrovant-calc: giving it chooses the batch form
    std::string_view help;       // one paragraph, wrapped when printed
    // Stores the value ("" for an option without one). Returns what is wrong
    // with the value, or an empty text when it was taken.
    std::string (*set)(CliOptions& options, const std::string& value);
};

// Whether `program` takes the options of `row`.
bool ProgramTakes(Program program, const CliOptionRow& row);

// The rows `program` takes, in the table's order.
std::span<const CliOptionRow> CliOptionTable(Program program = Program::Calc);

// Every row of the table, for every program.
std::span<const CliOptionRow> AllOptionRows();

// The name a program goes by in messages: "hygrovant-calc".
std::string_view ProgramName(Program program);

struct CliParseResult {
    CliOptions options;
    std::string error;  // one line; empty when the command line was understood
    // The error names an option of another program: the one line says all.
    bool otherProgram = false;
};

// Parses argv[1..] as GNU getopt_long does: "--name=value", "--name value",
// a long name shortened to any unambiguous prefix, grouped short options
// ("-Vh") and a value glued to its short option ("-j8", "-uk"); "--" ends the
// options and options and operands may be mixed. Arguments that look like
// negative numbers ("-5", "-.5", "-7,5") are operands, so temperatures below
// zero need no "--".
// Long names are looked up among the options `program` takes, so that a
// prefix is resolved among them alone; an option only another program takes
// is an error that says whose it is.
CliParseResult ParseCommandLine(const std::vector<std::string>& args,
                                Program program = Program::Calc);

// The form a parsed command line asks for. Batch when any batch option is
// given, unless every operand is a number and none names an existing file
// (a reading with an option of files: usage error). Otherwise single when
// there are exactly three operands, none "-" and none that is both not a
// number and an existing file; operands that are all numbers in another
// count are a wrong count of readings (usage error); anything else is batch.
// `exists` tells whether a path names something in the file system.
enum class CliForm { Single, Batch, WrongReadingCount, BatchOptionForReading };
CliForm ChooseForm(const CliOptions& options, bool (*exists)(const std::string& path));

// Accepts celsius|fahrenheit|kelvin and c|f|k, in any letter case.
std::optional<psychro::TemperatureUnit> ParseUnitName(const std::string& text);

// Accepts hPa|mbar|kPa|Pa|inHg|mmHg|psi, in any letter case.
std::optional<PressureUnit> ParsePressureUnitName(const std::string& text);

// A pressure text in `unit` as a text in hPa that reads back as the exact
// product; a text that is not a number is returned as it stands.
std::string PressureInHectopascals(std::string_view text, PressureUnit unit);

// The full --help text of hygrovant-calc.
std::string UsageText();

// The rows of `program` that `pick` chooses, as --help lists them: the
// tag ("-u, --unit=UNIT") and the help wrapped beside it, one option a
// paragraph.
std::string OptionListText(Program program, bool (*pick)(const CliOptionRow& row));

// The second line of every usage error.
inline constexpr std::string_view kTryHelp = "Try 'hygrovant-calc --help' for more information.";

}  // namespace hygrovant::logio
