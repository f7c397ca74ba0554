// The main of every GUI test: Qt's offscreen platform unless QT_QPA_PLATFORM
// names another, a private runtime folder for it, standard paths in test
// mode, the program's resources, the application's message filter, the
// modal-dialog watchdog, and (on Windows) the check that the user's own
// settings in the registry are left as they were.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QStandardPaths>
#include <filesystem>
#include <map>
#include <string>

#include "platform/win_app.h"
#include "res/hygrovant_resources.h"
#include "tests/support/gui_test_support.h"

namespace {
// XDG_RUNTIME_DIR for the offscreen platform: a fresh folder of our own (mode
// 0700, as Qt wants it), removed when the suite ends, so that the tests need
// no session and leave nothing in the user's runtime folder. Another platform
// (xcb, wayland) may need the session's own folder and keeps it. Windows has
// no runtime folder.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() {
#ifndef _WIN32
        if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/hygrovant-runtime-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        m_path = pattern;
        ::setenv("XDG_RUNTIME_DIR", m_path.c_str(), 1);
#endif
    }
    ~PrivateRuntimeFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    std::string m_path;
};

class UserSettingsUntouched final : public ::testing::Environment {
public:
    void SetUp() override { m_before = testsupport::UserSettingsSnapshot(); }
    void TearDown() override {
        EXPECT_EQ(testsupport::UserSettingsSnapshot(), m_before)
            << "the tests changed HKEY_CURRENT_USER\\Software\\Varlen-Soft";
    }

private:
    std::map<std::string, std::string> m_before;
};
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const PrivateRuntimeFolder runtime;
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    platform::AfxSetResourceModule(&HygrovantResources());
    ::testing::InitGoogleTest(&argc, argv);
    if (!AfxOleInit()) return 1;
    testsupport::StartModalWatchdog();
    ::testing::AddGlobalTestEnvironment(new UserSettingsUntouched);
    return RUN_ALL_TESTS();
}
