#include "logio/csv_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace hygrovant::logio {

void CsvBatch::Clear() {
    data.clear();
    fieldEnds.clear();
    records.clear();
    paused = false;
}

std::string_view CsvBatch::Field(std::uint32_t index) const {
    const std::uint32_t begin = index == 0 ? 0 : (fieldEnds[index - 1] & ~kQuotedBit);
    const std::uint32_t end = fieldEnds[index] & ~kQuotedBit;
    return std::string_view(data).substr(begin, end - begin);
}

CsvReader::CsvReader(InputSource& source, std::size_t maxRecordBytes, std::size_t blockBytes)
    // Field offsets in a batch are 31-bit, so a record stays below 1 GiB.
    : m_source(source),
      m_maxRecordBytes(std::clamp<std::size_t>(maxRecordBytes, 1, 1u << 30)),
      m_buffer(std::max<std::size_t>(blockBytes, 1)) {}

namespace {

// The source of a reader of a block in memory, which has read everything.
class NoSource final : public InputSource {
public:
    std::size_t Read(char*, std::size_t) override { return 0; }
    bool Failed() const override { return false; }
    std::string ErrorText() const override { return {}; }
};

NoSource g_noSource;

}  // namespace

CsvReader::CsvReader(const RawBlock& block, char delimiter, std::size_t maxRecordBytes)
    : m_source(g_noSource),
      m_block(block.data.data()),
      m_maxRecordBytes(std::clamp<std::size_t>(maxRecordBytes, 1, 1u << 30)),
      m_buffer(0),
      m_end(block.data.size()),
      m_eof(true),
      m_bomChecked(true),
      m_delimiter(delimiter),
      m_line(block.firstLine),
      m_firstLineEnd(block.fileLineEnd),
      m_mixedReported(true) {}

void CsvReader::ReadRawBlock(const RawBlock& block, char delimiter, std::size_t maxRecordBytes,
                             CsvBatch& batch) {
    const std::string& bytes = block.data;
    // A record is cut once its bytes and one per field reach the limit, that
    // is at line length + 1; a line is never longer than its block.
    if (bytes.size() + 2 > maxRecordBytes) {
        CsvReader reader(block, delimiter, maxRecordBytes);
        reader.ReadBatch(batch, SIZE_MAX, SIZE_MAX);
        return;
    }
    // So here no record is cut, none has a quote or another line end than
    // the file's (TakeRawBlock saw to that): a field ends at a delimiter or
    // a line end, a record at a line end, each line is one record, and in a
    // CRLF file every LF has its CR just before it.
    batch.Clear();
    batch.data.resize(bytes.size());
    char* const data = batch.data.data();
    char* out = data;
    const LineEnd end = block.fileLineEnd;
    const std::size_t crBeforeLf = end == LineEnd::CrLf ? 1 : 0;
    CsvRecord record;
    record.line = block.firstLine;
    bool open = false;  // bytes of the current record have been seen
    for (const char c : bytes) {
        open = true;
        if (c == delimiter) {
            batch.fieldEnds.push_back(static_cast<std::uint32_t>(out - data));
            ++record.fieldCount;
        } else if (c == '\n') {
            out -= crBeforeLf;
            batch.fieldEnds.push_back(static_cast<std::uint32_t>(out - data));
            ++record.fieldCount;
            record.end = end;
            batch.records.push_back(record);
            record.firstField = static_cast<std::uint32_t>(batch.fieldEnds.size());
            record.fieldCount = 0;
            ++record.line;
            open = false;
        } else {
            *out++ = c;
        }
    }
    if (open) {
        // The input's last line, without a line end.
        batch.fieldEnds.push_back(static_cast<std::uint32_t>(out - data));
        ++record.fieldCount;
        record.end = LineEnd::None;
        batch.records.push_back(record);
    }
    batch.data.resize(static_cast<std::size_t>(out - data));
}

void CsvReader::ReadBuffer::Grow(std::size_t size, std::size_t keep) {
    std::unique_ptr<char[]> bytes(new char[size]);
    std::memcpy(bytes.get(), m_bytes.get(), std::min(keep, m_size));
    m_bytes = std::move(bytes);
    m_size = size;
}

bool CsvReader::ReadMore() {
    if (m_eof) return false;
    if (m_pos > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_end - m_pos);
        m_end -= m_pos;
        m_pos = 0;
    }
    if (m_end == m_buffer.size()) return false;
    // Reads are short, so that lines are handed on (to workers waiting for
    // them) between reads, and only the front of the buffer is in use: the
    // first read of an input touches 16 pages instead of 256, and the
    // reads after it keep to the pages (and the cache) already touched.
    const std::size_t room =
        std::min(m_buffer.size() - m_end, m_consumed == 0 ? kFirstReadBytes : kReadBytes);
    const std::size_t n = m_source.Read(m_buffer.data() + m_end, room);
    if (n == 0) {
        m_eof = true;
        return false;
    }
    m_shortRead = n < room;
    m_end += n;
    m_consumed += n;
    return true;
}

bool CsvReader::TakeRawBlock(RawBlock& block, std::size_t maxBytes, std::size_t maxLines) {
    if (m_block || m_state != State::RecordStart || !m_bomChecked || maxLines == 0 || maxBytes == 0)
        return false;
    if (m_firstLineEnd != LineEnd::Lf && m_firstLineEnd != LineEnd::CrLf) return false;
    // A block cut at the end of what was read would be a sliver of the
    // last lines: read on first, unless the last read was short (a pipe
    // with nothing more ready, whose lines go out now).
    if (!m_eof && !m_shortRead && m_end - m_pos < maxBytes) ReadMore();
    // Up to the last line end within maxBytes, or the rest of the input.
    std::size_t size = 0;
    for (;;) {
        const char* begin = m_buffer.data() + m_pos;
        const std::size_t available = m_end - m_pos;
        if (m_eof && available <= maxBytes) {
            if (available == 0) return false;
            size = available;
            break;
        }
        const std::size_t window = std::min(available, maxBytes);
        // The last line end of the window (memrchr is GNU only).
        const std::string_view text(begin, window);
        if (const std::size_t lf = text.rfind('\n'); lf != std::string_view::npos) {
            size = lf + 1;
            break;
        }
        // A line longer than a block or than the buffer is the serial
        // reader's, which keeps only what a record may hold.
        if (window == maxBytes || (!ReadMore() && !m_eof)) return false;
    }
    const char* const begin = m_buffer.data() + m_pos;
    if (std::memchr(begin, '"', size)) return false;
    std::size_t lines = 0;
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(
                                     p, '\n', size - static_cast<std::size_t>(p - begin))));) {
        ++p;
        if (++lines == maxLines) {
            size = static_cast<std::size_t>(p - begin);
            break;
        }
    }
    if (m_firstLineEnd == LineEnd::Lf) {
        if (std::memchr(begin, '\r', size)) return false;
    } else {
        // Every CR must be the first half of a CRLF, and every LF the second.
        std::size_t pairs = 0;
        for (const char* p = begin; (p = static_cast<const char*>(std::memchr(
                                         p, '\r', size - static_cast<std::size_t>(p - begin))));) {
            if (static_cast<std::size_t>(p + 1 - begin) == size || p[1] != '\n') return false;
            ++pairs;
            p += 2;
        }
        if (pairs != lines) return false;
    }
    block.data.assign(begin, size);
    block.firstLine = m_line;
    block.fileLineEnd = m_firstLineEnd;
    m_line += lines;
    m_pos += size;
    // As in ReadBatch: a short read used up, and nothing more ready.
    block.paused = false;
    if (m_pos == m_end && m_shortRead) {
        m_shortRead = false;
        block.paused = m_source.WouldWait();
    }
    return true;
}

bool CsvReader::Fill() {
    // Only called once the buffer is used up.
    m_pos = 0;
    m_end = 0;
    if (m_eof) return false;
    const std::size_t n = m_source.Read(m_buffer.data(), m_buffer.size());
    if (n == 0) {
        m_eof = true;
        return false;
    }
    m_end = n;
    m_consumed += n;
    m_shortRead = n < m_buffer.size();
    return true;
}

std::string_view CsvReader::PeekFirstLine() {
    // Reads ahead into the buffer, keeping what is there, until the first
    // line end outside quotes is in it.
    auto readMore = [this]() -> bool {
        // A full buffer that holds nothing already read grows, so that the
        // line stays whole; ReadMore moves what is kept to the front.
        if (!m_eof && m_end == m_buffer.size() && m_pos == 0)
            m_buffer.Grow(m_buffer.size() * 2, m_end);
        return ReadMore();
    };
    while (!m_bomChecked) {
        if (m_end - m_pos >= 3 || !readMore()) {
            const char* start = m_buffer.data() + m_pos;
            const std::size_t have = m_end - m_pos;
            if (have >= 3 && std::memcmp(start, "\xEF\xBB\xBF", 3) == 0) {
                m_pos += 3;
                m_bom = ByteOrderMark::Utf8;
            } else if (have >= 2 && (std::memcmp(start, "\xFF\xFE", 2) == 0 ||
                                     std::memcmp(start, "\xFE\xFF", 2) == 0)) {
                m_bom = ByteOrderMark::Utf16;
            }
            m_bomChecked = true;
        }
    }
    std::size_t offset = 0;
    bool inQuotes = false;
    for (;;) {
        for (; m_pos + offset < m_end; ++offset) {
            const char c = m_buffer[m_pos + offset];
            if (offset >= m_maxRecordBytes) return {m_buffer.data() + m_pos, offset};
            if (c == '"') {
                inQuotes = !inQuotes;
            } else if (!inQuotes && (c == '\n' || c == '\r')) {
                return {m_buffer.data() + m_pos, offset};
            }
        }
        if (!readMore()) return {m_buffer.data() + m_pos, m_end - m_pos};
    }
}

std::uint64_t CsvReader::SkipLines(std::uint64_t count, std::string& skipped) {
    if (!m_bomChecked) PeekFirstLine();
    std::uint64_t done = 0;
    bool afterCr = false;  // a CR ended the last line; an LF right after it belongs to it
    while (done < count || afterCr) {
        if (m_pos == m_end && !Fill()) break;
        const char* p = m_buffer.data() + m_pos;
        const char* const e = m_buffer.data() + m_end;
        if (afterCr) {
            afterCr = false;
            if (*p == '\n') {
                skipped += '\n';
                ++m_pos;
            }
            continue;
        }
        const char* q = p;
        while (q != e && *q != '\n' && *q != '\r') ++q;
        if (q == e) {
            skipped.append(p, e);
            m_pos = m_end;
            continue;
        }
        skipped.append(p, q + 1);
        m_pos += static_cast<std::size_t>(q + 1 - p);
        ++done;
        ++m_line;
        afterCr = *q == '\r';
    }
    return done;
}

bool CsvReader::AtEnd() {
    const std::string_view line = PeekFirstLine();
    return line.empty() && m_pos == m_end && m_eof;
}

std::uint64_t CsvReader::SkipBlankLines(std::string& skipped) {
    std::uint64_t done = 0;
    while (!AtEnd()) {
        const std::string_view line = PeekFirstLine();
        // A line cut at maxRecordBytes is not known to be blank.
        if (line.size() >= m_maxRecordBytes ||
            line.find_first_not_of(" \t,;") != std::string_view::npos)
            break;
        if (SkipLines(1, skipped) == 0) break;
        ++done;
    }
    return done;
}

void CsvReader::StartRecord(CsvBatch& batch) {
    m_current = CsvRecord{};
    m_current.line = m_line;
    m_current.firstField = static_cast<std::uint32_t>(batch.fieldEnds.size());
    m_recordBytes = 0;
    m_recordCut = false;
    m_fieldQuoted = false;
    m_quotedCr = false;
}

void CsvReader::Append(CsvBatch& batch, const char* begin, std::size_t size) {
    if (m_recordCut) return;
    if (m_recordBytes + size > m_maxRecordBytes) {
        // Keep what fits and close the field, so that the cut-off text stays
        // with this record; everything up to the record's end is dropped.
        batch.data.append(begin, m_maxRecordBytes - m_recordBytes);
        m_recordBytes = m_maxRecordBytes;
        PushField(batch);
        m_recordCut = true;
        return;
    }
    batch.data.append(begin, size);
    m_recordBytes += size;
}

void CsvReader::PushField(CsvBatch& batch) {
    std::uint32_t end = static_cast<std::uint32_t>(batch.data.size());
    if (m_fieldQuoted) end |= CsvBatch::kQuotedBit;
    batch.fieldEnds.push_back(end);
    ++m_current.fieldCount;
}

void CsvReader::EndField(CsvBatch& batch) {
    // Each field costs one byte of the record's allowance, so that a line of
    // nothing but delimiters is bounded too.
    if (!m_recordCut) {
        PushField(batch);
        if (++m_recordBytes >= m_maxRecordBytes) m_recordCut = true;
    }
    m_fieldQuoted = false;
}

void CsvReader::EndRecord(CsvBatch& batch, LineEnd end) {
    if (m_current.fieldCount == 0) {
        // A record cut before its first field ended still has one field.
        std::uint32_t fieldEnd = static_cast<std::uint32_t>(batch.data.size());
        batch.fieldEnds.push_back(fieldEnd);
        m_current.fieldCount = 1;
    }
    if (m_recordCut) m_current.problems |= kCsvRecordTooLong;
    m_current.end = end;
    if (end != LineEnd::None) {
        if (m_firstLineEnd == LineEnd::None) {
            m_firstLineEnd = end;
        } else if (end != m_firstLineEnd && !m_mixedReported) {
            m_current.problems |= kCsvMixedLineEnd;
            m_mixedReported = true;
        }
    }
    batch.records.push_back(m_current);
}

bool CsvReader::ReadBatch(CsvBatch& batch, std::size_t maxRecords, std::size_t maxBytes) {
    batch.Clear();
    if (!m_bomChecked) PeekFirstLine();
    const char delimiter = m_delimiter;
    for (;;) {
        if (m_state == State::RecordStart &&
            (batch.records.size() >= maxRecords || batch.data.size() >= maxBytes))
            break;
        if (m_pos == m_end && m_shortRead && m_state == State::RecordStart) {
            // Everything read so far is used up and ends with a whole
            // record. A live input may not deliver more for a long while:
            // hand on what is complete now rather than wait with it.
            m_shortRead = false;
            if (!batch.records.empty() && m_source.WouldWait()) {
                batch.paused = true;
                break;
            }
        }
        if (m_pos == m_end && !Fill()) {
            // End of input: close what is open.
            switch (m_state) {
                case State::RecordStart: break;
                case State::AfterCr: EndRecord(batch, LineEnd::Cr); break;
                case State::Quoted:
                    m_current.problems |= kCsvUnterminatedQuote;
                    EndField(batch);
                    EndRecord(batch, LineEnd::None);
                    break;
                default:
                    EndField(batch);
                    EndRecord(batch, LineEnd::None);
                    break;
            }
            m_state = State::RecordStart;
            break;
        }
        const char* p = Data() + m_pos;
        const char* const e = Data() + m_end;
        switch (m_state) {
            case State::AfterCr:
                ++m_line;
                if (*p == '\n') {
                    ++m_pos;
                    EndRecord(batch, LineEnd::CrLf);
                } else {
                    EndRecord(batch, LineEnd::Cr);
                }
                m_state = State::RecordStart;
                break;
            case State::RecordStart:
                StartRecord(batch);
                m_state = State::FieldStart;
                break;
            case State::FieldStart:
                if (*p == '"') {
                    m_fieldQuoted = true;
                    ++m_pos;
                    m_state = State::Quoted;
                } else {
                    m_state = State::Unquoted;
                }
                break;
            case State::Unquoted: {
                const char* q = p;
                while (q != e && *q != delimiter && *q != '\n' && *q != '\r') ++q;
                Append(batch, p, static_cast<std::size_t>(q - p));
                m_pos += static_cast<std::size_t>(q - p);
                if (q == e) break;
                ++m_pos;
                EndField(batch);
                if (*q == delimiter) {
                    m_state = State::FieldStart;
                } else if (*q == '\n') {
                    ++m_line;
                    EndRecord(batch, LineEnd::Lf);
                    m_state = State::RecordStart;
                } else {
                    m_state = State::AfterCr;
                }
                break;
            }
            case State::Quoted: {
                const char* q = p;
                while (q != e && *q != '"' && *q != '\n' && *q != '\r') ++q;
                Append(batch, p, static_cast<std::size_t>(q - p));
                m_pos += static_cast<std::size_t>(q - p);
                if (q != p) m_quotedCr = false;
                if (q == e) break;
                ++m_pos;
                if (*q == '"') {
                    m_quotedCr = false;
                    m_state = State::QuoteInQuoted;
                } else {
                    // A line end inside quotes is text, but it counts as a
                    // line as it does outside: CRLF once, a lone CR or LF
                    // once each.
                    if (*q == '\r' || !m_quotedCr) ++m_line;
                    m_quotedCr = *q == '\r';
                    Append(batch, q, 1);
                }
                break;
            }
            case State::QuoteInQuoted:
                if (*p == '"') {
                    // A doubled quote stands for one quote.
                    Append(batch, p, 1);
                    ++m_pos;
                    m_state = State::Quoted;
                } else {
                    // The closing quote. A delimiter or line end now ends the
                    // field as after plain text; other text after the quote
                    // is kept as it stands, and the record is malformed.
                    if (*p != delimiter && *p != '\n' && *p != '\r')
                        m_current.problems |= kCsvTextAfterQuote;
                    m_state = State::Unquoted;
                }
                break;
        }
    }
    return !batch.records.empty();
}

char DetectDelimiter(std::string_view firstLine) {
    bool inQuotes = false;
    bool semicolon = false;
    for (const char c : firstLine) {
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes) {
            if (c == '\t') return '\t';
            if (c == ';') semicolon = true;
        }
    }
    return semicolon ? ';' : ',';
}

}  // namespace hygrovant::logio
