// Cost of one keystroke in an input field of the running window: the key
// event, the change notification, the calculation pass and the eleven result
// texts. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise; prints the median over batches.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/profile_format.h"
#include "platform/win_app.h"
#include "res/hygrovant_resources.h"
#include "ui/app_dlg.h"

namespace {
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Measure(CAppDlg& dialog) {
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("field101"));
    field->setFocus();
    field->end(false);
    constexpr int kBatches = 41;
    constexpr int kPerBatch = 200;
    std::vector<double> typed, recalculated;
    for (int batch = 0; batch < kBatches; ++batch) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kPerBatch / 2; ++i) {
            QTest::keyClick(field, '5');
            QTest::keyClick(field, Qt::Key_Backspace);
        }
        typed.push_back(static_cast<double>(timer.nsecsElapsed()) / kPerBatch / 1000.0);
        timer.restart();
        for (int i = 0; i < kPerBatch; ++i)
            field->setText(i % 2 ? QStringLiteral("20.5") : QStringLiteral("21.5"));
        recalculated.push_back(static_cast<double>(timer.nsecsElapsed()) / kPerBatch / 1000.0);
    }
    std::printf("keystroke (key event + pass + 11 fields): median %.1f us over %d batches of %d\n",
                Median(typed), kBatches, kPerBatch);
    std::printf(
        "new text set in the field (change notification, pass, 11 fields): median %.1f us\n",
        Median(recalculated));
    dialog.EndDialog(-1);
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::AfxSetResourceModule(&HygrovantResources());
    QTemporaryDir config;
    QSettings::setPath(ProfileFormat(), QSettings::UserScope, config.path());
    CWinApp app("hygrovant-bench");
    app.SetRegistryKey("Varlen-Soft");
    app.WriteProfileString("Settings", "Language", "0");
    app.WriteProfileString("Settings", "Unit", "0");
    CAppDlg dialog;
    QTimer::singleShot(50, [&] { Measure(dialog); });
    dialog.DoModal();
    return 0;
}
