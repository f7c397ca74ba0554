// The batch form of hygrovant-calc: reads CSV records, runs the calculation
// pass on three fields of each and writes every record again with the eleven
// result columns (CSV) or as one JSON object per line. Streams: memory is
// bounded by a few batches of records, whatever the size of the input. The
// result texts are those of RunCalculationPass for the three field texts.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/csv_reader.h"
#include "psychro/calculation_pass.h"

namespace hygrovant::cli {

enum class HeaderMode { Detect, Present, Absent };
enum class BatchFormat { Csv, Json };

struct BatchOptions {
    psychro::TemperatureUnit unit = psychro::TemperatureUnit::Celsius;
    char delimiter = 0;  // ',', ';' or '\t'; 0 detects it per file
    HeaderMode header = HeaderMode::Detect;
    // Column of each input: a header name, or a 1-based number when the text
    // is all digits; empty means columns 1, 2 and 3.
    std::string dryColumn;
    std::string wetColumn;
    std::string pressureColumn;
    std::optional<std::string> pressureValue;  // hPa text used for every row
    BatchFormat format = BatchFormat::Csv;
    bool lenient = false;  // read bad fields as the window does
    bool flags = false;    // add the column of physically impossible air
    unsigned threads = 1;
    std::size_t maxRecordBytes = std::size_t{1} << 20;
    std::size_t maxReports = 100;  // problem lines shown; all are counted
    bool progress = false;         // show a progress line on the diagnostics stream
    std::size_t batchRecords = 16384;
    std::size_t readBlockBytes = CsvReader::kDefaultBlockBytes;
};

// Where the output goes. Write returns false on failure.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual bool Write(std::string_view bytes) = 0;
    virtual std::string ErrorText() const = 0;
};

class OstreamSink final : public OutputSink {
public:
    explicit OstreamSink(std::ostream& out) : m_out(out) {}
    bool Write(std::string_view bytes) override;
    std::string ErrorText() const override { return "write error"; }

private:
    std::ostream& m_out;
};

// Writes a POSIX file descriptor; does not close it.
class FdSink final : public OutputSink {
public:
    explicit FdSink(int fd) : m_fd(fd) {}
    bool Write(std::string_view bytes) override;
    std::string ErrorText() const override;

private:
    int m_fd;
    int m_errno = 0;
};

struct BatchInput {
    std::string name;        // shown in messages
    std::uint64_t size = 0;  // bytes, 0 when unknown (for the progress line)
    // Opens the input; on failure returns null and sets the error text.
    std::function<std::unique_ptr<InputSource>(std::string& error)> open;
};

struct BatchSummary {
    std::uint64_t rows = 0;     // data rows read and written
    std::uint64_t badRows = 0;  // rows written with empty results
    bool failed = false;        // the run stopped: the output is incomplete
    bool usageError = false;    // ... because of the options (e.g. an unknown column)
    std::string error;
    // 0 all rows computed, 1 some rows bad, 2 wrong usage or an incomplete run.
    int ExitStatus() const { return failed ? 2 : badRows ? 1 : 0; }
};

// Runs the inputs in turn into one output. The output's header line and
// delimiter are those of the first input; header lines of later inputs are
// not repeated.
BatchSummary ProcessBatch(const std::vector<BatchInput>& inputs, const BatchOptions& options,
                          OutputSink& output, std::ostream& diagnostics);

// One stream, named `name` in messages.
BatchSummary ProcessBatch(std::istream& input, std::string_view name, const BatchOptions& options,
                          std::ostream& output, std::ostream& diagnostics);

// Names of the output columns added after the input's own.
inline constexpr std::string_view kFlagsColumn = "flags";

}  // namespace hygrovant::cli
