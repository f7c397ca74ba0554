// The output of a German logger export opened in a real spreadsheet program:
// LibreOffice Calc, headless, reads the CSV as a German installation does
// (semicolons, decimal commas) and saves it as a flat OpenDocument
// spreadsheet, whose cells are read back here. Every result must be a number
// cell with the value hygrovant-calc wrote. Slow (LibreOffice starts for each
// case); skipped when LibreOffice is not installed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/run_process.h"

namespace hygrovant::cli {

namespace {

using testsupport::RunProcess;

const std::string kCalc = HYGROVANT_CALC_PATH;

// A logger's export as it comes: a preamble, a time stamp column, decimal
// commas, CRLF, a gap and the logger's mark for a missing reading.
const std::string kLoggerExport =
    "Ger\xC3\xA4t: HygroLog 200\r\n"
    "Seriennummer: 4711-0815\r\n"
    "Einheiten: \xC2\xB0"
    "C;\xC2\xB0"
    "C;hPa\r\n"
    "Zeitstempel;T;T';p\r\n"
    "01.12.2026 08:00;21,4;15,9;1008,7\r\n"
    "01.12.2026 08:10;21,6;-999,9;1008,6\r\n"
    "01.12.2026 08:20;;16,1;1008,6\r\n"
    "01.12.2026 08:30;-2,5;-3,9;1010,2\r\n";

constexpr int kPreambleLines = 3;
constexpr int kInputColumns = 4;

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void RemoveTree(const std::string& path) {
    // Argument vector, no shell; the folder is the test's own.
    RunProcess("/bin/rm", {"-rf", "--", path});
}

// One cell of a flat OpenDocument spreadsheet.
struct Cell {
    std::string type;   // office:value-type: float, string, date, ... or empty
    std::string value;  // office:value of a number
    std::string text;   // the text of its paragraphs
};

// XML text with its five predefined entities replaced.
std::string Unescape(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            if (text.compare(i, std::strlen(entity), entity) == 0) {
                out += c;
                i += std::strlen(entity);
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

std::string Attribute(const std::string& tag, const std::string& name) {
    const std::size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return {};
    const std::size_t start = at + name.size() + 3;
    return tag.substr(start, tag.find('"', start) - start);
}

// The cells of the first table, row by row, with repeated cells and rows
// spelled out (repeats at the end of a row or table are dropped: they are
// the empty rest of the sheet).
std::vector<std::vector<Cell>> ReadCells(const std::string& xml) {
    std::vector<std::vector<Cell>> rows;
    std::size_t pos = xml.find("<table:table ");
    const std::size_t tableEnd = xml.find("</table:table>", pos);
    while ((pos = xml.find("<table:table-row", pos)) < tableEnd) {
        const std::size_t rowEnd = xml.find("</table:table-row>", pos);
        std::vector<Cell> row;
        std::size_t c = pos;
        while ((c = xml.find("<table:table-cell", c)) < rowEnd) {
            const std::size_t tagEnd = xml.find('>', c);
            const std::string tag = xml.substr(c, tagEnd - c + 1);
            Cell cell;
            cell.type = Attribute(tag, "office:value-type");
            cell.value = Attribute(tag, "office:value");
            const bool empty = tag[tag.size() - 2] == '/';
            std::size_t next = tagEnd + 1;
            if (!empty) {
                const std::size_t cellEnd = xml.find("</table:table-cell>", tagEnd);
                for (std::size_t p = tagEnd; (p = xml.find("<text:p>", p)) < cellEnd;) {
                    p += 8;
                    cell.text += Unescape(xml.substr(p, xml.find("</text:p>", p) - p));
                }
                next = cellEnd;
            }
            const std::string repeated = Attribute(tag, "table:number-columns-repeated");
            const int times = repeated.empty() ? 1 : std::atoi(repeated.c_str());
            if (!(empty && xml.find("<table:table-cell", next) > rowEnd)) {
                for (int i = 0; i < times; ++i) row.push_back(cell);
            }
            c = next;
        }
        rows.push_back(row);
        pos = rowEnd;
    }
    return rows;
}

std::vector<std::string> Split(const std::string& line, char delimiter) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find(delimiter, start)) != std::string::npos; start = end + 1)
        fields.push_back(line.substr(start, end - start));
    fields.push_back(line.substr(start));
    return fields;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class Spreadsheet : public ::testing::Test {
protected:
    void SetUp() override {
        m_soffice = FindOnPath("soffice");
        if (m_soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        char pattern[] = "/tmp/hygrovant-sheet-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        std::ofstream(m_dir + "/log.csv", std::ios::binary) << kLoggerExport;
    }
    void TearDown() override {
        if (!m_dir.empty()) RemoveTree(m_dir);
    }

    // hygrovant-calc on the export with the options a user needs for it.
    std::string Calculate(const std::vector<std::string>& more) {
        std::vector<std::string> args{"--skip-lines", std::to_string(kPreambleLines),
                                      "--missing",    "-999,9",
                                      "--missing",    "",
                                      "--dry",        "2",
                                      "--wet",        "3",
                                      "--pressure",   "4",
                                      "-o",           m_dir + "/results.csv"};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(m_dir + "/log.csv");
        const auto r = RunProcess(kCalc, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ReadFile(m_dir + "/results.csv");
    }

    // The CSV opened as LibreOffice with German settings opens it, saved as
    // a flat spreadsheet and read back. LibreOffice's profile, and anything
    // else it writes under the home folder, stays in the test's folder.
    std::vector<std::vector<Cell>> OpenInCalc() {
        // Field separator ';' (59), text delimiter '"' (34), UTF-8 (76), from
        // line 1, standard cell formats, language German (Germany) (1031).
        const auto r = RunProcess(
            m_soffice,
            {"--headless", "--norestore", "-env:UserInstallation=file://" + m_dir + "/profile",
             "--infilter=CSV:59,34,76,1,,1031", "--convert-to", "fods", "--outdir", m_dir,
             m_dir + "/results.csv"},
            {}, {{"HOME", m_dir}, {"TMPDIR", m_dir}, {"SAL_USE_VCLPLUGIN", "svp"}});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::string xml = ReadFile(m_dir + "/results.fods");
        EXPECT_FALSE(xml.empty()) << "no spreadsheet written: " << r.out << r.err;
        return ReadCells(xml);
    }

    std::string m_soffice;
    std::string m_dir;
};

TEST_F(Spreadsheet, GermanCalcReadsEveryResultAsItsNumber) {
    const std::string csv = Calculate({});
    const auto lines = Lines(csv);
    const auto sheet = OpenInCalc();
    ASSERT_EQ(sheet.size(), lines.size());
    // The preamble and the header are texts as written.
    for (int l = 0; l < kPreambleLines; ++l) {
        ASSERT_FALSE(sheet[l].empty());
        EXPECT_EQ(sheet[l][0].type, "string") << l;
    }
    const auto header = Split(lines[kPreambleLines], ';');
    ASSERT_EQ(sheet[kPreambleLines].size(), header.size());
    for (std::size_t c = 0; c < header.size(); ++c)
        EXPECT_EQ(sheet[kPreambleLines][c].text, header[c]) << c;

    int computedRows = 0;
    for (std::size_t l = kPreambleLines + 1; l < lines.size(); ++l) {
        const auto fields = Split(lines[l], ';');
        const auto& row = sheet[l];
        const bool missing = fields.back().empty();
        for (std::size_t c = kInputColumns; c < fields.size(); ++c) {
            SCOPED_TRACE("line " + std::to_string(l + 1) + " column " + std::to_string(c + 1) +
                         ": " + fields[c]);
            if (missing) {
                // A row without results has empty cells there.
                EXPECT_TRUE(c >= row.size() || row[c].type.empty());
                continue;
            }
            ASSERT_LT(c, row.size());
            EXPECT_EQ(row[c].type, "float");
            std::string expected = fields[c];
            std::replace(expected.begin(), expected.end(), ',', '.');
            const double want = std::strtod(expected.c_str(), nullptr);
            const double got = std::strtod(row[c].value.c_str(), nullptr);
            EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want))) << row[c].value;
        }
        if (!missing) ++computedRows;
    }
    // The first and the last reading are computed; the gap and the logger's
    // mark are not.
    EXPECT_EQ(computedRows, 2);
}

TEST_F(Spreadsheet, DecimalPointsAreNotTheNumbersInAGermanCalc) {
    // The check above can fail: results with a full stop, as every tool wrote
    // them, do not come out as their values.
    const std::string csv = Calculate({"--decimal", "point"});
    const auto lines = Lines(csv);
    const auto sheet = OpenInCalc();
    ASSERT_EQ(sheet.size(), lines.size());
    const auto fields = Split(lines[kPreambleLines + 1], ';');
    int wrong = 0;
    for (std::size_t c = kInputColumns; c < fields.size(); ++c) {
        const Cell& cell = sheet[kPreambleLines + 1].at(c);
        const double want = std::strtod(fields[c].c_str(), nullptr);
        if (cell.type != "float" || std::fabs(std::strtod(cell.value.c_str(), nullptr) - want) >
                                        1e-9 * std::max(1.0, std::fabs(want)))
            ++wrong;
    }
    EXPECT_EQ(wrong, static_cast<int>(fields.size()) - kInputColumns);
}

}  // namespace

}  // namespace hygrovant::cli
