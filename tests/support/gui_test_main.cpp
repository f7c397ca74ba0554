// The main of every GUI test: Qt's offscreen platform unless QT_QPA_PLATFORM
// names another, a private runtime folder for it, standard paths in test
// mode, the program's resources, the application's message filter, and the
// modal-dialog watchdog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "platform/win_app.h"
#include "res/hygrovant_resources.h"
#include "tests/common/private_runtime_folder.h"
#include "tests/support/gui_test_support.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const testsupport::PrivateRuntimeFolder runtime;
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    platform::AfxSetResourceModule(&HygrovantResources());
    ::testing::InitGoogleTest(&argc, argv);
    if (!AfxOleInit()) return 1;
    testsupport::StartModalWatchdog();
    return RUN_ALL_TESTS();
}
