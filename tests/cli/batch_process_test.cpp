// The batch form of hygrovant-calc run as a process: which form a command
// line chooses, a logger file end to end, the exit status, and the output
// file that is replaced only by a complete run.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "cli/cli_options.h"
#include "psychro/calculation_pass.h"
#include "tests/common/run_process.h"

namespace {

using hygrovant::cli::CliForm;
using testsupport::RunProcess;

const std::string kCalc = HYGROVANT_CALC_PATH;

// A calculator that stops at a usage error does not read its input; writing
// the rest of it must then fail with EPIPE instead of killing the test.
const bool kSigpipeIgnored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

// ---------------------------------------------------------------------------
// The rule that tells the two forms apart.

struct FormCase {
    const char* name;
    std::vector<std::string> args;
    CliForm form;
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

class FormChoice : public ::testing::TestWithParam<FormCase> {};

bool FakeExists(const std::string& path) {
    return path == "log.csv" || path == "30" || path == "./30" || path == "b";
}

TEST_P(FormChoice, FollowsTheDocumentedRule) {
    const auto parsed = hygrovant::cli::ParseCommandLine(GetParam().args);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(hygrovant::cli::ChooseForm(parsed.options, FakeExists), GetParam().form);
}

const FormCase kFormCases[] = {
    {"ThreeReadings", {"20", "15", "1013"}, CliForm::Single},
    {"ThreeReadingsWithCsvFormat", {"--format", "csv", "-5", "-7,5", "1013"}, CliForm::Single},
    {"ThreeTextsThatAreNoFiles", {"a", "x", "c"}, CliForm::Single},
    {"OneFile", {"log.csv"}, CliForm::Batch},
    {"NoArgumentsReadStdin", {}, CliForm::Batch},
    {"DashIsStdin", {"-", "15", "1013"}, CliForm::Batch},
    {"NumberIsAReadingEvenIfAFileHasItsName", {"30", "15", "1013"}, CliForm::Single},
    {"FileThatLooksLikeANumber", {"./30", "15", "1013"}, CliForm::Batch},
    {"ExistingFileAmongThreeTexts", {"a", "b", "c"}, CliForm::Batch},
    {"BatchOptionWithThreeNumbers",
     {"--lenient", "20", "15", "1013"},
     CliForm::BatchOptionForReading},
    {"BatchOptionWithAFile", {"-j2", "log.csv"}, CliForm::Batch},
    {"BatchOptionWithStdin", {"--lenient"}, CliForm::Batch},
    {"JsonFlagsAndOutputKeepOneReading",
     {"--format", "json", "--flags", "-o", "out.json", "20", "15", "1013"},
     CliForm::Single},
    {"TwoNumbersAreAWrongCount", {"20", "15"}, CliForm::WrongReadingCount},
    {"FourNumbersAreAWrongCount", {"20", "15", "1013", "5"}, CliForm::WrongReadingCount},
    {"TwoMissingFiles", {"a.csv", "b.csv"}, CliForm::Batch},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, FormChoice, ::testing::ValuesIn(kFormCases),
                         [](const auto& row) { return std::string(row.param.name); });

struct OptionErrorCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
    std::string input = {};
};

void PrintTo(const OptionErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchUsageErrors : public ::testing::TestWithParam<OptionErrorCase> {};

TEST_P(BatchUsageErrors, ExitWithTwoAndSayWhy) {
    const auto& c = GetParam();
    const auto r = RunProcess(kCalc, c.args, c.input);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

const OptionErrorCase kUsageCases[] = {
    {"UnknownDelimiter", {"--delimiter", "|", "-"}, "unknown delimiter '|'"},
    {"ColumnZero", {"--dry", "0", "-"}, "column numbers start at 1"},
    {"PressureTwice", {"--pressure", "3", "--pressure-value", "1013", "-"}, "exclude each other"},
    {"PressureValueNotANumber", {"--pressure-value", "high", "-"}, "is not a number"},
    {"NameWithoutHeader", {"--no-header", "--dry", "T", "-"}, "only be chosen by number"},
    {"UnknownColumnName", {"--dry", "Temp", "-"}, "no column named 'Temp'", "T,Tw,p\n1,2,3\n"},
    {"TextFormatForFiles",
     {"--format", "text", "--lenient", "-"},
     "--format text is for one reading"},
    {"BadThreads", {"--threads", "0", "-"}, "--threads needs a number"},
    {"MissingFile", {"/nonexistent/log.csv"}, "cannot read /nonexistent/log.csv"},
};

INSTANTIATE_TEST_SUITE_P(Options, BatchUsageErrors, ::testing::ValuesIn(kUsageCases),
                         [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------
// Files in a temporary folder.

class BatchFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/hygrovant-batch-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        for (const std::string& name : Entries()) ::unlink((m_dir + "/" + name).c_str());
        ::rmdir(m_dir.c_str());
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        if (DIR* d = ::opendir(m_dir.c_str())) {
            while (const dirent* e = ::readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..") names.insert(n);
            }
            ::closedir(d);
        }
        return names;
    }

    std::string m_dir;
};

// A logger's export: a timestamp column, ';' and decimal commas, CRLF, BOM.
const std::string kLoggerFile =
    "\xEF\xBB\xBF"
    "Zeitstempel;Trocken;Feucht;Luftdruck\r\n"
    "2024-03-01 08:00:00;21,4;15,9;1008,7\r\n"
    "2024-03-01 08:10:00;21,6;16,0;1008,6\r\n"
    "2024-03-01 08:20:00;;16,1;1008,6\r\n";

// A row of kLoggerFile with its results, which have decimal commas as its
// numbers do.
std::string LoggerRow(const std::string& stamp, const std::string& t, const std::string& tw,
                      const std::string& p) {
    std::string row = stamp + ";" + t + ";" + tw + ";" + p;
    for (auto r : psychro::RunCalculationPass(t, tw, p, psychro::TemperatureUnit::Celsius)) {
        std::replace(r.text.begin(), r.text.end(), '.', ',');
        row += ";" + r.text;
    }
    return row + "\r\n";
}

TEST_F(BatchFiles, LoggerFileGoesThroughUnprepared) {
    Write("log.csv", kLoggerFile);
    const auto r = RunProcess(kCalc, {"--dry", "Trocken", "--wet", "Feucht", "--pressure",
                                      "Luftdruck", "-o", Path("out.csv"), Path("log.csv")});
    EXPECT_EQ(r.exitCode, 1);  // the third reading has no dry temperature
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(Path("log.csv") + ":4: column 2 (Trocken): \"\" is not a number"),
              std::string::npos)
        << r.err;
    std::string header = "Zeitstempel;Trocken;Feucht;Luftdruck";
    for (const auto& f : psychro::kResultFields) header += ";" + std::string(f.name);
    EXPECT_EQ(Read("out.csv"), header + "\r\n" +
                                   LoggerRow("2024-03-01 08:00:00", "21,4", "15,9", "1008,7") +
                                   LoggerRow("2024-03-01 08:10:00", "21,6", "16,0", "1008,6") +
                                   "2024-03-01 08:20:00;;16,1;1008,6;;;;;;;;;;;\r\n");
    EXPECT_EQ(Entries(), (std::set<std::string>{"log.csv", "out.csv"}));  // no temporary file left
}

TEST_F(BatchFiles, OutputReplacesTheOldFileAndKeepsItsMode) {
    Write("log.csv", "30,20,1013\n");
    Write("out.csv", "old contents\n");
    ::chmod(Path("out.csv").c_str(), 0640);
    const auto r = RunProcess(kCalc, {"--output", Path("out.csv"), Path("log.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(
        Read("out.csv"), "30,20,1013" + [] {
            std::string s;
            for (const auto& t :
                 psychro::RunCalculationPass("30", "20", "1013", psychro::TemperatureUnit::Celsius))
                s += "," + t.text;
            return s;
        }() + "\n");
    struct stat st {};
    ASSERT_EQ(::stat(Path("out.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries().size(), 2u);
}

TEST_F(BatchFiles, RunFailingMidwayLeavesTheTargetAsItWas) {
    // The first file is written to the temporary file, then the second one
    // cannot be read: the target keeps its old contents, or stays absent.
    Write("good.csv", "30,20,1013\n31,21,1013\n");
    Write("kept.csv", "old contents\n");
    for (const std::string target : {"kept.csv", "new.csv"}) {
        const auto r = RunProcess(kCalc, {"-o", Path(target), Path("good.csv"), "/proc/self/mem"});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("cannot read /proc/self/mem"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("was left as it was"), std::string::npos) << r.err;
        EXPECT_EQ(Entries(), (std::set<std::string>{"good.csv", "kept.csv"}));
    }
    EXPECT_EQ(Read("kept.csv"), "old contents\n");
}

// A run stopped while it writes, from a never-ending input. SIGTERM lets it
// remove its temporary file; SIGKILL cannot be caught, so a temporary file
// may stay behind, but the target name never holds a partial output.
class KilledRun : public BatchFiles, public ::testing::WithParamInterface<int> {};

TEST_P(KilledRun, LeavesNoFileUnderTheTargetName) {
    const int signal = GetParam();
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string out = Path("out.csv");
        const std::string in = Path("pipe");
        ::execl(kCalc.c_str(), kCalc.c_str(), "-o", out.c_str(), in.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    {
        std::ofstream pipe(Path("pipe"), std::ios::binary);
        for (int i = 0; i < 200000; ++i) pipe << "30,20,1013\n";
        pipe.flush();
        // The calculator now has a temporary file; stop it before the end.
        ::kill(pid, signal);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) || WIFSIGNALED(status));
    ::unlink(Path("pipe").c_str());
    if (signal == SIGKILL) {
        EXPECT_EQ(Entries().count("out.csv"), 0u);
    } else {
        EXPECT_EQ(Entries(), std::set<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledRun, ::testing::Values(SIGTERM, SIGKILL),
                         [](const auto& row) {
                             return std::string(row.param == SIGKILL ? "Kill" : "Term");
                         });

TEST_F(BatchFiles, MegabyteLineAndStdinDash) {
    std::string input = "1,2,3," + std::string(1000000, 'x') + "\n30,20,1013\n";
    const auto r = RunProcess(kCalc, {"-"}, input);
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 500);
    std::size_t lines = 0;
    for (const char c : r.out) lines += c == '\n';
    EXPECT_EQ(lines, 2u);
}

TEST_F(BatchFiles, TooLongLineIsReportedWithItsLine) {
    std::string input = "30,20,1013\n1,2,3," + std::string(3 << 20, 'x') + "\n30,20,1013\n";
    const auto r = RunProcess(kCalc, {"--threads", "2"}, input);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("<stdin>:2: the row is longer than 1048576 bytes"), std::string::npos)
        << r.err.substr(0, 500);
    std::size_t lines = 0;
    for (const char c : r.out) lines += c == '\n';
    EXPECT_EQ(lines, 3u);
}

TEST_F(BatchFiles, EmptyInputGivesEmptyOutput) {
    Write("empty.csv", "");
    const auto r = RunProcess(kCalc, {Path("empty.csv")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
}

}  // namespace
