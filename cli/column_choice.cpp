#include "cli/column_choice.h"

#include <algorithm>

#include "cli/text_escape.h"

namespace hygrovant::cli {

namespace {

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

// The 0-based column that `wanted` (a 1-based number or a header name)
// chooses; -1 with `error` set when there is none.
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
    for (std::size_t f = 0; f < names.size(); ++f) {
        if (names[f] == wanted) return static_cast<int>(f);
    }
    for (std::size_t f = 0; f < names.size(); ++f) {
        if (Trim(names[f]) == Trim(wanted)) return static_cast<int>(f);
    }
    error = std::string(fileName) + ": no column named '" + wanted + "' in the header (";
    for (std::size_t f = 0; f < names.size(); ++f) {
        if (f) error += ", ";
        error += names[f];
    }
    error += ")";
    return -1;
}

// Keys of the JSON objects: header names (or columnN), made unique among
// themselves and against the result names.
std::vector<std::string> JsonKeys(const BatchOptions& o, const FileLayout& layout) {
    std::vector<std::string> used;
    auto unique = [&](std::string key) {
        std::string candidate = key;
        for (int n = 2; std::find(used.begin(), used.end(), candidate) != used.end(); ++n)
            candidate = key + "_" + std::to_string(n);
        used.push_back(candidate);
        return candidate;
    };
    std::vector<std::string> inputKeys;
    for (std::uint32_t f = 0; f < layout.width; ++f) {
        inputKeys.push_back(layout.hasHeader ? layout.names[f] : "column" + std::to_string(f + 1));
    }
    for (int i = 0; i < psychro::kResultCount; ++i)
        used.emplace_back(psychro::kResultFields[i].name);
    if (o.flags) used.emplace_back(kFlagsColumn);
    std::vector<std::string> keys;
    for (const std::string& key : inputKeys) keys.push_back(JsonString(unique(key)));
    return keys;
}

}  // namespace

PreparedFile PrepareFile(const BatchOptions& o, std::string_view fileName, const CsvBatch& first) {
    PreparedFile prepared;
    FileLayout& layout = prepared.layout;
    const std::string* wantedColumns[3] = {&o.dryColumn, &o.wetColumn, &o.pressureColumn};
    bool byName = false;
    for (int k = 0; k < 3; ++k) {
        if (!wantedColumns[k]->empty() && !AllDigits(*wantedColumns[k])) byName = true;
    }
    layout.hasHeader = HasHeader(o, first, byName);
    if (byName && !layout.hasHeader) {
        prepared.error =
            std::string(fileName) + ": columns are chosen by name, but the input has no header";
        return prepared;
    }
    const CsvRecord& rec = first.records.front();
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
    layout.jsonKeys = JsonKeys(o, layout);
    return prepared;
}

}  // namespace hygrovant::cli
