// The two link labels of the real window with a recording shell: the press
// reaches the handler through two posted steps, the mail target is the same
// in both languages and the web address follows the language at the time of
// the click, with the browser found through the desktop's default handler
// (on Windows: the registry's, or the shell's handler for the address when
// the registered command names no program).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/shell.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/recording_shell.h"
#include "tests/ui/ui_test_util.h"
#include "ui/app_dlg.h"
#include "ui/browser_path.h"
#include "ui/globals.h"

namespace hygrovant::ui {

namespace {
using Kind = testsupport::RecordingShell::RequestKind;

// Creates the parent folders first, since the temporary directory starts empty. A failed
// ASSERT_TRUE leaves only this function, not the SetUp that called it.
void WriteText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

struct LinkCase {
    const char* name;
    // Stored as text in the settings before the window is built; "3" is expected to give the
    // English address, just like "1".
    const char* language;
    const char* webAddress;
    // Command 550 switches to English and 500 to German, so each row uses the one that changes its
    // address.
    int switchTo;  // language command run before the second web click
    const char* webAddressAfter;
    bool browserRegistered;
};

// Members are destroyed in reverse order, so m_env ends before the strings and the temporary
// directory its values point to. Keep it declared after them.
class LinkLabels : public ::testing::TestWithParam<LinkCase> {
protected:
    void SetUp() override {
        uitest::ResetGlobals();
        const QString config = m_xdg.filePath("config"), data = m_xdg.filePath("data");
        if (GetParam().browserRegistered) {
            // The lookup is a chain of files: mimeapps.list names testbrowser.desktop for http,
            // that entry lies under data/applications, and its Exec line names the program in bin.
            WriteText(config + "/mimeapps.list",
                      "[Default Applications]\nx-scheme-handler/http=testbrowser.desktop\n");
            // Stays empty when no browser is registered, and WebRequest uses that to tell the two
            // cases apart.
            m_browser = m_xdg.filePath("bin/browser").toStdString();
            // An empty file is enough, because the recording shell notes the launch instead of
            // starting the program.
            WriteText(QString::fromStdString(m_browser), "");
            QFile::setPermissions(QString::fromStdString(m_browser),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // The %u in Exec is the place of the address, so the launch is expected with
            // "--new-window" and the address as two separate arguments.
            WriteText(data + "/applications/testbrowser.desktop",
                      "[Desktop Entry]\nType=Application\nName=Test\nExec=" +
                          QByteArray::fromStdString(m_browser) + " --new-window %u\n");
        }
        // Kept as members so that the c_str() pointers handed to ScopedEnv stay valid after SetUp
        // returns.
        m_config = config.toStdString();
        m_data = data.toStdString();
        // The home variable and the search path of each kind name the same folder, so handlers
        // installed on the machine running the test can't affect the result. Without a registered
        // browser, both folders hold no entry at all.
        m_env = std::make_unique<testsupport::ScopedEnv>(
            std::initializer_list<std::pair<const char*, const char*>>{
                {"XDG_CONFIG_HOME", m_config.c_str()},
                {"XDG_CONFIG_DIRS", m_config.c_str()},
                {"XDG_DATA_HOME", m_data.c_str()},
                {"XDG_DATA_DIRS", m_data.c_str()},
                {"XDG_CURRENT_DESKTOP", nullptr}});
    }

    // Press and release follow each other without a round of posted events between them, so a
    // caller must process events before it looks at the requests.
    static void Press(QWidget* link, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(link, button, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseRelease(link, button, Qt::NoModifier, QPoint(3, 3));
    }

    // The address goes to the browser's launch, or to the desktop's URL
    // opener when no browser is registered.
    testsupport::RecordingShell::Request WebRequest(const std::string& address) const {
#ifdef _WIN32
        // The registry is the machine's own (under Wine it holds
        // "C:\windows\system32\winebrowser.exe" "%1", which cuts to no file);
        // the fixture's browser is not used.
        const std::string registered = GetBrowserPath();
        // The expectation comes from the same GetBrowserPath the program offers, so on Windows
        // this checks the choice between launch and opener, not the path itself.
        if (!QFileInfo(QString::fromStdString(registered)).isFile())
            return {Kind::OpenTarget, address};
        return {Kind::StartProgram, registered, address};
#else
        if (m_browser.empty()) return {Kind::OpenTarget, address};
        // The third field stays empty because the address travels in the argument list here,
        // unlike in the Windows request.
        return {Kind::StartProgramWithArguments, m_browser, "", {"--new-window", address}};
#endif
    }

    QTemporaryDir m_xdg;
    std::string m_config, m_data, m_browser;
    std::unique_ptr<testsupport::ScopedEnv> m_env;
    testsupport::SettingsSandbox m_sandbox;
};

// The index into shell.requests follows the clicks: 0 is the first mail click, 1 the first web
// click, 2 and 3 the web and mail clicks after the language switch.
TEST_P(LinkLabels, OpenTheMailTargetAndTheBrowserOnTheAddressOfTheCurrentLanguage) {
    const LinkCase& c = GetParam();
    m_sandbox.WriteSettings(c.language, "0");
    testsupport::RecordingShell shell;
    // Declared after the shell, so the override ends before the object it refers to is destroyed.
    platform::ScopedShellOverride useShell(shell);
    CAppDlg dialog;
    testsupport::WhenModal<CAppDlg>([&](CAppDlg& d) {
        auto* mail = d.findChild<platform::CHLinkStatic*>("label300");
        auto* web = d.findChild<platform::CHLinkStatic*>("label301");
        // The labels found by name must be the dialog's own members, so the checks below apply to
        // the links the window really uses.
        ASSERT_EQ(mail, &d.m_linkMail);
        ASSERT_EQ(web, &d.m_linkWeb);
        EXPECT_EQ(mail->text().toStdString(), "mailto:" HYGROVANT_CONTACT_MAIL);
        EXPECT_EQ(web->text().toStdString(), HYGROVANT_WEB_HOST);

        Press(mail, Qt::RightButton);
        // Two rounds, as many as a left click needs. After only one, the list would be empty even
        // if the right click had started something.
        testsupport::ProcessPostedEvents();
        testsupport::ProcessPostedEvents();
        EXPECT_TRUE(shell.requests.empty()) << "a right click does nothing";

        // Press and release are split here so the list can be read in between: it is empty after
        // the press and after the first round, and holds one request after the second.
        QTest::mousePress(mail, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        EXPECT_TRUE(shell.requests.empty()) << "nothing happens inside the mouse handler";
        testsupport::ProcessPostedEvents();
        EXPECT_TRUE(shell.requests.empty()) << "the second posted step is still queued";
        testsupport::ProcessPostedEvents();
        QTest::mouseRelease(mail, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        // Shows that the release adds nothing: the count checked next is still 1.
        testsupport::ProcessPostedEvents();
        ASSERT_EQ(shell.requests.size(), 1u);
        EXPECT_EQ(shell.requests[0], (testsupport::RecordingShell::Request{
                                         Kind::OpenTarget, "mailto:" HYGROVANT_CONTACT_MAIL, ""}));
        EXPECT_TRUE(mail->IsVisited());
        EXPECT_EQ(mail->palette().color(QPalette::WindowText), QColor(128, 0, 128));
        // Each link keeps its own visited state, so opening the mail target must not mark the web
        // link.
        EXPECT_FALSE(web->IsVisited());

        Press(web);
        testsupport::ProcessPostedEvents();
        testsupport::ProcessPostedEvents();
        ASSERT_EQ(shell.requests.size(), 2u);
        EXPECT_EQ(shell.requests[1], WebRequest(c.webAddress));

        uitest::MenuAction(d, c.switchTo)->trigger();
        testsupport::ProcessPostedEvents();
        // Both clicks are queued before any event is processed. Their first steps run in one round
        // and their second steps in the next, in click order, so two rounds yield web and then
        // mail.
        Press(web);
        Press(mail);
        testsupport::ProcessPostedEvents();
        testsupport::ProcessPostedEvents();
        ASSERT_EQ(shell.requests.size(), 4u);
        EXPECT_EQ(shell.requests[2], WebRequest(c.webAddressAfter));
        EXPECT_EQ(shell.requests[3], shell.requests[0]) << "the mail target is the same";
        d.SendClose();
    });
    dialog.DoModal();
}

// The first two rows switch in opposite directions, so each address is tested both as the starting
// one and as the one after the switch. The last row repeats the German case with no handler files.
INSTANTIATE_TEST_SUITE_P(
    Languages, LinkLabels,
    ::testing::Values(LinkCase{"German", "0", "http://" HYGROVANT_WEB_HOST, 550,
                               "http://" HYGROVANT_WEB_HOST "/1_en.html", true},
                      LinkCase{"English", "1", "http://" HYGROVANT_WEB_HOST "/1_en.html", 500,
                               "http://" HYGROVANT_WEB_HOST, true},
                      LinkCase{"OtherLanguageIsEnglish", "3",
                               "http://" HYGROVANT_WEB_HOST "/1_en.html", 500,
                               "http://" HYGROVANT_WEB_HOST, true},
                      LinkCase{"NoBrowserRegistered", "0", "http://" HYGROVANT_WEB_HOST, 550,
                               "http://" HYGROVANT_WEB_HOST "/1_en.html", false}),
    [](const ::testing::TestParamInfo<LinkCase>& row) { return std::string(row.param.name); });

// Checks the links before any click; the purple of a visited link is covered by the click test.
TEST(LinkLabelsLook, UnvisitedBlueHandCursorNoFocusAndNoContextMenu) {
    testsupport::SettingsSandbox sandbox;
    sandbox.WriteSettings("0", "0");
    g_pMainDlg = nullptr;
    CAppDlg dialog;
    testsupport::WhenModal<CAppDlg>([](CAppDlg& d) {
        for (platform::CHLinkStatic* link : {&d.m_linkMail, &d.m_linkWeb}) {
            EXPECT_FALSE(link->IsVisited());
            EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
            EXPECT_TRUE(link->font().underline());
            EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
            // Without focus the links are no stops for the Tab key and can't be reached with it.
            EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(link->contextMenuPolicy(), Qt::PreventContextMenu);
            // A text wider than its label would be cut off, so the width is checked with the
            // link's own font.
            EXPECT_LE(link->fontMetrics().horizontalAdvance(link->text()), link->width());
        }
        d.SendClose();
    });
    dialog.DoModal();
}

#ifdef _WIN32
// Under Wine the registered command is "C:\windows\system32\winebrowser.exe"
// "%1": its quotes cut to a text that names no program, so the link takes the
// shell's way, which hands the address to winebrowser.
TEST(WebLinkUnderWine, TheRegisteredCommandCutsToNoProgram) {
    // Wine's ntdll exports wine_get_version and the one of Windows doesn't, so a null result means
    // the test doesn't apply and is skipped.
    if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "not running under Wine";
    const std::string path = GetBrowserPath();
    // The inner quotes are still in the text: the end of the program name, a quote, a space, a
    // quote and %1. No file has that name, so the check below fails to find one and WebRequest
    // expects OpenTarget.
    EXPECT_NE(path.find("winebrowser.exe\" \"%1"), std::string::npos) << path;
    EXPECT_FALSE(QFileInfo(QString::fromStdString(path)).isFile()) << path;
}
#endif

}  // namespace

}  // namespace hygrovant::ui
