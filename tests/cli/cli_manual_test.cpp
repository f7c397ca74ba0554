// The manual pages of hygrovant-calc and hygrovant-chart against the option
// table: the same options as the program takes, with the same short names
// and values, and the same numbers (limits, defaults) in each option's text,
// so that --help and the manuals cannot drift apart.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "logio/cli_options.h"

namespace hygrovant::logio {
namespace {

// Plain text of one line of man(7) source: font macros and escapes removed.
std::string RoffText(const std::string& line) {
    // A line without a leading dot goes to the escape pass as it stands; a macro line replaces
    // this copy with its joined arguments.
    std::string text = line;
    if (!line.empty() && line[0] == '.') {
        const std::size_t space = line.find(' ');
        // Without a space the count is npos and takes the rest of the line. In ".BR x" the space
        // is at 3, so the count is 2 and the macro is "BR".
        const std::string macro = line.substr(1, space == std::string::npos ? space : space - 1);
        std::vector<std::string> args;
        // npos is the end mark: a macro without arguments never enters the loop, and an argument
        // that reaches the end of the line sets i to npos.
        for (std::size_t i = space; i != std::string::npos && i < line.size();) {
            while (i < line.size() && line[i] == ' ') ++i;
            if (i >= line.size()) break;
            std::string arg;
            if (line[i] == '"') {
                // A quoted argument keeps its blanks. Without a closing quote it runs to the end
                // of the line, since substr cuts the oversized count.
                const std::size_t end = line.find('"', i + 1);
                arg = line.substr(i + 1, end - i - 1);
                i = end == std::string::npos ? end : end + 1;
            } else {
                const std::size_t end = line.find(' ', i);
                arg = line.substr(i, end == std::string::npos ? end : end - i);
                i = end;
            }
            args.push_back(arg);
        }
        // .B, .I and .R join their words with spaces, the alternating-font
        // macros (.BR, .IR, ...) without.
        const std::string glue = macro.size() == 1 ? " " : "";
        text.clear();
        for (std::size_t a = 0; a < args.size(); ++a) text += (a ? glue : "") + args[a];
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has no letter after it to read and is kept.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char e = text[++i];
        if (e == 'f') {
            ++i;  // a one-letter font name
        } else if (e == '(') {
            const std::string name = text.substr(i + 1, 2);
            // i stands on the parenthesis, so two steps reach the last letter of the name and the
            // loop's own increment passes it: "8 \(de and" becomes "8 ° and".
            i += 2;
            out += name == "de" ? "°" : name == "lq" || name == "rq" ? "\"" : "?";
        } else if (e == '-') {
            out += '-';
        } else if (e == 'e' || e == '\\') {
            out += '\\';
        } else if (e == ' ') {
            out += ' ';
        }  // \& and the rest stand for nothing
    }
    return out;
}

// Spellings added by .TQ lines share one body with the first, which is why the tags are a list.
struct ManualEntry {
    std::vector<std::string> tags;  // "-u, --unit=UNIT"
    std::string body;
};

// Reads the page line by line, with three flags for where it stands. A page that cannot be opened
// gives no entries, which both tests on the pages turn into a failure.
std::vector<ManualEntry> ManualOptions(const std::string& page) {
    std::ifstream in(std::string(HYGROVANT_SOURCE_DIR) + "/packaging/" + page);
    std::vector<ManualEntry> entries;
    bool inOptions = false;
    bool expectTag = false;
    bool inEntry = false;
    for (std::string line; std::getline(in, line);) {
        // A configure placeholder (@NAME@) is replaced by whole sections.
        if (line.size() > 1 && line[0] == '@') line.erase(0, line.find('@', 1) + 1);
        if (line.rfind(".SH", 0) == 0) {
            inOptions = line == ".SH OPTIONS";
            inEntry = false;
            continue;
        }
        // A subsection ends the entry but not the OPTIONS section, so the .TP paragraphs below it
        // are still read.
        if (line.rfind(".SS", 0) == 0) {
            inEntry = false;
            continue;
        }
        if (!inOptions) continue;
        if (line == ".TP") {
            entries.emplace_back();
            expectTag = true;
            inEntry = true;
        } else if (line == ".TQ") {
            // The next line is one more tag of the entry that the last .TP opened, so a .TP has to
            // come first.
            expectTag = true;
        } else if (line.rfind(".PP", 0) == 0) {
            // Text after .PP belongs to no option until the next .TP, so its numbers are not held
            // against the help.
            inEntry = false;
        } else if (expectTag) {
            entries.back().tags.push_back(RoffText(line));
            expectTag = false;
        } else if (inEntry) {
            // The line end keeps digits at the end of one line apart from digits at the start of
            // the next.
            entries.back().body += RoffText(line) + "\n";
        }
    }
    return entries;
}

// Spells a row exactly as RoffText leaves a tag line, such as "-u, --unit=UNIT", because the tests
// compare the two as whole strings.
std::string TableTag(const CliOptionRow& entry) {
    std::string tag = entry.shortName ? std::string{'-', entry.shortName, ',', ' '} : "";
    tag.append("--").append(entry.longName);
    if (!entry.valueName.empty()) tag.append("=").append(entry.valueName);
    return tag;
}

// Collects runs of digits as text, each once: "1 to 64" gives "1" and "64", and "0.5" gives "0"
// and "5". Order and repetition do not count.
std::set<std::string> Numbers(std::string_view text) {
    std::set<std::string> numbers;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        numbers.insert(std::string(text.substr(start, i - start)));
    }
    return numbers;
}

struct ManualPage {
    const char* name;
    const char* page;
    Program program;
    // The rows whose numbers the manual repeats; the others it leaves to
    // the other program's manual.
    bool (*numbersOf)(const CliOptionRow& row);
};

void PrintTo(const ManualPage& p, std::ostream* os) {
    *os << p.page;
}

class Manual : public ::testing::TestWithParam<ManualPage> {};

TEST_P(Manual, NamesTheOptionsOfTheTable) {
    std::set<std::string> manual;
    for (const ManualEntry& e : ManualOptions(GetParam().page))
        manual.insert(e.tags.begin(), e.tags.end());
    // Stops here with one message; otherwise each option of the table would be reported as
    // missing.
    ASSERT_FALSE(manual.empty()) << "no OPTIONS section found";
    std::set<std::string> table;
    for (const CliOptionRow& entry : CliOptionTable(GetParam().program))
        table.insert(TableTag(entry));
    for (const std::string& tag : table)
        EXPECT_TRUE(manual.count(tag)) << "not in the manual: " << tag;
    for (const std::string& tag : manual)
        EXPECT_TRUE(table.count(tag)) << "not in the table: " << tag;
}

TEST_P(Manual, GivesTheSameNumbersAsTheHelp) {
    std::map<std::string, const CliOptionRow*> byTag;
    for (const CliOptionRow& entry : CliOptionTable(GetParam().program))
        byTag[TableTag(entry)] = &entry;
    std::size_t checked = 0;
    for (const ManualEntry& e : ManualOptions(GetParam().page)) {
        // Several tags may share one body, so the numbers of all their help texts are merged
        // before the comparison.
        std::set<std::string> help;
        bool compared = false;
        for (const std::string& tag : e.tags) {
            // A tag that the table lacks is passed over, as the test of the names reports it.
            if (const auto it = byTag.find(tag);
                it != byTag.end() && GetParam().numbersOf(*it->second)) {
                const auto n = Numbers(it->second->help);
                help.insert(n.begin(), n.end());
                compared = true;
            }
        }
        if (!compared) continue;
        ++checked;
        const std::set<std::string> manual = Numbers(e.body);
        for (const std::string& n : help) {
            EXPECT_TRUE(manual.count(n)) << e.tags.front() << ": the help says " << n;
        }
        for (const std::string& n : manual) {
            EXPECT_TRUE(help.count(n)) << e.tags.front() << ": the manual says " << n;
        }
    }
    // Without this, a page where no entry matched a row would pass with nothing compared.
    EXPECT_GT(checked, 0u);
}

INSTANTIATE_TEST_SUITE_P(Pages, Manual,
                         ::testing::Values(ManualPage{"Calc", "hygrovant-calc.1.in", Program::Calc,
                                                      [](const CliOptionRow&) { return true; }},
                                           ManualPage{"Chart", "hygrovant-chart.1.in",
                                                      Program::Chart,
                                                      [](const CliOptionRow& row) {
                                                          // Rows of another use still have their tags checked
                                                          // by the test of the names.
                                                          return row.use == OptionUse::Chart;
                                                      }}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Manual, RoffTextOfTheFontMacros) {
    EXPECT_EQ(RoffText(R"(.BR \-u ", " \-\-unit =\fIUNIT\fP)"), "-u, --unit=UNIT");
    EXPECT_EQ(RoffText(R"(.B \-\-no\-header)"), "--no-header");
    EXPECT_EQ(RoffText(R"(.B "a b" c)"), "a b c");
    EXPECT_EQ(RoffText(R"(up to 8 \(de and \fBbold\fP)"), "up to 8 ° and bold");
}

}  // namespace
}  // namespace hygrovant::logio
