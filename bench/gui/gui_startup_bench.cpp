// Start-up to the first painted window, for the program's own start path and
// for a bare Qt dialog with the same widgets. The process ends as soon as the
// window has been painted once, so that the whole process lifetime, as a
// timer such as hyperfine measures it, is the time to the first paint.
//
//   gui_startup_bench hygrovant   the program's start (settings must exist,
//                                 or the language question comes first)
//   gui_startup_bench bare        a plain QDialog with the same widgets
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main_app.h"
#include "res/hygrovant_resources.h"
#include "ui/app_dlg.h"

namespace hygrovant::app {

namespace {
QElapsedTimer g_clock;
bool g_trace = false;

void Trace(const char* what) {
    if (g_trace)
        std::fprintf(stderr, "%8.2f ms  %s\n", static_cast<double>(g_clock.nsecsElapsed()) / 1e6,
                     what);
}

// Ends the process once a top-level window of the wanted kind has painted.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(bool mainDialog) : m_mainDialog(mainDialog) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QWidget*>(watched) &&
            qobject_cast<QWidget*>(watched)->isWindow())
            Trace("window shown");
        if (event->type() == QEvent::Paint && !m_seen) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow() &&
                (!m_mainDialog || dynamic_cast<ui::CAppDlg*>(widget) != nullptr)) {
                m_seen = true;
                Trace("first paint event");
                QTimer::singleShot(0, [] {
                    Trace("painted");
                    std::_Exit(0);
                });
            }
        }
        return false;
    }

private:
    bool m_mainDialog;
    bool m_seen = false;
};

int RunBare(int argc, char** argv) {
    QApplication application(argc, argv);
    Trace("platform started");
    FirstPaint watcher(false);
    application.installEventFilter(&watcher);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Hygrovant"));
    dialog.setWindowIcon(platform::LoadIcon(res::IDI_APP));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* bar = new QMenuBar(&dialog);
    for (const char* title : {"&Datei", "&Einheit", "&Sprache"}) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(title));
        menu->addAction(QStringLiteral("&Item\tAlt+F4"));
        menu->addAction(QStringLiteral("&Other"));
    }
    layout->setMenuBar(bar);
    auto* client = new QWidget(&dialog);
    layout->addWidget(client);
    client->setFixedSize(640, 290);
    for (int i = 0; i < 15; ++i) {
        const int x = 10 + (i % 3) * 210, y = 30 + (i / 3) * 45;
        auto* label = new QLabel(QStringLiteral("Label %1").arg(i), client);
        label->setGeometry(x, y - 16, 200, 16);
        auto* edit = new QLineEdit(QStringLiteral("%1.00000").arg(i), client);
        edit->setGeometry(x, y, 200, 24);
        label->setBuddy(edit);
    }
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QStringLiteral("Footer %1").arg(i), client);
        label->setGeometry(10 + (i / 2) * 90, 250 + (i % 2) * 16, 180, 16);
    }
    for (int y : {70, 240}) {
        auto* line = new QFrame(client);
        line->setGeometry(10, y, 620, 2);
        line->setAutoFillBackground(true);
    }
    auto* logo = new QLabel(client);
    logo->setPixmap(platform::LoadBitmap(res::IDB_LOGO));
    logo->setGeometry(450, 250, 128, 27);
    dialog.show();
    return application.exec();
}

int RunProgram(int argc, char** argv) {
    static CMainApp app;
    if (!platform::AfxOleInit()) return 1;
    Trace("platform started");
    FirstPaint watcher(true);
    qApp->installEventFilter(&watcher);
    return platform::AfxWinMain(argc, argv);
}
}  // namespace

}  // namespace hygrovant::app

using namespace hygrovant;
using namespace hygrovant::app;

int main(int argc, char** argv) {
    g_clock.start();
    g_trace = qEnvironmentVariableIsSet("GUI_BENCH_TRACE");
    platform::AfxSetResourceModule(&res::HygrovantResources());
    if (argc >= 2 && std::strcmp(argv[1], "bare") == 0) return RunBare(1, argv);
    if (argc >= 2 && std::strcmp(argv[1], "hygrovant") == 0) return RunProgram(1, argv);
    std::fputs("usage: gui_startup_bench hygrovant|bare\n", stderr);
    return 2;
}
