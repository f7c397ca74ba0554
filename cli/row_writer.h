// The calculation of batches of records and the rows written for them:
// each record again with the result columns (CSV) or as one JSON object,
// and the messages about records that cannot be computed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/column_choice.h"
#include "cli/csv_reader.h"

namespace hygrovant::cli {

// What every worker needs to know about the file its records come from.
struct FileContext {
    std::string name;  // shown in messages
    const BatchOptions* options = nullptr;
    char inDelimiter = ',';
    char outDelimiter = ',';
    std::string lineEnd = "\n";
    LineEnd firstLineEnd = LineEnd::None;  // of the file, for the mixed line-end warning
    FileLayout layout;
};

// The output of one batch and what it found.
struct ChunkResult {
    std::string out;
    std::vector<std::string> messages;
    std::uint64_t rows = 0;
    std::uint64_t bad = 0;
    std::uint64_t wide = 0;     // rows with non-empty fields beyond the header's
    std::uint64_t trimmed = 0;  // rows whose empty fields beyond the header's were dropped
};

// Computes and writes the records of `batch` from index `first` on; runs on
// any thread.
void ProcessRecords(const FileContext& ctx, const CsvBatch& batch, std::size_t first,
                    ChunkResult& result);

// The CSV header line: the input's header names, then the result names.
std::string HeaderLine(const FileContext& ctx);

}  // namespace hygrovant::cli
