// Test main of the chart suite: a GUI application on the offscreen platform,
// which text drawing needs, and no display.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "chart/bundled_fonts.h"
#include "tests/common/private_runtime_folder.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const hygrovant::testsupport::PrivateRuntimeFolder runtime;
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    hygrovant::chart::AddBundledFonts();
    return RUN_ALL_TESTS();
}
