// The main of every GUI test: Qt's offscreen platform unless QT_QPA_PLATFORM
// names another, a private runtime folder for it, standard paths in test
// mode, the program's resources, the application's message filter, the
// modal-dialog watchdog, and (on Windows) the check that the user's own
// settings in the registry are left as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <map>
#include <string>

#include "platform/win_app.h"
#include "res/hygrovant_resources.h"
#include "tests/common/private_runtime_folder.h"
#include "tests/support/gui_test_support.h"

namespace hygrovant::testsupport {

namespace {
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

}  // namespace hygrovant::testsupport

using namespace hygrovant;
using namespace hygrovant::testsupport;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const testsupport::PrivateRuntimeFolder runtime;
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    platform::AfxSetResourceModule(&res::HygrovantResources());
    ::testing::InitGoogleTest(&argc, argv);
    if (!platform::AfxOleInit()) return 1;
    testsupport::StartModalWatchdog();
    ::testing::AddGlobalTestEnvironment(new UserSettingsUntouched);
    return RUN_ALL_TESTS();
}
