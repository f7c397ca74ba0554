// The calculation of batches of records and the rows written for them:
// each record again with the result columns (CSV) or as one JSON object,
// and the messages about records that cannot be computed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "logio/batch_options.h"
#include "logio/column_choice.h"
#include "logio/csv_reader.h"
#include "logio/result_columns.h"

namespace hygrovant::logio {

// What every worker needs to know about the file its records come from.
struct FileContext {
    std::string name;  // shown in messages
    const BatchOptions* options = nullptr;
    char inDelimiter = ',';
    char outDelimiter = ',';
    std::string lineEnd = "\n";
    LineEnd firstLineEnd = LineEnd::None;  // of the file, for the mixed line-end warning
    FileLayout layout;
    // Every result column the options give, and the ones written (indexes
    // into `columns`, in output order) with their quoted JSON keys.
    std::vector<ResultColumn> columns;
    std::vector<int> results;
    std::vector<std::string> resultKeys;
    bool decimalComma = false;  // results in CSV with a decimal comma
};

// Sets the result columns of `ctx` from its options: all of them, or those
// named by --columns.
void ChooseResults(FileContext& ctx);

// The output of one batch and what it found.
struct ChunkResult {
    std::string out;
    std::vector<std::string> messages;
    std::uint64_t rows = 0;
    std::uint64_t bad = 0;
    std::uint64_t missing = 0;  // rows with a missing reading, not computed
    std::uint64_t wide = 0;     // rows with non-empty fields beyond the header's
    std::uint64_t trimmed = 0;  // rows whose empty fields beyond the header's were dropped
    // Rows computed and written whose reading no air can give, and where
    // the first of them stand ("FILE:LINE").
    std::uint64_t impossible = 0;
    std::vector<std::string> impossibleLines;
};

// Lines of impossible rows named in the summary.
inline constexpr std::size_t kImpossibleLinesShown = 5;

// A record with nothing but blanks in its fields (an empty line, or only
// delimiters): no row, copied as it stands.
bool IsBlankRecord(const CsvBatch& batch, const CsvRecord& rec);

// The record's fields as they stand, joined by the output's delimiter, and
// the output's line end.
void WriteRecordAsItStands(const FileContext& ctx, const CsvBatch& batch, const CsvRecord& rec,
                           std::string& out);

// Computes and writes the records of `batch` from index `first` on; runs on
// any thread.
void ProcessRecords(const FileContext& ctx, const CsvBatch& batch, std::size_t first,
                    ChunkResult& result);

// The CSV header line: the input's header names, then the result names
// (with their units when the options ask for them).
std::string HeaderLine(const FileContext& ctx);

}  // namespace hygrovant::logio
