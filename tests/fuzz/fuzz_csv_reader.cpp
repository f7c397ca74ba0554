// Arbitrary bytes through the streaming CSV reader. The records must not
// depend on how the input arrives: read in pieces of one to a few bytes, or
// taken as blocks of raw lines wherever the reader allows it, the reader
// must give exactly the records it gives for one large read. Records
// without structural faults must survive being written back with every field
// quoted and read again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "logio/csv_reader.h"

namespace hygrovant::logio {

namespace {

using hygrovant::logio::CsvBatch;
using hygrovant::logio::CsvReader;
using hygrovant::logio::InputSource;
using hygrovant::logio::LineEnd;
using hygrovant::logio::RawBlock;

// Serves a byte string in pieces whose sizes cycle through `pieces`.
class PieceSource final : public InputSource {
public:
    PieceSource(std::string_view data, std::vector<std::size_t> pieces)
        : m_data(data), m_pieces(std::move(pieces)) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        std::size_t n = m_pieces.empty() ? size : m_pieces[m_next++ % m_pieces.size()];
        if (n > size) n = size;
        if (n > m_data.size() - m_pos) n = m_data.size() - m_pos;
        std::memcpy(buffer, m_data.data() + m_pos, n);
        m_pos += n;
        return n;
    }
    bool Failed() const override { return false; }
    std::string ErrorText() const override { return {}; }

private:
    std::string_view m_data;
    std::vector<std::size_t> m_pieces;
    std::size_t m_next = 0;
    std::size_t m_pos = 0;
};

struct Record {
    std::uint64_t line;
    std::uint8_t problems;
    LineEnd end;
    std::vector<std::string> fields;
    bool operator==(const Record&) const = default;
};

// With blockBytes, after the first batch the lines go as raw blocks of up
// to that many bytes (and 4 lines) wherever the reader takes them.
std::vector<Record> ReadAll(std::string_view data, const std::vector<std::size_t>& pieces,
                            char delimiter, std::size_t maxRecordBytes,
                            std::string* firstLine = nullptr, std::size_t blockBytes = 0) {
    PieceSource source(data, pieces);
    CsvReader reader(source, maxRecordBytes, pieces.empty() ? std::size_t{1} << 16 : 7);
    const std::string_view peek = reader.PeekFirstLine();
    if (firstLine) *firstLine = std::string(peek);
    reader.SetDelimiter(delimiter);
    std::vector<Record> out;
    CsvBatch batch;
    RawBlock block;
    for (bool started = false;; started = true) {
        if (started && blockBytes && reader.TakeRawBlock(block, blockBytes, 4)) {
            if (block.data.empty()) __builtin_trap();
            CsvReader::ReadRawBlock(block, delimiter, maxRecordBytes, batch);
        } else if (!reader.ReadBatch(batch, 3, 64)) {
            break;
        }
        for (const auto& r : batch.records) {
            Record rec{r.line, r.problems, r.end, {}};
            for (std::uint32_t f = 0; f < r.fieldCount; ++f)
                rec.fields.emplace_back(batch.Field(r.firstField + f));
            out.push_back(std::move(rec));
        }
        if (out.size() > data.size() + 2) __builtin_trap();  // never more records than bytes
    }
    return out;
}

}  // namespace

}  // namespace hygrovant::logio

using namespace hygrovant;
using namespace hygrovant::logio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const char delimiters[] = {',', ';', '\t'};
    const char delimiter = delimiters[data[0] % 3];
    const std::size_t maxRecord = 16 + data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string peekWhole, peekPieces;
    // One read of everything into a large block, against small pieces into a
    // block of a few bytes that must grow and wrap around.
    const auto whole = ReadAll(text, {}, delimiter, maxRecord, &peekWhole);
    const auto pieces = ReadAll(text, {1, 2, 3, 5, 1, 7}, delimiter, maxRecord, &peekPieces);
    if (whole != pieces) __builtin_trap();
    if (peekWhole != peekPieces) __builtin_trap();
    // Small blocks are read by the one pass over plain lines, blocks longer
    // than the record limit by the reader's own state machine.
    for (const std::size_t blockBytes : {std::size_t{8}, std::size_t{512}}) {
        if (ReadAll(text, {}, delimiter, maxRecord, nullptr, blockBytes) != whole) __builtin_trap();
        if (ReadAll(text, {1, 2, 3, 5, 1, 7}, delimiter, maxRecord, nullptr, blockBytes) != whole)
            __builtin_trap();
    }

    // Write sound records back, every field quoted, and read them again.
    std::string written;
    std::vector<Record> sound;
    for (const auto& r : whole) {
        if (r.problems != 0 || r.fields.empty()) continue;
        std::size_t bytes = 0;
        for (const auto& f : r.fields) bytes += f.size() + 3;
        if (bytes > maxRecord / 2) continue;  // keep clear of the length limit
        for (std::size_t i = 0; i < r.fields.size(); ++i) {
            if (i) written += delimiter;
            written += '"';
            for (char c : r.fields[i]) {
                if (c == '"') written += '"';
                written += c;
            }
            written += '"';
        }
        written += '\n';
        sound.push_back(r);
    }
    if (sound.empty() || written.rfind("\xEF\xBB\xBF", 0) == 0) return 0;
    const auto again = ReadAll(written, {}, delimiter, maxRecord);
    if (again.size() != sound.size()) __builtin_trap();
    for (std::size_t i = 0; i < sound.size(); ++i) {
        if (again[i].fields != sound[i].fields) __builtin_trap();
    }
    return 0;
}
