// The layout of one input file, decided from its first record: whether that
// record is a header, which fields hold the three readings, and the names
// the input's fields are written under.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_options.h"
#include "cli/csv_reader.h"

namespace hygrovant::cli {

struct FileLayout {
    bool hasHeader = false;
    int columns[3] = {0, 1, 2};         // dry, wet, pressure; -1: pressureValue
    std::uint32_t width = 0;            // rows shorter than this are padded
    std::vector<std::string> names;     // header fields, empty without header
    std::vector<std::string> jsonKeys;  // quoted keys of the input columns
    // The first data rows write their readings with a decimal comma.
    bool decimalCommas = false;
};

struct PreparedFile {
    FileLayout layout;
    std::string error;  // a usage error (e.g. an unknown column); empty when fine
};

// The layout of the file named `fileName` whose first batch is `first`
// (at least one record).
PreparedFile PrepareFile(const BatchOptions& options, std::string_view fileName,
                         const CsvBatch& first);

}  // namespace hygrovant::cli
