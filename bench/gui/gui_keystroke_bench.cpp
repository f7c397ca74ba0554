// Cost of one keystroke in an input field of the running window: the key
// event, the change notification, the calculation pass and the eleven result
// texts, with the marks of impossible readings. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise; prints the median over batches.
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
#include "tests/common/private_runtime_folder.h"
#include "ui/app_dlg.h"

namespace hygrovant::ui {

namespace {
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median cost of a keystroke and of a set text in field T' while T
// holds `dry` and T' starts as `wet`: '5' then Backspace, so every second
// keystroke gives `wet` again.
void MeasureWith(CAppDlg& dialog, const char* label, const char* dry, const char* wet) {
    auto* dryField = dialog.findChild<QLineEdit*>(QStringLiteral("field100"));
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("field101"));
    dryField->setText(QString::fromLatin1(dry));
    field->setText(QString::fromLatin1(wet));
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
            field->setText(QString::fromLatin1(wet) + (i % 2 ? QStringLiteral("5") : QString()));
        recalculated.push_back(static_cast<double>(timer.nsecsElapsed()) / kPerBatch / 1000.0);
    }
    std::printf(
        "%s: keystroke (key event + pass + marks + 11 fields) median %.1f us, "
        "set text median %.1f us (%d batches of %d)\n",
        label, Median(typed), Median(recalculated), kBatches, kPerBatch);
}

void Measure(CAppDlg& dialog) {
    MeasureWith(dialog, "plausible air, no marks", "100.0", "60.0");
    // T' 25 / 255 against T 20: marked at every keystroke.
    MeasureWith(dialog, "impossible air, marks on", "20", "25");
    // T' 29 / 295 against T 30: the marks come and go at every keystroke.
    MeasureWith(dialog, "marks switching on and off", "30", "29");
    dialog.EndDialog(-1);
}
}  // namespace

}  // namespace hygrovant::ui

using namespace hygrovant;
using namespace hygrovant::ui;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const testsupport::PrivateRuntimeFolder runtime;
    QApplication application(argc, argv);
    platform::AfxSetResourceModule(&res::HygrovantResources());
    QTemporaryDir config;
    platform::SetProfileUserFolder(config.path());
    platform::CWinApp app("hygrovant-bench");
    app.SetRegistryKey("Varlen-Soft");
    app.WriteProfileString("Settings", "Language", "0");
    app.WriteProfileString("Settings", "Unit", "0");
    CAppDlg dialog;
    QTimer::singleShot(50, [&] { Measure(dialog); });
    dialog.DoModal();
    return 0;
}
