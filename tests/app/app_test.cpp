// The application object: the start-up failure as a process, the whole run
// through AfxWinMain, the order of the globals, and the accelerator filter.
#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/win_types.h"
// <tlhelp32.h> needs <windows.h> (from win_types.h) first.
#include <tlhelp32.h>
#else
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "app/main_app.h"
#include "tests/common/run_process.h"
#include "tests/support/gui_test_support.h"
#include "ui/app_dlg.h"
#include "ui/globals.h"
#include "ui/lang_dlg.h"

namespace hygrovant::app {

namespace {

// --- The program as a process, with no usable display --------------------------

struct NoDisplayCase {
    const char* name;
    std::map<std::string, std::string> env;
    const char* reasonPart;
};

class StartFailure : public ::testing::TestWithParam<NoDisplayCase> {};

#ifdef _WIN32
// A GUI program on Windows reports a failed start in a message box. While it
// lives, this presses OK on every message box titled "Hygrovant" of a process
// this one started, and keeps the texts they showed, so that the start-failure
// runs need nobody to click (and never touch a box of a run next to them).
class MessageBoxPresser {
public:
    MessageBoxPresser() : m_thread([this] { Run(); }) {}
    ~MessageBoxPresser() {
        m_stop = true;
        m_thread.join();
    }
    MessageBoxPresser(const MessageBoxPresser&) = delete;
    MessageBoxPresser& operator=(const MessageBoxPresser&) = delete;

    std::vector<std::string> Texts() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }

private:
    static bool IsOurChild(DWORD process) {
        const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return false;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        bool ours = false;
        for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
             more = ::Process32NextW(snapshot, &entry)) {
            if (entry.th32ProcessID == process) {
                ours = entry.th32ParentProcessID == ::GetCurrentProcessId();
                break;
            }
        }
        ::CloseHandle(snapshot);
        return ours;
    }
    static BOOL CALLBACK OnWindow(HWND window, LPARAM self) {
        auto* presser = reinterpret_cast<MessageBoxPresser*>(self);
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        wchar_t className[64] = {};
        wchar_t title[64] = {};
        ::GetClassNameW(window, className, 64);
        ::GetWindowTextW(window, title, 64);
        if (process == ::GetCurrentProcessId() || std::wstring(className) != L"#32770" ||
            std::wstring(title) != L"Hygrovant" || !::IsWindowVisible(window) ||
            !IsOurChild(process))
            return TRUE;
        wchar_t text[512] = {};
        // 0xFFFF is the id of a message box's text.
        ::GetDlgItemTextW(window, 0xFFFF, text, 512);
        {
            const std::lock_guard<std::mutex> lock(presser->m_mutex);
            presser->m_texts.push_back(QString::fromWCharArray(text).toStdString());
        }
        ::PostMessageW(window, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    void Run() {
        while (!m_stop) {
            ::EnumWindows(OnWindow, reinterpret_cast<LPARAM>(this));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_texts;
    std::thread m_thread;
};
#endif

TEST_P(StartFailure, ReportsOnStandardErrorTouchesNoSettingsAndExitsNonZero) {
    QTemporaryDir config;
    std::map<std::string, std::string> env = GetParam().env;
    env["XDG_CONFIG_HOME"] = config.path().toStdString();
    env["HOME"] = config.path().toStdString();
    // An unset variable is modelled as empty, which the program treats alike.
#ifdef _WIN32
    MessageBoxPresser presser;
#endif
    const testsupport::ProcessResult result = testsupport::RunProcess(HYGROVANT_PATH, {}, {}, env);
#ifdef _WIN32
    // One box, the program's own, with its one message; never Qt's.
    EXPECT_EQ(presser.Texts(), std::vector<std::string>{"Ole Initialization failed"});
#endif
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.exitCode, -1) << "the program must end by itself, not by a signal";
    EXPECT_NE(result.err.find("Ole Initialization failed: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(GetParam().reasonPart), std::string::npos) << result.err;
#ifndef _WIN32
    EXPECT_NE(result.err.find("\nThe window needs a graphical desktop: start it from a desktop "
                              "session, or without a screen (for tests) under xvfb-run.\n"),
              std::string::npos)
        << result.err;
#endif
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(QDir(config.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
        << "no settings are read or written";
}

#ifdef _WIN32
// The desktop is always there on Windows; what can fail is the platform
// plugin, a missing one or one of another system.
INSTANTIATE_TEST_SUITE_P(
    Environments, StartFailure,
    ::testing::Values(
        NoDisplayCase{"XcbPlugin", {{"QT_QPA_PLATFORM", "xcb"}}, "not installed"},
        NoDisplayCase{"MissingPlugin", {{"QT_QPA_PLATFORM", "nosuchplatform"}}, "not installed"}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& row) { return std::string(row.param.name); });
#else
INSTANTIATE_TEST_SUITE_P(
    Environments, StartFailure,
    ::testing::Values(
        NoDisplayCase{"NoDisplayVariable",
                      {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
                      "DISPLAY"},
        NoDisplayCase{"DeadXServer", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":94"}}, ":94"},
        NoDisplayCase{"MissingPlugin", {{"QT_QPA_PLATFORM", "nosuchplatform"}}, "not installed"}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& row) { return std::string(row.param.name); });

#endif

// --- The command line ----------------------------------------------------------

// --help and --version are answered without a display and without touching
// the settings; any other argument is ignored, so the program goes on to
// start the window (and here, with no display, reports that it cannot).
struct ArgumentCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* outStart;  // what standard output starts with, or nothing there
    const char* errPart;   // found in standard error, or nothing expected there
};

class CommandLine : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLine, AnswersHelpAndVersionWithoutAWindowAndIgnoresTheRest) {
    QTemporaryDir config;
    const std::map<std::string, std::string> env = {
        {"QT_QPA_PLATFORM", ""},
        {"DISPLAY", ""},
        {"WAYLAND_DISPLAY", ""},
        {"XDG_CONFIG_HOME", config.path().toStdString()},
        {"HOME", config.path().toStdString()}};
    const testsupport::ProcessResult result =
        testsupport::RunProcess(HYGROVANT_PATH, GetParam().args, {}, env);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    if (*GetParam().outStart)
        EXPECT_EQ(result.out.rfind(GetParam().outStart, 0), 0u) << result.out;
    else
        EXPECT_EQ(result.out, "");
    if (*GetParam().errPart)
        EXPECT_NE(result.err.find(GetParam().errPart), std::string::npos) << result.err;
    else
        EXPECT_EQ(result.err, "");
    EXPECT_TRUE(QDir(config.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

const ArgumentCase kArgumentCases[] = {
    {"Help", {"--help"}, 0, "Usage: hygrovant [--help | --version]\n", ""},
    {"ShortHelp", {"-h"}, 0, "Usage: hygrovant", ""},
    {"Version", {"--version"}, 0, "hygrovant " HYGROVANT_VERSION "\n", ""},
    {"ShortVersion", {"-V"}, 0, "hygrovant " HYGROVANT_VERSION "\n", ""},
    {"HelpAfterAnIgnoredArgument", {"--geometry", "--help"}, 0, "Usage: ", ""},
#ifndef _WIN32
    // Without a display the ignored arguments end in the start-up failure; on
    // Windows, where the desktop is always there, they would open the window.
    {"UnknownOptionIsIgnored", {"--frobnicate"}, 1, "", "Ole Initialization failed: "},
    {"FileNameIsIgnored", {"readings.csv"}, 1, "", "Ole Initialization failed: "},
#endif
};

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::ValuesIn(kArgumentCases),
                         [](const ::testing::TestParamInfo<ArgumentCase>& row) {
                             return std::string(row.param.name);
                         });

#ifndef _WIN32
// A local display whose socket exists but where no server answers passes the
// first check; the failure comes while the platform starts and must still be
// reported, not end in an abort. The socket lies in a folder of the test's
// own, named as the display's host ("/folder/X0:0"): the machine's X socket
// folder belongs to its X servers.
TEST(StartFailureLate, AStaleServerSocketIsReportedWithoutAnAbort) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("X0")).toStdString();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path) << path;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);  // the socket file stays, nobody listens
    QTemporaryDir config;
    const testsupport::ProcessResult result =
        testsupport::RunProcess(HYGROVANT_PATH, {}, {},
                                {{"QT_QPA_PLATFORM", "xcb"},
                                 {"DISPLAY", path + ":0"},
                                 {"XDG_CONFIG_HOME", config.path().toStdString()}});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("Ole Initialization failed: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("under xvfb-run.\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("no X server listens at"), std::string::npos)
        << "the socket was not found, so the late failure was not reached: " << result.err;
    EXPECT_TRUE(QDir(config.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

#endif

// --- In-process runs -------------------------------------------------------------

class MainAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_app.SetAppName("hygrovant");
        ui::g_language = 5;
        ui::g_unit = 5;
        ui::g_pMainDlg = reinterpret_cast<ui::CAppDlg*>(this);  // start-up must reset it
    }
    void TearDown() override { ui::g_pMainDlg = nullptr; }

    testsupport::SettingsSandbox m_sandbox;
    CMainApp m_app;
};

TEST_F(MainAppTest, AfxWinMainReturnsZeroOnceTheWindowHasClosed) {
    m_sandbox.WriteSettings("1", "2");
    ui::CAppDlg* seen = nullptr;
    testsupport::WhenModal<ui::CAppDlg>([&](ui::CAppDlg& d) {
        seen = &d;
        EXPECT_EQ(ui::g_pMainDlg, &d);
        EXPECT_EQ(ui::g_language, 1);
        EXPECT_EQ(ui::g_unit, 2);
        d.close();
    });
    char name[] = "/usr/bin/hygrovant";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(platform::AfxWinMain(1, argv), 0);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(ui::g_pMainDlg, nullptr) << "the filter holds no dead window";
    EXPECT_EQ(m_app.GetAppName(), "hygrovant");
    EXPECT_EQ(m_app.GetRegistryKey(), "Varlen-Soft");
    EXPECT_EQ(m_sandbox.ReadFile(), "[Settings]\nLanguage=1\nUnit=2\n");
}

TEST_F(MainAppTest, FirstStartResetsTheGlobalsAndAsksWhileNoDialogIsArmed) {
    bool asked = false;
    testsupport::WhenModal<ui::CLangDlg>([&](ui::CLangDlg& d) {
        asked = true;
        EXPECT_EQ(ui::g_pMainDlg, nullptr);
        EXPECT_EQ(ui::g_language, 0);
        EXPECT_EQ(ui::g_unit, 0);
        EXPECT_NE(m_app.m_hAccel, nullptr);
        // Alt+F4 is not translated here: the dialog's own close request
        // acts as Cancel.
        QTest::keyClick(&d, Qt::Key_F4, Qt::AltModifier);
        EXPECT_FALSE(d.isVisible());
    });
    testsupport::WhenModal<ui::CAppDlg>([&](ui::CAppDlg& d) {
        EXPECT_TRUE(asked);
        EXPECT_FALSE(m_sandbox.FileExists()) << "a cancelled question saves nothing";
        d.close();
    });
    EXPECT_EQ(m_app.InitInstance(), TRUE);
    EXPECT_EQ(m_sandbox.ReadFile(), "[Settings]\nLanguage=0\nUnit=0\n");
}

TEST_F(MainAppTest, AltF4AfterStartUpIsExitWhichSavesAndCloses) {
    m_sandbox.WriteSettings("0", "0");
    int exits = 0;
    testsupport::WhenModal<ui::CAppDlg>([&](ui::CAppDlg& d) {
        for (QAction* top : d.GetMenu()->actions())
            for (QAction* item : top->menu()->actions())
                if (platform::MenuCommandId(item) == 201) item->trigger();
        QWidget* field = d.findChild<QLineEdit*>("field101");
        QTest::keyClick(field, Qt::Key_F4, Qt::AltModifier);
        exits += d.isVisible() ? 0 : 1;
    });
    EXPECT_EQ(m_app.InitInstance(), TRUE);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(m_sandbox.ReadFile(), "[Settings]\nLanguage=0\nUnit=1\n");
}

struct FilterCase {
    const char* name;
    std::function<QEvent*()> make;
    bool consumed;
};

class MessageFilterTest : public MainAppTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(MessageFilterTest, TranslatesOnlyTheFirstPressOfAltF4) {
    m_sandbox.WriteSettings("0", "0");
    testsupport::WhenModal<ui::CAppDlg>([&](ui::CAppDlg& d) {
        std::unique_ptr<QEvent> event(GetParam().make());
        platform::MSG msg{d.findChild<QLineEdit*>("field100"), event.get()};
        EXPECT_EQ(m_app.ProcessMessageFilter(MSGF_DIALOGBOX, &msg) != FALSE, GetParam().consumed);
        EXPECT_EQ(d.isVisible(), !GetParam().consumed) << "a translated Alt+F4 is Exit";
        if (d.isVisible()) d.close();
    });
    m_app.InitInstance();
    EXPECT_EQ(m_sandbox.ReadFile(), "[Settings]\nLanguage=0\nUnit=0\n");
}

INSTANTIATE_TEST_SUITE_P(
    Events, MessageFilterTest,
    ::testing::Values(
        FilterCase{"Press",
                   [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier); },
                   true},
        FilterCase{"AutoRepeat",
                   [] {
                       return new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier,
                                            QString(), true);
                   },
                   false},
        FilterCase{"Release",
                   [] { return new QKeyEvent(QEvent::KeyRelease, Qt::Key_F4, Qt::AltModifier); },
                   false},
        FilterCase{
            "ShortcutOverride",
            [] { return new QKeyEvent(QEvent::ShortcutOverride, Qt::Key_F4, Qt::AltModifier); },
            false},
        FilterCase{"F4Alone",
                   [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier); },
                   false},
        FilterCase{"CtrlAltF4",
                   [] {
                       return new QKeyEvent(QEvent::KeyPress, Qt::Key_F4,
                                            Qt::AltModifier | Qt::ControlModifier);
                   },
                   false}),
    [](const ::testing::TestParamInfo<FilterCase>& row) { return std::string(row.param.name); });

TEST_F(MainAppTest, WithoutTheAcceleratorTableEveryKeyGoesToTheDialog) {
    m_sandbox.WriteSettings("0", "0");
    testsupport::WhenModal<ui::CAppDlg>([&](ui::CAppDlg& d) {
        m_app.m_hAccel = nullptr;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
        platform::MSG msg{&d, &press};
        EXPECT_EQ(m_app.ProcessMessageFilter(MSGF_DIALOGBOX, &msg), FALSE);
        EXPECT_TRUE(d.isVisible());
        d.close();
    });
    m_app.InitInstance();
}

}  // namespace

}  // namespace hygrovant::app
