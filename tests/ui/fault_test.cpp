// The window and its settings against hostile input: settings files that are
// garbage, binary, huge or not files at all, a process killed while it saves,
// and pasted texts of any length and content.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <random>

#include "psychro/calculation_pass.h"
#include "tests/support/gui_test_support.h"
#include "tests/ui/ui_test_util.h"
#include "ui/app_dlg.h"
#include "ui/globals.h"
#include "ui/lang_dlg.h"

#ifndef _WIN32
extern char** environ;
#endif

using uitest::Field;
using uitest::FieldText;
using uitest::ResetGlobals;

namespace {

#ifndef _WIN32
// Broken files and a saver killed mid-save: the settings file of POSIX
// systems; on Windows the store is the registry, which has no file to break.
// --- Broken settings files ---------------------------------------------------

struct BrokenFileCase {
    const char* name;
    std::string (*contents)();  // nullptr: a directory stands where the file belongs
    int language;               // what the window runs with
    bool asks;                  // whether the first-run question comes
    bool saveWorks;             // whether a save can leave a valid file there
};

void PrintTo(const BrokenFileCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Garbage() {
    return "]]]] not [ a settings ==== file\n\n=\n\x01\x02\x03\n[\n";
}

std::string Binary() {
    std::mt19937 rng(7);
    std::string bytes(4096, '\0');
    for (char& b : bytes) b = static_cast<char>(rng());
    return bytes;
}

std::string TenMegabytesAfterTheValues() {
    return "[Settings]\nLanguage=1\nUnit=2\nJunk=" + std::string(10 << 20, 'x') + "\n";
}

std::string TenMegabytesOfOneLine() {
    return std::string(10 << 20, '=');
}

class BrokenSettingsFile : public ::testing::TestWithParam<BrokenFileCase> {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
    testsupport::SettingsSandbox m_sandbox;
};

TEST_P(BrokenSettingsFile, GivesDefaultsAndASaveLeavesAValidFileWhereItCan) {
    const BrokenFileCase& c = GetParam();
    if (c.contents) {
        m_sandbox.WriteFile(c.contents());
    } else {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_sandbox.FilePath())));
    }
    bool asked = false;
    auto watcher = testsupport::IfModal<CLangDlg>([&](CLangDlg& d) {
        asked = true;
        d.EndDialog(-1);
    });
    int language = -99;
    CAppDlg dialog;
    testsupport::WhenModal<CAppDlg>([&](CAppDlg& d) {
        language = g_language;
        d.SendClose();  // saves
    });
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(asked, c.asks);
    EXPECT_EQ(language, c.language);

    if (c.saveWorks) {
        EXPECT_EQ(m_sandbox.StoredValue("Language"), std::to_string(c.language));
        // A fresh load finds what was saved and asks nothing.
        bool askedAgain = false;
        auto again = testsupport::IfModal<CLangDlg>([&](CLangDlg& d) {
            askedAgain = true;
            d.EndDialog(-1);
        });
        CAppDlg second;
        testsupport::WhenModal<CAppDlg>([&](CAppDlg& d) {
            EXPECT_EQ(g_language, c.language);
            d.EndDialog(-1);
        });
        second.DoModal();
        EXPECT_FALSE(askedAgain);
    } else {
        EXPECT_TRUE(QFileInfo(QString::fromStdString(m_sandbox.FilePath())).isDir());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSettingsFile,
    ::testing::Values(BrokenFileCase{"Garbage", Garbage, 0, true, true},
                      BrokenFileCase{"Binary", Binary, 0, true, true},
                      BrokenFileCase{"TenMegabytesAfterTheValues", TenMegabytesAfterTheValues, 1,
                                     false, true},
                      BrokenFileCase{"TenMegabytesOfOneLine", TenMegabytesOfOneLine, 0, true, true},
                      BrokenFileCase{"DirectoryInItsPlace", nullptr, 0, true, false}),
    [](const auto& row) { return std::string(row.param.name); });

// --- A process killed while it saves -------------------------------------------

TEST(KilledWhileSaving, LeavesAWholeOldOrNewFileNeverATornOne) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString file = root.filePath(QStringLiteral("Varlen-Soft/hygrovant.conf"));
    std::string program = SETTINGS_SAVE_LOOP_PATH;
    std::string rootPath = root.path().toStdString();
    std::mt19937 rng(11);
    int seenWhole = 0;
    for (int round = 0; round < 25; ++round) {
        char* argv[] = {program.data(), rootPath.data(), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        usleep(static_cast<useconds_t>(50000 + rng() % 200000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself";

        QFile stored(file);
        if (!stored.exists()) continue;  // killed before its first save
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        const QByteArray text = stored.readAll();
        const qsizetype at = text.indexOf("Pad=");
        if (at < 0) {
            // Killed between the saver's first two saves: the file is its
            // first save, whole, holding the language alone.
            EXPECT_EQ(text, QByteArray("[Settings]\nLanguage=0\n"))
                << "round " << round << ": a file without its values";
            continue;
        }
        const QByteArray pad = text.mid(at + 4, 100000);
        ASSERT_EQ(pad.size(), 100000) << "round " << round << ": a cut-off file";
        EXPECT_EQ(pad.count(pad.at(0)), 100000) << "round " << round << ": two saves mixed";
        EXPECT_EQ(text.mid(at + 4 + 100000, 1), QByteArray("\n"));
        EXPECT_TRUE(text.contains("Language=0\n") || text.contains("Language=1\n"));
        ++seenWhole;
    }
    EXPECT_GT(seenWhole, 0) << "no save was ever completed";
}

#endif  // _WIN32

// --- Pasted texts ----------------------------------------------------------------

struct PasteCase {
    const char* name;
    QByteArray bytes;  // the clipboard's text/plain data, UTF-8 or not
};

void PrintTo(const PasteCase& c, std::ostream* os) {
    *os << c.name;
}

// The calculation's view of a field: at most 19 UTF-16 units, never half a
// character.
std::string First19(const QString& text) {
    qsizetype n = std::min<qsizetype>(19, text.size());
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n).toStdString();
}

class PastedText : public ::testing::TestWithParam<std::tuple<PasteCase, int>> {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
    testsupport::SettingsSandbox m_sandbox;
};

TEST_P(PastedText, ComputesFromTheFirst19CharactersAndStaysResponsive) {
    const auto& [paste, fieldId] = GetParam();
    m_sandbox.WriteSettings("0", "0");
    CAppDlg dialog;
    testsupport::WhenModal<CAppDlg>([&](CAppDlg& d) {
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("text/plain"), paste.bytes);
        QGuiApplication::clipboard()->setMimeData(mime);
        QLineEdit* field = Field(d, fieldId);
        field->setFocus();
        field->selectAll();
        QTest::keySequence(field, QKeySequence::Paste);
        ASSERT_FALSE(field->text().isEmpty()) << "nothing was pasted";

        auto expectResults = [&] {
            std::string inputs[3];
            for (int id = 100; id <= 102; ++id) inputs[id - 100] = First19(Field(d, id)->text());
            const auto expected = psychro::RunCalculationPass(inputs[0], inputs[1], inputs[2],
                                                              psychro::TemperatureUnit::Celsius);
            for (const auto& result : expected)
                EXPECT_EQ(FieldText(d, result.fieldId), result.text) << "field " << result.fieldId;
        };
        expectResults();
        // The window goes on working: one more keystroke, one more pass.
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, '4');
        EXPECT_TRUE(field->text().startsWith(QLatin1Char('4')));
        expectResults();
        d.SendClose();
    });
    EXPECT_EQ(dialog.DoModal(), -1);
}

const PasteCase kPastes[] = {
    {"TenThousandDigits", QByteArray(10000, '7')},
    {"TenThousandMixed", QByteArray("12.5").append(QByteArray(9996, 'x'))},
    {"InvalidUtf8", QByteArray("21\xff\xfe,5\xc3(\x80\xed\xa0\x80")},
    {"NulBytes", QByteArray("1\0002\0003", 5)},
    {"RightToLeftMarks", QByteArray("\xe2\x80\x8f"
                                    "22,5\xe2\x80\x8e\xe2\x80\xae"
                                    "99")},
    {"EmojiInside", QByteArray("2\xf0\x9f\x98\x80"
                               "5")},
    {"EmojiAcrossThe19thCharacter", QByteArray("123456789012345678\xf0\x9f\x98\x80"
                                               "9")},
};

INSTANTIATE_TEST_SUITE_P(Clipboard, PastedText,
                         ::testing::Combine(::testing::ValuesIn(kPastes),
                                            ::testing::Values(100, 101, 102)),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).name) + "_Field" +
                                    std::to_string(std::get<1>(row.param));
                         });

}  // namespace
