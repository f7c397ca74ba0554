#include "cli/column_choice.h"

#include "cli/result_columns.h"

#include <algorithm>
#include <unordered_map>

#include "cli/text_escape.h"

namespace hygrovant::cli {

namespace {

constexpr const char* kOptionNames[3] = {"--dry", "--wet", "--pressure"};

bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Whether the first record is a header. A header has no field that is a
// number; a data row nearly always has one. Naming a column implies a header.
bool HasHeader(const BatchOptions& o, const CsvBatch& first, bool byName) {
    if (o.header != HeaderMode::Detect) return o.header == HeaderMode::Present;
    const CsvRecord& rec = first.records.front();
    bool anyNumber = false;
    bool anyText = false;
    for (std::uint32_t f = 0; f < rec.fieldCount; ++f) {
        const std::string_view text = first.Field(rec.firstField + f);
        bool complete = false;
        psychro::ParseInputNumber(text, complete);
        anyNumber = anyNumber || complete;
        anyText = anyText || !Trim(text).empty();
    }
    return byName || (!anyNumber && anyText);
}

// Why a header record cannot be used; empty when it can. Its names decide
// where every result stands, so a fault in it is not passed over.
std::string HeaderFault(const BatchOptions& o, const CsvRecord& header) {
    if (header.problems & kCsvUnterminatedQuote)
        return "the header row opens a quote that is never closed, so the whole input would be "
               "one header";
    if (header.problems & kCsvRecordTooLong)
        return "the header row is longer than " + std::to_string(o.maxRecordBytes) +
               " bytes (see --max-row-bytes)";
    if (header.problems & kCsvTextAfterQuote)
        return "a field of the header row has text after its closing quote";
    return {};
}

// The 0-based column that `wanted` (a 1-based number or a header name)
// chooses; -1 with `error` set when there is none or more than one.
int FindColumn(const std::string& wanted, const std::vector<std::string>& names,
               std::string_view fileName, std::string& error) {
    if (AllDigits(wanted)) {
        const unsigned long n = wanted.size() > 9 ? 0 : std::stoul(wanted);
        if (n == 0) {
            error = "column number '" + wanted + "' is not 1 or more";
            return -1;
        }
        return static_cast<int>(n - 1);
    }
    // An exact match first, then one that ignores surrounding blanks.
    for (const bool trimmed : {false, true}) {
        std::vector<std::size_t> found;
        for (std::size_t f = 0; f < names.size(); ++f) {
            if (trimmed ? Trim(names[f]) == Trim(wanted) : names[f] == wanted) found.push_back(f);
        }
        if (found.size() == 1) return static_cast<int>(found[0]);
        if (found.size() > 1) {
            error = std::string(fileName) + ": the header has " + std::to_string(found.size()) +
                    " columns named '" + ShownName(wanted) + "' (columns";
            // Appended piece by piece: GCC 12 in Release builds warns
            // (-Wrestrict) about " " + std::string, a false alarm.
            for (const std::size_t f : found) {
                error += ' ';
                error += std::to_string(f + 1);
            }
            error += "); choose one by number";
            return -1;
        }
    }
    error = std::string(fileName) + ": no column named '" + ShownName(wanted) +
            "' in the header (" + ShownNames(names) + ")";
    return -1;
}

// Keys of the JSON objects: header names (or columnN), made unique among
// themselves and against the result names by a suffix _2, _3, ...
void MakeJsonKeys(const BatchOptions& o, FileLayout& layout) {
    std::unordered_set<std::string>& used = layout.usedKeys;
    for (int i = 0; i < psychro::kResultCount; ++i) used.emplace(psychro::kResultFields[i].name);
    for (const ResultColumn& column : ResultColumns(o)) used.emplace(column.name);
    if (o.flags) used.emplace(kFlagsColumn);
    // The next suffix to try for each name, so that many equal names cost
    // no more than distinct ones.
    std::unordered_map<std::string, int> nextSuffix;
    layout.jsonKeys.reserve(layout.width);
    for (std::uint32_t f = 0; f < layout.width; ++f) {
        const std::string key =
            layout.hasHeader ? layout.names[f] : "column" + std::to_string(f + 1);
        std::string candidate = key;
        if (used.count(candidate)) {
            int& n = nextSuffix.try_emplace(key, 2).first->second;
            do {
                candidate = key + "_" + std::to_string(n++);
            } while (used.count(candidate));
        }
        used.insert(candidate);
        layout.jsonKeys.push_back(JsonString(candidate));
    }
}

}  // namespace

std::string ExtraJsonKey(const FileLayout& layout, std::uint32_t index) {
    const std::string key = "column" + std::to_string(index + 1);
    std::string candidate = key;
    for (int n = 2; layout.usedKeys.count(candidate); ++n)
        candidate = key + "_" + std::to_string(n);
    return JsonString(candidate);
}

PreparedFile PrepareFile(const BatchOptions& o, std::string_view fileName, const CsvBatch& first) {
    PreparedFile prepared;
    FileLayout& layout = prepared.layout;
    const std::string* wantedColumns[3] = {&o.dryColumn, &o.wetColumn, &o.pressureColumn};
    bool byName = false;
    for (int k = 0; k < 3; ++k) {
        if (!wantedColumns[k]->empty() && !AllDigits(*wantedColumns[k])) byName = true;
    }
    layout.hasHeader = HasHeader(o, first, byName);
    prepared.usageError = true;
    if (byName && !layout.hasHeader) {
        prepared.error =
            std::string(fileName) + ": columns are chosen by name, but the input has no header";
        return prepared;
    }
    const CsvRecord& rec = first.records.front();
    if (layout.hasHeader) {
        if (std::string fault = HeaderFault(o, rec); !fault.empty()) {
            prepared.usageError = false;
            prepared.error = std::string(fileName) + ":" + std::to_string(rec.line) + ": " + fault;
            return prepared;
        }
    }
    layout.width = rec.fieldCount;
    if (layout.hasHeader) {
        for (std::uint32_t f = 0; f < rec.fieldCount; ++f)
            layout.names.emplace_back(first.Field(rec.firstField + f));
    }
    for (int k = 0; k < 3; ++k) {
        const std::string& wanted = *wantedColumns[k];
        if (k == 2 && o.pressureValue) {
            layout.columns[k] = -1;
        } else if (wanted.empty()) {
            layout.columns[k] = k;
        } else {
            layout.columns[k] = FindColumn(wanted, layout.names, fileName, prepared.error);
            if (layout.columns[k] < 0) return prepared;
        }
    }
    prepared.usageError = false;
    for (int k = 0; k < 3; ++k) {
        for (int j = k + 1; j < 3; ++j) {
            const int column = layout.columns[k];
            if (column < 0 || column != layout.columns[j]) continue;
            std::string label = "column " + std::to_string(column + 1);
            if (static_cast<std::size_t>(column) < layout.names.size())
                label += " (" + ShownName(layout.names[static_cast<std::size_t>(column)]) + ")";
            prepared.warnings.push_back("hygrovant-calc: " + std::string(fileName) +
                                        ": warning: " + kOptionNames[k] + " and " +
                                        kOptionNames[j] + " both read " + label);
        }
    }
    if (o.format == BatchFormat::Json) MakeJsonKeys(o, layout);
    return prepared;
}

}  // namespace hygrovant::cli
