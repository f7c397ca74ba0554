#include "cli/batch_calc.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <ostream>
#include <sstream>

#include "psychro/plausibility.h"

namespace hygrovant::cli {

bool OstreamSink::Write(std::string_view bytes) {
    m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(m_out);
}

bool FdSink::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            m_errno = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string FdSink::ErrorText() const {
    return std::strerror(m_errno);
}

namespace {

constexpr std::size_t kBatchBytes = std::size_t{1} << 20;
constexpr std::size_t kShownTextLength = 60;
constexpr unsigned kMaxThreads = 64;

// What every worker needs to know about the file its records come from.
struct FileContext {
    std::string name;
    const BatchOptions* options = nullptr;
    char inDelimiter = ',';
    char outDelimiter = ',';
    std::string lineEnd = "\n";
    int columns[3] = {0, 1, 2};         // dry, wet, pressure; -1: pressureValue
    std::uint32_t width = 0;            // rows shorter than this are padded
    std::vector<std::string> names;     // header fields, empty without header
    std::vector<std::string> jsonKeys;  // quoted keys of the input columns
    std::string resultKeys[psychro::kResultCount];
};

struct ChunkResult {
    std::string out;
    std::vector<std::string> messages;
    std::uint64_t rows = 0;
    std::uint64_t bad = 0;
};

bool NeedsQuotes(std::string_view field, char delimiter) {
    for (const char c : field) {
        if (c == delimiter || c == '"' || c == '\n' || c == '\r') return true;
    }
    return false;
}

void AppendCsvField(std::string& out, std::string_view field, char delimiter) {
    if (!NeedsQuotes(field, delimiter)) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Length of the valid UTF-8 sequence at s[i], 0 if there is none.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n = 0;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else
        return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    }
    // No overlong forms, surrogates or code points beyond U+10FFFF.
    if (n == 3 && c == 0xE0 && b(i + 1) < 0xA0) return 0;
    if (n == 3 && c == 0xED && b(i + 1) >= 0xA0) return 0;
    if (n == 4 && c == 0xF0 && b(i + 1) < 0x90) return 0;
    if (n == 4 && c == 0xF4 && b(i + 1) >= 0x90) return 0;
    return n;
}

// A JSON string; bytes that are not UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            switch (c) {
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
            }
            ++i;
        } else {
            const std::size_t n = Utf8SequenceLength(text, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(text.substr(i, n));
                i += n;
            }
        }
    }
    out += '"';
}

// A field text for a message: quoted, control characters escaped, cut.
std::string ShownText(std::string_view text) {
    std::string shown;
    AppendJsonString(shown, text.substr(0, kShownTextLength));
    if (text.size() > kShownTextLength) shown.insert(shown.size() - 1, "...");
    return shown;
}

std::string ColumnLabel(const FileContext& ctx, int column) {
    std::string label = "column " + std::to_string(column + 1);
    if (static_cast<std::size_t>(column) < ctx.names.size()) {
        label += " (" + ctx.names[static_cast<std::size_t>(column)] + ")";
    }
    return label;
}

std::string Where(const FileContext& ctx, std::uint64_t line) {
    return "hygrovant-calc: " + ctx.name + ":" + std::to_string(line) + ": ";
}

std::string_view LineEndName(LineEnd end) {
    switch (end) {
        case LineEnd::Lf: return "LF";
        case LineEnd::CrLf: return "CRLF";
        case LineEnd::Cr: return "CR";
        default: return "none";
    }
}

// The names of the plausibility rules that the reading breaks, the same
// rules the window marks its fields by.
void AppendFlags(std::string& out, const psychro::PsychroInputs& in,
                 const psychro::PsychroResults& r, const psychro::InputCompleteness& complete) {
    psychro::AppendRuleNames(out, psychro::CheckPlausibility(in, r, complete));
}

// The calculation of one batch of records; runs on any thread.
void ProcessRecords(const FileContext& ctx, const CsvBatch& batch, std::size_t first,
                    LineEnd fileLineEnd, ChunkResult& result) {
    const BatchOptions& o = *ctx.options;
    std::string& out = result.out;
    out.reserve(batch.data.size() * 2 + (batch.Size() - first) * 140);
    for (std::size_t r = first; r < batch.Size(); ++r) {
        const CsvRecord& rec = batch.records[r];
        ++result.rows;
        bool bad = false;
        if (rec.problems & kCsvUnterminatedQuote) {
            result.messages.push_back(Where(ctx, rec.line) +
                                      "the input ends inside a quoted field; the row is kept "
                                      "without results");
            bad = true;
        }
        if (rec.problems & kCsvRecordTooLong) {
            result.messages.push_back(Where(ctx, rec.line) + "the row is longer than " +
                                      std::to_string(o.maxRecordBytes) +
                                      " bytes; the rest of it is dropped and it has no results");
            bad = true;
        }
        if (rec.problems & kCsvMixedLineEnd) {
            result.messages.push_back(Where(ctx, rec.line) + "warning: this line ends in " +
                                      std::string(LineEndName(rec.end)) + ", earlier lines in " +
                                      std::string(LineEndName(fileLineEnd)));
        }
        if (rec.end == LineEnd::None && !(rec.problems & kCsvUnterminatedQuote)) {
            result.messages.push_back(Where(ctx, rec.line) +
                                      "warning: the last line has no line end (the file may be "
                                      "cut short)");
        }
        psychro::PsychroInputs in;
        in.unit = o.unit;
        double* const values[3] = {&in.dryTemperature, &in.wetTemperature, &in.pressure};
        psychro::InputCompleteness complete{true, true, true};
        for (int k = 0; k < 3; ++k) {
            const int column = ctx.columns[k];
            std::string_view text;
            if (column < 0) {
                text = *o.pressureValue;
            } else if (static_cast<std::uint32_t>(column) >= rec.fieldCount) {
                if (!o.lenient && !bad) {
                    result.messages.push_back(Where(ctx, rec.line) + ColumnLabel(ctx, column) +
                                              " is missing: the row has " +
                                              std::to_string(rec.fieldCount) + " field(s)");
                }
                bad = bad || !o.lenient;
                complete[k] = false;
                continue;  // an absent field reads as an empty one: 0
            } else {
                text = batch.Field(rec.firstField + static_cast<std::uint32_t>(column));
            }
            *values[k] = psychro::ParseInputNumber(text, complete[k]);
            if (!complete[k] && !o.lenient) {
                if (!(rec.problems & (kCsvUnterminatedQuote | kCsvRecordTooLong))) {
                    result.messages.push_back(Where(ctx, rec.line) + ColumnLabel(ctx, column) +
                                              ": " + ShownText(text) + " is not a number");
                }
                bad = true;
            }
        }
        if (bad) ++result.bad;

        psychro::PsychroResults results;
        psychro::ResultValues resultValues{};
        if (!bad) {
            results = psychro::ComputePsychroResults(in);
            resultValues = psychro::ResultValuesInFieldOrder(results, o.unit);
        }
        if (o.format == BatchFormat::Csv) {
            const bool check = ctx.inDelimiter != ctx.outDelimiter;
            for (std::uint32_t f = 0; f < rec.fieldCount; ++f) {
                if (f) out += ctx.outDelimiter;
                const std::uint32_t index = rec.firstField + f;
                const std::string_view field = batch.Field(index);
                if (check || batch.FieldQuoted(index)) {
                    AppendCsvField(out, field, ctx.outDelimiter);
                } else {
                    out += field;
                }
            }
            for (std::uint32_t f = rec.fieldCount; f < ctx.width; ++f) out += ctx.outDelimiter;
            for (int i = 0; i < psychro::kResultCount; ++i) {
                out += ctx.outDelimiter;
                if (!bad)
                    psychro::AppendFixed(out, resultValues[i], psychro::kResultFields[i].decimals);
            }
            if (o.flags) {
                out += ctx.outDelimiter;
                if (!bad) AppendFlags(out, in, results, complete);
            }
            out += ctx.lineEnd;
        } else {
            out += '{';
            for (std::uint32_t f = 0; f < rec.fieldCount; ++f) {
                if (f) out += ',';
                if (f < ctx.jsonKeys.size()) {
                    out += ctx.jsonKeys[f];
                } else {
                    out += "\"column" + std::to_string(f + 1) + "\"";
                }
                out += ':';
                AppendJsonString(out, batch.Field(rec.firstField + f));
            }
            for (int i = 0; i < psychro::kResultCount; ++i) {
                out += ',';
                out += ctx.resultKeys[i];
                out += ':';
                const double v = resultValues[i];
                // JSON has no NaN or infinity; those and bad rows are null.
                if (bad || !std::isfinite(v)) {
                    out += "null";
                } else {
                    psychro::AppendFixed(out, v, psychro::kResultFields[i].decimals);
                }
            }
            if (o.flags) {
                out += ",\"flags\":";
                if (bad) {
                    out += "null";
                } else {
                    std::string flags;
                    AppendFlags(flags, in, results, complete);
                    AppendJsonString(out, flags);
                }
            }
            out += "}\n";
        }
    }
}

bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Progress line and the ordered stream of messages, with the report cap.
class Reporter {
public:
    Reporter(const BatchOptions& options, std::ostream& diagnostics, std::uint64_t totalBytes)
        : m_options(options),
          m_diag(diagnostics),
          m_total(totalBytes),
          m_start(std::chrono::steady_clock::now()) {}

    void Message(const std::string& text) {
        ++m_count;
        if (m_count > m_options.maxReports) {
            if (m_count == m_options.maxReports + 1) {
                ClearProgress();
                m_diag << "hygrovant-calc: further problems are counted but not shown\n";
            }
            return;
        }
        ClearProgress();
        m_diag << text << '\n';
    }

    void Progress(std::uint64_t rows, std::uint64_t bytes) {
        if (!m_options.progress) return;
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - m_start).count();
        if (elapsed < 1.0 || now - m_last < std::chrono::milliseconds(250)) return;
        m_last = now;
        std::ostringstream line;
        line << "\rhygrovant-calc: " << rows << " rows, "
             << static_cast<std::uint64_t>(static_cast<double>(rows) / elapsed) << " rows/s";
        if (m_total > 0) {
            line << ", " << std::min<std::uint64_t>(100, bytes * 100 / m_total) << "%";
        }
        line << "\x1b[K";
        m_diag << line.str() << std::flush;
        m_shown = true;
    }

    void ClearProgress() {
        if (m_shown) m_diag << "\r\x1b[K";
        m_shown = false;
    }

private:
    const BatchOptions& m_options;
    std::ostream& m_diag;
    std::uint64_t m_total;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_last{};
    std::uint64_t m_count = 0;
    bool m_shown = false;
};

struct RunState {
    bool outputStarted = false;  // the first input decided delimiter and header
    char outDelimiter = ',';
    std::string lineEnd = "\n";
    std::uint64_t bytesBefore = 0;
};

std::string QuotedKey(std::string_view key) {
    std::string out;
    AppendJsonString(out, key);
    return out;
}

// Sets up the context of one file from its first record; false on a usage
// error (an unknown column).
bool PrepareFile(FileContext& ctx, const CsvBatch& first, bool& hasHeader, std::string& error) {
    const BatchOptions& o = *ctx.options;
    const std::string* wantedColumns[3] = {&o.dryColumn, &o.wetColumn, &o.pressureColumn};
    bool byName = false;
    for (int k = 0; k < 3; ++k) {
        if (!wantedColumns[k]->empty() && !AllDigits(*wantedColumns[k])) byName = true;
    }
    const CsvRecord& rec = first.records.front();
    hasHeader = o.header == HeaderMode::Present;
    if (o.header == HeaderMode::Detect) {
        // A header has no field that is a number; a data row nearly always
        // has one. Naming a column implies a header.
        bool anyNumber = false;
        bool anyText = false;
        for (std::uint32_t f = 0; f < rec.fieldCount; ++f) {
            const std::string_view text = first.Field(rec.firstField + f);
            bool complete = false;
            psychro::ParseInputNumber(text, complete);
            anyNumber = anyNumber || complete;
            anyText = anyText || !Trim(text).empty();
        }
        hasHeader = byName || (!anyNumber && anyText);
    }
    if (byName && !hasHeader) {
        error = ctx.name + ": columns are chosen by name, but the input has no header";
        return false;
    }
    ctx.width = rec.fieldCount;
    if (hasHeader) {
        for (std::uint32_t f = 0; f < rec.fieldCount; ++f)
            ctx.names.emplace_back(first.Field(rec.firstField + f));
    }
    for (int k = 0; k < 3; ++k) {
        const std::string& wanted = *wantedColumns[k];
        if (k == 2 && o.pressureValue) {
            ctx.columns[k] = -1;
        } else if (wanted.empty()) {
            ctx.columns[k] = k;
        } else if (AllDigits(wanted)) {
            const unsigned long n = wanted.size() > 9 ? 0 : std::stoul(wanted);
            if (n == 0) {
                error = "column number '" + wanted + "' is not 1 or more";
                return false;
            }
            ctx.columns[k] = static_cast<int>(n - 1);
        } else {
            int found = -1;
            for (std::size_t f = 0; f < ctx.names.size() && found < 0; ++f) {
                if (ctx.names[f] == wanted) found = static_cast<int>(f);
            }
            for (std::size_t f = 0; f < ctx.names.size() && found < 0; ++f) {
                if (Trim(ctx.names[f]) == Trim(wanted)) found = static_cast<int>(f);
            }
            if (found < 0) {
                error = ctx.name + ": no column named '" + wanted + "' in the header (";
                for (std::size_t f = 0; f < ctx.names.size(); ++f) {
                    if (f) error += ", ";
                    error += ctx.names[f];
                }
                error += ")";
                return false;
            }
            ctx.columns[k] = found;
        }
    }
    // Keys of the JSON objects: header names (or columnN), made unique
    // among themselves and against the result names.
    std::vector<std::string> used;
    auto unique = [&](std::string key) {
        std::string candidate = key;
        for (int n = 2; std::find(used.begin(), used.end(), candidate) != used.end(); ++n)
            candidate = key + "_" + std::to_string(n);
        used.push_back(candidate);
        return candidate;
    };
    std::vector<std::string> inputKeys;
    for (std::uint32_t f = 0; f < ctx.width; ++f) {
        inputKeys.push_back(hasHeader ? ctx.names[f] : "column" + std::to_string(f + 1));
    }
    for (int i = 0; i < psychro::kResultCount; ++i)
        used.emplace_back(psychro::kResultFields[i].name);
    if (o.flags) used.emplace_back(kFlagsColumn);
    for (const std::string& key : inputKeys) ctx.jsonKeys.push_back(QuotedKey(unique(key)));
    for (int i = 0; i < psychro::kResultCount; ++i)
        ctx.resultKeys[i] = QuotedKey(psychro::kResultFields[i].name);
    return true;
}

std::string HeaderLine(const FileContext& ctx) {
    std::string out;
    for (std::size_t f = 0; f < ctx.names.size(); ++f) {
        if (f) out += ctx.outDelimiter;
        AppendCsvField(out, ctx.names[f], ctx.outDelimiter);
    }
    for (int i = 0; i < psychro::kResultCount; ++i) {
        if (!out.empty() || i > 0) out += ctx.outDelimiter;
        out += psychro::kResultFields[i].name;
    }
    if (ctx.options->flags) {
        out += ctx.outDelimiter;
        out += kFlagsColumn;
    }
    out += ctx.lineEnd;
    return out;
}

struct Job {
    CsvBatch batch;
    ChunkResult result;
};

}  // namespace

BatchSummary ProcessBatch(const std::vector<BatchInput>& inputs, const BatchOptions& options,
                          OutputSink& output, std::ostream& diagnostics) {
    BatchSummary summary;
    std::uint64_t totalBytes = 0;
    for (const BatchInput& input : inputs) {
        if (input.size == 0) {
            totalBytes = 0;
            break;
        }
        totalBytes += input.size;
    }
    Reporter reporter(options, diagnostics, totalBytes);
    RunState run;
    // Each thread has one batch in flight (about 3 MB with its output), so
    // the count is capped to keep memory bounded.
    const unsigned threads = std::clamp(options.threads, 1u, kMaxThreads);

    auto finish = [&](ChunkResult& chunk) -> bool {
        for (const std::string& m : chunk.messages) reporter.Message(m);
        summary.rows += chunk.rows;
        summary.badRows += chunk.bad;
        if (!output.Write(chunk.out)) {
            summary.failed = true;
            summary.error = "cannot write the output: " + output.ErrorText();
            return false;
        }
        return true;
    };

    for (const BatchInput& input : inputs) {
        std::string openError;
        std::unique_ptr<InputSource> source = input.open(openError);
        if (!source) {
            summary.failed = true;
            summary.error = "cannot read " + input.name + ": " + openError;
            break;
        }
        CsvReader reader(*source, options.maxRecordBytes, options.readBlockBytes);
        const std::string_view firstLine = reader.PeekFirstLine();
        auto ctx = std::make_shared<FileContext>();
        ctx->name = input.name;
        ctx->options = &options;
        ctx->inDelimiter = options.delimiter ? options.delimiter : DetectDelimiter(firstLine);
        reader.SetDelimiter(ctx->inDelimiter);

        auto firstJob = std::make_unique<Job>();
        if (!reader.ReadBatch(firstJob->batch, options.batchRecords, kBatchBytes)) {
            if (reader.Failed()) {
                summary.failed = true;
                summary.error = "cannot read " + input.name + ": " + reader.ErrorText();
                break;
            }
            continue;  // an empty input has no rows
        }
        bool hasHeader = false;
        std::string error;
        if (!PrepareFile(*ctx, firstJob->batch, hasHeader, error)) {
            summary.failed = true;
            summary.usageError = true;
            summary.error = error;
            break;
        }
        if (!run.outputStarted) {
            run.outputStarted = true;
            run.outDelimiter = ctx->inDelimiter;
            run.lineEnd = reader.FirstLineEnd() == LineEnd::CrLf ? "\r\n"
                          : reader.FirstLineEnd() == LineEnd::Cr ? "\r"
                                                                 : "\n";
            ctx->outDelimiter = run.outDelimiter;
            ctx->lineEnd = run.lineEnd;
            if (hasHeader && options.format == BatchFormat::Csv) {
                if (!output.Write(HeaderLine(*ctx))) {
                    summary.failed = true;
                    summary.error = "cannot write the output: " + output.ErrorText();
                    break;
                }
            }
        }
        ctx->outDelimiter = run.outDelimiter;
        ctx->lineEnd = run.lineEnd;

        // The first record of a file is known before any worker starts, so
        // every worker sees the same first line end.
        const LineEnd fileLineEnd = reader.FirstLineEnd();
        std::deque<std::future<std::unique_ptr<Job>>> pending;
        std::size_t first = hasHeader ? 1 : 0;
        std::unique_ptr<Job> job = std::move(firstJob);
        bool ok = true;
        auto drainOne = [&]() -> bool {
            std::unique_ptr<Job> done = pending.front().get();
            pending.pop_front();
            const bool written = finish(done->result);
            reporter.Progress(summary.rows, run.bytesBefore + reader.BytesConsumed());
            return written;
        };
        while (job) {
            if (threads == 1) {
                ProcessRecords(*ctx, job->batch, first, fileLineEnd, job->result);
                if (!finish(job->result)) {
                    ok = false;
                    break;
                }
                reporter.Progress(summary.rows, run.bytesBefore + reader.BytesConsumed());
            } else {
                pending.push_back(std::async(
                    std::launch::async,
                    [ctx, first, fileLineEnd](std::unique_ptr<Job> j) {
                        ProcessRecords(*ctx, j->batch, first, fileLineEnd, j->result);
                        return j;
                    },
                    std::move(job)));
                while (ok && pending.size() >= threads) ok = drainOne();
                if (!ok) break;
            }
            first = 0;
            job = std::make_unique<Job>();
            // The line end of records in later batches is compared in the
            // reader, so nothing here depends on the thread count.
            if (!reader.ReadBatch(job->batch, options.batchRecords, kBatchBytes)) job.reset();
        }
        while (!pending.empty()) {
            if (ok) {
                ok = drainOne();
            } else {
                pending.front().wait();
                pending.pop_front();
            }
        }
        if (!ok) break;
        if (reader.Failed()) {
            summary.failed = true;
            summary.error = "cannot read " + input.name + ": " + reader.ErrorText();
            break;
        }
        run.bytesBefore += reader.BytesConsumed();
    }
    reporter.ClearProgress();
    if (summary.badRows > 0) {
        diagnostics << "hygrovant-calc: " << summary.badRows << " of " << summary.rows
                    << " row(s) had fields that are not numbers or were malformed\n";
    }
    return summary;
}

BatchSummary ProcessBatch(std::istream& input, std::string_view name, const BatchOptions& options,
                          std::ostream& output, std::ostream& diagnostics) {
    std::vector<BatchInput> inputs(1);
    inputs[0].name = std::string(name);
    inputs[0].open = [&input](std::string&) -> std::unique_ptr<InputSource> {
        return std::make_unique<IstreamSource>(input);
    };
    OstreamSink sink(output);
    return ProcessBatch(inputs, options, sink, diagnostics);
}

}  // namespace hygrovant::cli
