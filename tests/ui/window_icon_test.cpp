// The calculator window's icon: it offers every size of the installed icon
// theme, each one the drawn image of that size (not a scaled neighbour), so
// that the task bar, the title bar and the window switcher all get the same
// artwork as the desktop menu.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/resource_tables.h"
#include "res/resource_ids.h"
#include "tests/support/gui_test_support.h"
#include "tests/ui/ui_test_util.h"
#include "ui/app_dlg.h"
#include "ui/globals.h"

#if !defined(HYGROVANT_ICON_SIZES) || !defined(HYGROVANT_ICON_DIR)
#error "The build passes the icon sizes and the icon folder."
#endif

namespace hygrovant::ui {

namespace {

// The sizes the build installs into the hicolor theme, from the same list.
std::vector<int> ThemeSizes() {
    std::vector<int> sizes;
    for (const QString& size : QString(HYGROVANT_ICON_SIZES).split(',', Qt::SkipEmptyParts))
        sizes.push_back(size.toInt());
    return sizes;
}

std::vector<int> IconSizes(const QIcon& icon) {
    std::vector<int> sizes;
    for (const QSize& size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height()) << "a non-square icon image";
        sizes.push_back(size.width());
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// The window's icon as the main dialog sets it in its initialisation.
QIcon WindowIconOfTheRunningWindow() {
    uitest::ResetGlobals();
    testsupport::SettingsSandbox sandbox;
    sandbox.WriteSettings("1", "0");
    QIcon icon;
    CAppDlg dialog;
    testsupport::WhenModal<CAppDlg>([&icon](CAppDlg& running) {
        icon = running.windowIcon();
        running.SendClose();
    });
    dialog.DoModal();
    g_pMainDlg = nullptr;
    return icon;
}

TEST(WindowIcon, OffersExactlyTheSizesOfTheIconTheme) {
    const std::vector<int> theme = ThemeSizes();
    ASSERT_FALSE(theme.empty());
    EXPECT_EQ(IconSizes(platform::LoadIcon(res::IDI_APP)), theme);
    EXPECT_EQ(IconSizes(WindowIconOfTheRunningWindow()), theme);
}

class WindowIconSize : public ::testing::TestWithParam<int> {};

TEST_P(WindowIconSize, IsTheImageInstalledForThatSize) {
    const int size = GetParam();
    const QString file = QStringLiteral(HYGROVANT_ICON_DIR "/hygrovant-%1.png").arg(size);
    const QImage drawn(file);
    ASSERT_FALSE(drawn.isNull()) << file.toStdString();
    ASSERT_EQ(drawn.size(), QSize(size, size)) << file.toStdString();

    // At a device pixel ratio of 1 the icon must hand out this very image.
    const QPixmap pixmap = WindowIconOfTheRunningWindow().pixmap(QSize(size, size), 1.0);
    ASSERT_EQ(pixmap.size(), QSize(size, size));
    EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

INSTANTIATE_TEST_SUITE_P(Theme, WindowIconSize, ::testing::ValuesIn(ThemeSizes()),
                         [](const ::testing::TestParamInfo<int>& row) {
                             return std::string("Px").append(std::to_string(row.param));
                         });

}  // namespace

}  // namespace hygrovant::ui
