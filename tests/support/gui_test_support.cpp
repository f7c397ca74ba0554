#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include "platform/dialog.h"
#include "platform/profile_format.h"

namespace testsupport {

SettingsSandbox::SettingsSandbox() : m_app(std::make_unique<CWinApp>("hygrovant")) {
    SetProfileUserFolder(m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    m_app->SetRegistryKey("Varlen-Soft");
}

SettingsSandbox::~SettingsSandbox() = default;

std::string SettingsSandbox::FilePath() const {
    return QDir(m_dir.path()).filePath(QStringLiteral("Varlen-Soft/hygrovant.conf")).toStdString();
}

bool SettingsSandbox::FileExists() const {
    return QFile::exists(QString::fromStdString(FilePath()));
}

std::string SettingsSandbox::ReadFile() const {
    QFile file(QString::fromStdString(FilePath()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

void SettingsSandbox::WriteFile(const std::string& text) const {
    QDir().mkpath(QDir(m_dir.path()).filePath(QStringLiteral("Varlen-Soft")));
    QFile file(QString::fromStdString(FilePath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

void SettingsSandbox::WriteSettings(const char* language, const char* unit) const {
    std::string text = "[Settings]\n";
    if (language) text += std::string("Language=") + language + "\n";
    if (unit) text += std::string("Unit=") + unit + "\n";
    WriteFile(text);
}

std::string SettingsSandbox::StoredValue(const std::string& name) const {
    const std::string text = ReadFile();
    bool inSection = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line.front() == '[')
            inSection = line == "[Settings]";
        else if (inSection && line.rfind(name + "=", 0) == 0)
            return line.substr(name.size() + 1);
        start = end + 1;
    }
    return "<missing>";
}

void WhenModal(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> body,
               int timeoutMs) {
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && match(modal)) {
            timer->stop();
            timer->deleteLater();
            body(modal);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected modal dialog did not appear";
        }
    });
    timer->start();
}

std::unique_ptr<QObject> IfModal(std::function<bool(QWidget*)> match,
                                 std::function<void(QWidget*)> body) {
    auto timer = std::make_unique<QTimer>();
    QTimer* raw = timer.get();
    raw->setInterval(5);
    QObject::connect(raw, &QTimer::timeout, raw, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && match(modal)) {
            raw->stop();
            body(modal);
        }
    });
    raw->start();
    return timer;
}

ScopedEnv::ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (auto [name, value] : values) {
        m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->set)
            qputenv(it->name, it->value);
        else
            qunsetenv(it->name);
    }
}

void ProcessPostedEvents() {
    QCoreApplication::sendPostedEvents();
}

void StartModalWatchdog(int limitMs) {
    static QTimer* watchdog = nullptr;
    if (watchdog) return;
    watchdog = new QTimer(qApp);
    watchdog->setInterval(100);
    auto seen = std::make_shared<QPointer<QWidget>>();
    auto since = std::make_shared<QElapsedTimer>();
    QObject::connect(watchdog, &QTimer::timeout, watchdog, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != seen->data()) {
            *seen = modal;
            since->start();
            return;
        }
        if (modal && since->elapsed() > limitMs) {
            ADD_FAILURE() << "unexpected modal dialog \"" << modal->windowTitle().toStdString()
                          << "\" was still open; ended it";
            if (auto* dialog = dynamic_cast<CDialog*>(modal))
                dialog->EndDialog(-100);
            else if (auto* plain = qobject_cast<QDialog*>(modal))
                plain->done(-100);
            else
                modal->close();
            since->start();
        }
    });
    watchdog->start();
}

}  // namespace testsupport
