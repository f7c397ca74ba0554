// Streaming RFC 4180 reader: quoted fields, doubled quotes, LF, CRLF or a lone
// CR as line end, a UTF-8 byte-order mark at the start. It turns bytes from an
// InputSource into batches of records whose fields are unquoted texts; it
// keeps nothing of a record once its batch is handed on, so memory stays
// bounded by the batch size and the longest record allowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logio/byte_stream.h"

namespace hygrovant::logio {

enum class LineEnd : std::uint8_t { None, Lf, CrLf, Cr };

// Structural faults of one record.
enum CsvProblem : std::uint8_t {
    kCsvUnterminatedQuote = 1,  // the input ended inside a quoted field
    kCsvRecordTooLong = 2,      // bytes beyond the limit were dropped
    kCsvMixedLineEnd = 4,       // first line end that differs from the file's first one
    kCsvTextAfterQuote = 8,     // text between a closing quote and the field's end
};

// The byte-order mark the input starts with.
enum class ByteOrderMark : std::uint8_t { None, Utf8, Utf16 };

struct CsvRecord {
    std::uint64_t line = 0;  // 1-based physical line where the record starts
    std::uint32_t firstField = 0;
    std::uint32_t fieldCount = 0;
    LineEnd end = LineEnd::None;
    std::uint8_t problems = 0;
};

// Records and their fields, stored back to back in one text.
class CsvBatch {
public:
    void Clear();
    std::size_t Size() const { return records.size(); }
    std::string_view Field(std::uint32_t index) const;
    // The field was quoted in the input (it may hold delimiters, quotes or
    // line ends).
    bool FieldQuoted(std::uint32_t index) const { return (fieldEnds[index] & kQuotedBit) != 0; }

    static constexpr std::uint32_t kQuotedBit = 0x80000000u;
    std::string data;
    std::vector<std::uint32_t> fieldEnds;  // end offset in data, kQuotedBit if quoted
    std::vector<CsvRecord> records;
    // The input had no more bytes ready when the batch ended: a live input
    // (a logger writing into a pipe) paused, and the batch is all there is
    // for now.
    bool paused = false;
};

// Whole lines of an input taken as they stand, to be read into records on
// another thread (CsvReader::TakeRawBlock, CsvReader::ReadRawBlock).
struct RawBlock {
    std::string data;
    std::uint64_t firstLine = 1;          // physical line of the first byte
    LineEnd fileLineEnd = LineEnd::None;  // the file's first line end
    bool paused = false;                  // as CsvBatch::paused
};

class CsvReader {
public:
    // Records longer than maxRecordBytes (raw bytes, line end excluded) keep
    // their fields up to the limit and are marked kCsvRecordTooLong.
    // Reads the source in blocks of blockBytes; small blocks are for tests
    // that exercise the block boundaries.
    static constexpr std::size_t kDefaultBlockBytes = std::size_t{1} << 20;
    // The most the first read of an input takes, and the most of each read
    // after it that adds to what is left (a full buffer is read at once
    // only once all of it was handed on).
    static constexpr std::size_t kFirstReadBytes = std::size_t{64} << 10;
    static constexpr std::size_t kReadBytes = std::size_t{256} << 10;
    CsvReader(InputSource& source, std::size_t maxRecordBytes,
              std::size_t blockBytes = kDefaultBlockBytes);

    // The raw bytes of the first line (up to the first line end outside
    // quotes, at most maxRecordBytes), after a byte-order mark. Reads ahead
    // without consuming anything.
    std::string_view PeekFirstLine();
    void SetDelimiter(char delimiter) { m_delimiter = delimiter; }

    // Skips `count` physical lines after the byte-order mark, before any
    // record is read: LF, CRLF or a lone CR ends each, whatever the quotes.
    // Their bytes, line ends included, are appended to `skipped`; the line
    // numbers of the records go on from there. Returns the lines skipped,
    // fewer when the input ends first.
    std::uint64_t SkipLines(std::uint64_t count, std::string& skipped);

    // Skips the blank lines that follow (nothing but blanks, tabs, commas
    // and semicolons: a blank row with or without delimiters), appending
    // their bytes to `skipped` as SkipLines does. Returns the lines skipped.
    std::uint64_t SkipBlankLines(std::string& skipped);

    // Nothing is left to read. Reads ahead, consuming nothing.
    bool AtEnd();

    // Clears `batch` and fills it with up to maxRecords records, stopping
    // early once the field data exceeds maxBytes, or when a read returned
    // less than a block, the records read so far are complete and the
    // source has nothing more ready (batch.paused). Returns false when no
    // record was left.
    bool ReadBatch(CsvBatch& batch, std::size_t maxRecords, std::size_t maxBytes);

    // Takes the next whole lines (at most maxBytes bytes and maxLines lines)
    // as raw bytes, when they can be read into records without knowing what
    // came before them: the reader is between records, and the lines hold no
    // quote and no line end other than the file's first one, LF or CRLF. So
    // no field spans the cut, the lines are counted by their LFs, and no line
    // end is mixed. The last line of the input may lack its line end. Returns
    // false and takes nothing otherwise, and at the end of the input;
    // ReadBatch then goes on from the same place.
    bool TakeRawBlock(RawBlock& block, std::size_t maxBytes, std::size_t maxLines);
    // Reads the records of a block from TakeRawBlock into `batch` (cleared
    // first), exactly as ReadBatch would have read those lines.
    static void ReadRawBlock(const RawBlock& block, char delimiter, std::size_t maxRecordBytes,
                             CsvBatch& batch);

    bool Failed() const { return m_source.Failed(); }
    std::string ErrorText() const { return m_source.ErrorText(); }
    std::uint64_t BytesConsumed() const { return m_consumed; }
    // Bytes of the input handed on so far (as records or raw blocks); those
    // read ahead into the buffer are not counted.
    std::uint64_t BytesHandedOn() const { return m_consumed - (m_end - m_pos); }
    // Line end of the first record that had one.
    LineEnd FirstLineEnd() const { return m_firstLineEnd; }
    // The mark at the start of the input, known after PeekFirstLine. A UTF-8
    // mark is skipped; a UTF-16 one is left in the bytes, which this reader
    // cannot read.
    ByteOrderMark Bom() const { return m_bom; }

private:
    enum class State : std::uint8_t {
        RecordStart,
        FieldStart,
        Unquoted,
        Quoted,
        QuoteInQuoted,
        AfterCr
    };

    // The bytes read and not yet handed on. Its room is left as allocated,
    // not zeroed: every byte is read into before it is looked at, and a
    // page is only touched once a read reaches it.
    class ReadBuffer {
    public:
        explicit ReadBuffer(std::size_t size) : m_bytes(new char[size]), m_size(size) {}
        char* data() { return m_bytes.get(); }
        const char* data() const { return m_bytes.get(); }
        std::size_t size() const { return m_size; }
        char operator[](std::size_t i) const { return m_bytes[i]; }
        // Grows to `size` bytes, keeping the first `keep`.
        void Grow(std::size_t size, std::size_t keep);

    private:
        std::unique_ptr<char[]> m_bytes;
        std::size_t m_size;
    };

    // Reads the bytes of a block in memory instead of a source.
    CsvReader(const RawBlock& block, char delimiter, std::size_t maxRecordBytes);
    const char* Data() const { return m_block ? m_block : m_buffer.data(); }
    bool Fill();
    // Moves what is left to the front of the buffer and reads behind it;
    // false when the buffer is full or the input has ended.
    bool ReadMore();
    void StartRecord(CsvBatch& batch);
    void EndField(CsvBatch& batch);
    void PushField(CsvBatch& batch);
    void EndRecord(CsvBatch& batch, LineEnd end);
    void Append(CsvBatch& batch, const char* begin, std::size_t size);

    InputSource& m_source;
    const char* m_block = nullptr;  // the block in memory, if any
    std::size_t m_maxRecordBytes;
    ReadBuffer m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    bool m_shortRead = false;  // the last read returned less than a block
    bool m_bomChecked = false;
    ByteOrderMark m_bom = ByteOrderMark::None;
    std::uint64_t m_consumed = 0;
    char m_delimiter = ',';

    State m_state = State::RecordStart;
    std::uint64_t m_line = 1;
    std::size_t m_recordBytes = 0;
    bool m_fieldQuoted = false;
    bool m_quotedCr = false;  // the last byte of the quoted text was a CR
    bool m_recordCut = false;
    LineEnd m_firstLineEnd = LineEnd::None;
    bool m_mixedReported = false;
    CsvRecord m_current;
};

// Tab when the first line has a tab outside quotes, else ';' when it has
// one, else ','. Spreadsheets that write ';' use decimal commas, so a ';'
// wins over any number of commas.
char DetectDelimiter(std::string_view firstLine);

}  // namespace hygrovant::logio
