/*
 * Cuts a header name or a field down to the text of its unit, looks that text up in one table, and
 * compares the result with the units the options assume. SkipPreamble works on the reader before
 * records are read, while IsUnitsRow and CheckColumnUnits look at the first batch.
 * CheckColumnUnits relies on layout.unitsRow to mean that record 1 is there, which is the size
 * IsUnitsRow tests for. Nothing is converted here: a disagreement becomes a line of advice, and an
 * empty text means there is nothing to say.
 */
#include "logio/log_shape.h"

#include <array>

#include "logio/text_escape.h"
#include "logio/text_util.h"

namespace hygrovant::logio {

namespace {

using psychro::TemperatureUnit;

// One spelling of a unit. Both temperature and pressure are filled in, but only the one that
// matches kind has a meaning; the other is a placeholder.
struct UnitName {
    std::string_view text;
    bool anyCase;  // single letters must be capitals to count
    UnitKind kind;
    TemperatureUnit temperature;
    PressureUnit pressure;
};

constexpr TemperatureUnit kC = TemperatureUnit::Celsius;
constexpr PressureUnit kHpa = PressureUnit::HectoPascal;

// Whole texts are compared, so "%" standing before "%rH" hides nothing. The degree sign's literal
// is split from the C or F after it because both letters are hex digits and would otherwise be
// read as part of the \xB0 escape.
constexpr std::array kUnitNames = {
    UnitName{"\xC2\xB0"
             "C",
             true, UnitKind::Temperature, kC, kHpa},
    UnitName{"\xE2\x84\x83", true, UnitKind::Temperature, kC, kHpa},  // the one-sign degC
    UnitName{"degC", true, UnitKind::Temperature, kC, kHpa},
    UnitName{"C", false, UnitKind::Temperature, kC, kHpa},
    UnitName{"\xC2\xB0"
             "F",
             true, UnitKind::Temperature, TemperatureUnit::Fahrenheit, kHpa},
    UnitName{"\xE2\x84\x89", true, UnitKind::Temperature, TemperatureUnit::Fahrenheit, kHpa},
    UnitName{"degF", true, UnitKind::Temperature, TemperatureUnit::Fahrenheit, kHpa},
    UnitName{"F", false, UnitKind::Temperature, TemperatureUnit::Fahrenheit, kHpa},
    UnitName{"K", false, UnitKind::Temperature, TemperatureUnit::Kelvin, kHpa},
    UnitName{"hPa", true, UnitKind::Pressure, kC, kHpa},
    UnitName{"mbar", true, UnitKind::Pressure, kC, PressureUnit::Millibar},
    UnitName{"kPa", true, UnitKind::Pressure, kC, PressureUnit::KiloPascal},
    UnitName{"Pa", true, UnitKind::Pressure, kC, PressureUnit::Pascal},
    UnitName{"inHg", true, UnitKind::Pressure, kC, PressureUnit::InchOfMercury},
    UnitName{"mmHg", true, UnitKind::Pressure, kC, PressureUnit::MmOfMercury},
    UnitName{"psi", true, UnitKind::Pressure, kC, PressureUnit::Psi},
    UnitName{"%", true, UnitKind::Percent, kC, kHpa},
    UnitName{"%rH", true, UnitKind::Percent, kC, kHpa},
    UnitName{"% rH", true, UnitKind::Percent, kC, kHpa},
};

bool SameText(std::string_view a, std::string_view b, bool anyCase) {
    return anyCase ? AsciiLower(a) == AsciiLower(b) : a == b;
}

// `text` is exactly a unit name.
NamedUnit UnitOfName(std::string_view text) {
    // Starts as UnitKind::None, so a text that matches no name, an empty one included, comes back
    // as no unit.
    NamedUnit unit;
    for (const UnitName& n : kUnitNames) {
        if (!SameText(text, n.text, n.anyCase)) continue;
        unit.kind = n.kind;
        unit.temperature = n.temperature;
        unit.pressure = n.pressure;
        // Copied as the file spells it, not as the table does, because UnitFault shows it to the
        // user.
        unit.text = std::string(text);
        return unit;
    }
    return unit;
}

// The text inside one pair of [ ] or ( ) around all of `text`, else `text`.
std::string_view WithoutBrackets(std::string_view text) {
    // The size test comes first because front() and back() need a text that is not empty. One
    // matching pair is taken off: "[ hPa ]" gives "hPa", "[C)" stays whole, and "[(C)]" gives
    // "(C)", which is no unit name.
    if (text.size() >= 2 && ((text.front() == '[' && text.back() == ']') ||
                             (text.front() == '(' && text.back() == ')')))
        return TrimBlanks(text.substr(1, text.size() - 2));
    return text;
}

char UnitLetter(TemperatureUnit unit) {
    return unit == TemperatureUnit::Fahrenheit ? 'f' : unit == TemperatureUnit::Kelvin ? 'k' : 'c';
}

std::string_view PressureUnitOption(PressureUnit unit) {
    switch (unit) {
        case PressureUnit::HectoPascal: return "hPa";
        case PressureUnit::Millibar: return "mbar";
        case PressureUnit::KiloPascal: return "kPa";
        case PressureUnit::Pascal: return "Pa";
        case PressureUnit::InchOfMercury: return "inHg";
        case PressureUnit::MmOfMercury: return "mmHg";
        case PressureUnit::Psi: return "psi";
    }
    return "hPa";
}

// Compares factors instead of enumerators, so two names for a unit of the same size agree and no
// option is asked for.
bool SamePressureUnit(PressureUnit a, PressureUnit b) {
    return HectopascalsPer(a) == HectopascalsPer(b);
}

// What is wrong with column `column` (0-based), read for reading `k` (dry,
// wet, pressure), saying `unit`; empty when nothing is.
std::string UnitFault(const BatchOptions& o, int k, int column, const NamedUnit& unit) {
    // A column that names no unit is accepted in silence; only a unit that contradicts the options
    // is a fault.
    if (unit.kind == UnitKind::None) return {};
    const std::string number = std::to_string(column + 1);
    const std::string says = "column " + number + " says " + ShownName(unit.text);
    // The second reading is a wet bulb or a relative humidity depending on the options, so the
    // same column must say a temperature in one case and a percentage in the other.
    const bool humidity = k == 1 && o.reading == psychro::HumidityReading::RelativeHumidity;
    if (k == 2) {
        if (unit.kind == UnitKind::Pressure) {
            if (SamePressureUnit(unit.pressure, o.pressureUnit)) return {};
            return says + ": add --pressure-unit " + std::string(PressureUnitOption(unit.pressure));
        }
        return says + ", which is no pressure: choose the columns with --dry, --wet and --pressure";
    }
    if (humidity) {
        if (unit.kind == UnitKind::Percent) return {};
        return says + ", which is no relative humidity: choose its column with --rh";
    }
    if (unit.kind == UnitKind::Temperature) {
        if (unit.temperature == o.unit) return {};
        return says + ": add --unit " + UnitLetter(unit.temperature);
    }
    // Humidity runs have returned above, so a percentage here sits where a wet-bulb temperature is
    // expected. The option takes the 1-based number: column 2 gives "add --rh 3".
    if (k == 1 && unit.kind == UnitKind::Percent) return says + ": add --rh " + number;
    return says + ", which is no temperature: choose the columns with --dry, --wet and --pressure";
}

}  // namespace

std::string SkipPreamble(CsvReader& reader, const BatchOptions& o, std::string_view name,
                         std::string& preamble) {
    std::uint64_t lines = 0;
    if (o.skipLines > 0) lines = reader.SkipLines(o.skipLines, preamble);
    lines += reader.SkipBlankLines(preamble);
    // Blank lines alone raise no complaint: without --skip-lines an input that ends here returns
    // an empty text, and AtEnd is not asked.
    if (o.skipLines == 0 || !reader.AtEnd()) return {};
    // A last line without its line end is a line too.
    if (!preamble.empty() && preamble.back() != '\n' && preamble.back() != '\r') ++lines;
    return std::string(name) + ": --skip-lines " + std::to_string(o.skipLines) +
           " leaves nothing to read: it has " + std::to_string(lines) +
           " line(s) and no header or row after them";
}

NamedUnit UnitOfField(std::string_view field) {
    // Trimming comes first so that the brackets are the outermost characters when they are looked
    // for.
    return UnitOfName(WithoutBrackets(TrimBlanks(field)));
}

NamedUnit UnitOfHeaderName(std::string_view name) {
    const std::string_view text = TrimBlanks(name);
    if (text.empty()) return {};
    // "T [°C]", "T(°F)": the brackets at the end.
    const char close = text.back();
    if (close == ']' || close == ')') {
        // Searches from the back, so "T (wet) [C]" takes the last pair.
        const std::size_t open = text.rfind(close == ']' ? '[' : '(');
        // A bracket at the very start leaves no name before the unit, so it does not count as one.
        if (open == std::string_view::npos || open == 0) return {};
        // For "T [C]" the size is 5 and open is 2, so one character is taken from offset 3: "C".
        return UnitOfName(TrimBlanks(text.substr(open + 1, text.size() - open - 2)));
    }
    // "Baro_inHg", "p hPa": the last word.
    const std::size_t cut = text.find_last_of("_ ");
    if (cut == std::string_view::npos || cut == 0) return {};
    // "Baro_inHg" is cut at 4 and gives "inHg"; "temp_c" gives "c", which is no unit because
    // single letters must be capitals.
    return UnitOfName(text.substr(cut + 1));
}

bool IsUnitsRow(const FileLayout& layout, const CsvBatch& first) {
    if (!layout.hasHeader || first.Size() < 2) return false;
    const CsvRecord& rec = first.records[1];
    int units = 0;
    for (const int column : layout.columns) {
        // A negative column was not chosen, and a short record may lack a chosen one; neither
        // speaks for or against a units row.
        if (column < 0 || static_cast<std::uint32_t>(column) >= rec.fieldCount) continue;
        const std::string_view field =
            first.Field(rec.firstField + static_cast<std::uint32_t>(column));
        // One chosen field that is no unit, such as "21.4", makes this a row of data.
        if (UnitOfField(field).kind == UnitKind::None) return false;
        ++units;
    }
    return units > 0;
}

std::string CheckColumnUnits(const BatchOptions& o, std::string_view fileName,
                             const FileLayout& layout, const CsvBatch& first) {
    if (!layout.hasHeader) return {};
    for (int k = 0; k < 3; ++k) {
        const int column = layout.columns[k];
        if (column < 0) continue;
        const std::size_t c = static_cast<std::size_t>(column);
        std::string fault;
        if (c < layout.names.size())
            fault = UnitFault(o, k, column, UnitOfHeaderName(layout.names[c]));
        // The units row is consulted only when the header name raised no fault, so a column is
        // reported once, and the first faulty column in the order dry, wet, pressure ends the
        // check.
        if (fault.empty() && layout.unitsRow) {
            const CsvRecord& rec = first.records[1];
            if (c < rec.fieldCount)
                fault = UnitFault(
                    o, k, column,
                    UnitOfField(first.Field(rec.firstField + static_cast<std::uint32_t>(c))));
        }
        if (!fault.empty()) return std::string(fileName) + ": " + fault;
    }
    return {};
}

}  // namespace hygrovant::logio
