#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QTimer>

#include "platform/dialog.h"
#include "platform/profile_format.h"

namespace hygrovant::testsupport {

#ifdef _WIN32
// The registry: a key of this run's own below the test root
// HKEY_CURRENT_USER\Software\Varlen-Soft-Tests takes the place of
// HKEY_CURRENT_USER\Software, and is removed again; the user's own
// Varlen-Soft key is never opened.
namespace {
const QString kTestRoot = QStringLiteral("HKEY_CURRENT_USER\\Software\\Varlen-Soft-Tests");

QString NewRunKey() {
    return QStringLiteral("run-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}
}  // namespace

namespace {
const wchar_t kTestRootPath[] = L"Software\\Varlen-Soft-Tests";

std::wstring TestKeyPath(const std::string& name) {
    return std::wstring(kTestRootPath) + L"\\" + QString::fromStdString(name).toStdWString();
}
}  // namespace

void CreateTestRegistryKey(const std::string& name) {
    // The key is made from the root down, one part at a time, and a run next
    // to this one removes the root whenever it has no subkey: made in that
    // moment, the key would hang below a removed root. It is made again
    // until its path leads to it; from then on the root has a subkey and
    // stays.
    const std::wstring path = TestKeyPath(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        HKEY key = nullptr;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ, nullptr,
                              &key, nullptr) == ERROR_SUCCESS)
            ::RegCloseKey(key);
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
            ::RegCloseKey(key);
            return;
        }
    }
    ADD_FAILURE() << "cannot create the test key " << name;
}

void RemoveTestRegistryKey(const std::string& name) {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, TestKeyPath(name).c_str());
    // The test root goes when it is empty: RegDeleteKeyW removes no key that
    // still has subkeys, so the keys of runs next to this one stay.
    ::RegDeleteKeyW(HKEY_CURRENT_USER, kTestRootPath);
}

SettingsSandbox::SettingsSandbox()
    : m_app(std::make_unique<platform::CWinApp>("hygrovant")), m_runKey(NewRunKey().toStdString()) {
    CreateTestRegistryKey(m_runKey);
    platform::SetProfileRootForTesting(
        (kTestRoot + QLatin1Char('\\') + QString::fromStdString(m_runKey)).toStdString());
    m_app->SetRegistryKey("Varlen-Soft");
}

SettingsSandbox::~SettingsSandbox() {
    platform::SetProfileRootForTesting({});
    RemoveTestRegistryKey(m_runKey);
}

namespace {
QString AppKey(const std::string& runKey) {
    return kTestRoot + QLatin1Char('\\') + QString::fromStdString(runKey) +
           QStringLiteral("\\Varlen-Soft\\hygrovant");
}
}  // namespace

std::string SettingsSandbox::FilePath() const {
    return AppKey(m_runKey).toStdString();
}

bool SettingsSandbox::FileExists() const {
    const QSettings parent(kTestRoot + QLatin1Char('\\') + QString::fromStdString(m_runKey) +
                               QStringLiteral("\\Varlen-Soft"),
                           QSettings::NativeFormat);
    return parent.childGroups().contains(QStringLiteral("hygrovant"), Qt::CaseInsensitive);
}

// The key's values in the form the settings file has elsewhere: one
// [section] per subkey, in the registry's (alphabetical) order.
std::string SettingsSandbox::ReadFile() const {
    if (!FileExists()) return {};
    QSettings store(AppKey(m_runKey), QSettings::NativeFormat);
    std::string text;
    const QStringList sections = store.childGroups();
    for (const QString& section : sections) {
        if (!text.empty()) text += "\n";
        text += "[" + section.toStdString() + "]\n";
        store.beginGroup(section);
        for (const QString& key : store.childKeys())
            text += key.toStdString() + "=" + store.value(key).toString().toStdString() + "\n";
        store.endGroup();
    }
    return text;
}

// The values of a settings-file text, as the registry holds them: a subkey
// per [section], a REG_SZ text per key=value line (a line's CR is its end,
// not part of the value). Replaces what the key held.
void SettingsSandbox::WriteFile(const std::string& text) const {
    QSettings store(AppKey(m_runKey), QSettings::NativeFormat);
    store.clear();
    QString section;
    for (QString line : QString::fromStdString(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            store.beginGroup(section);
            store.endGroup();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || section.isEmpty()) continue;
        store.setValue(section + QLatin1Char('/') + line.left(equals), line.mid(equals + 1));
    }
    store.sync();
}

void SettingsSandbox::WriteSettings(const char* language, const char* unit) const {
    QSettings store(AppKey(m_runKey), QSettings::NativeFormat);
    store.remove(QStringLiteral("Settings"));
    if (language) store.setValue(QStringLiteral("Settings/Language"), QString::fromUtf8(language));
    if (unit) store.setValue(QStringLiteral("Settings/Unit"), QString::fromUtf8(unit));
    store.sync();
}

std::string SettingsSandbox::StoredValue(const std::string& name) const {
    const QSettings store(AppKey(m_runKey), QSettings::NativeFormat);
    const QVariant value = store.value(QStringLiteral("Settings/") + QString::fromStdString(name));
    return value.isValid() ? value.toString().toStdString() : "<missing>";
}

namespace {
// Adds every value below `key` (opened for reading) to `values`, named by
// its path below the user's Varlen-Soft key, and every subkey as "[path]".
// Only reads: nothing is created, as QSettings would create the key it opens.
void AddValuesBelow(HKEY key, const std::wstring& path,
                    std::map<std::string, std::string>& values) {
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD nameSize = sizeof name / sizeof name[0];
        DWORD type = 0;
        DWORD dataSize = 0;
        if (::RegEnumValueW(key, i, name, &nameSize, nullptr, &type, nullptr, &dataSize) !=
            ERROR_SUCCESS)
            break;
        std::string data(dataSize, '\0');
        nameSize = sizeof name / sizeof name[0];
        ::RegEnumValueW(key, i, name, &nameSize, nullptr, &type,
                        reinterpret_cast<BYTE*>(data.data()), &dataSize);
        data.resize(dataSize);
        values[QString::fromStdWString(path + L"\\" + name).toStdString()] =
            std::to_string(type) + ":" + QByteArray::fromStdString(data).toHex().toStdString();
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameSize = sizeof name / sizeof name[0];
        if (::RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        const std::wstring subPath = path + L"\\" + name;
        values["[" + QString::fromStdWString(subPath).toStdString() + "]"] = "";
        HKEY sub = nullptr;
        if (::RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            AddValuesBelow(sub, subPath, values);
            ::RegCloseKey(sub);
        }
    }
}
}  // namespace

std::map<std::string, std::string> UserSettingsSnapshot() {
    std::map<std::string, std::string> values;
    HKEY user = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Varlen-Soft", 0, KEY_READ, &user) !=
        ERROR_SUCCESS)
        return values;
    values["[]"] = "";
    AddValuesBelow(user, L"", values);
    ::RegCloseKey(user);
    return values;
}
#else
SettingsSandbox::SettingsSandbox() : m_app(std::make_unique<platform::CWinApp>("hygrovant")) {
    platform::SetProfileUserFolder(m_dir.path());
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

std::map<std::string, std::string> UserSettingsSnapshot() {
    std::map<std::string, std::string> files;
    return files;
}
#endif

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
            // On Windows a timer can come before events posted earlier
            // (Qt delivers them from a message of lower priority there).
            QCoreApplication::sendPostedEvents();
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
            if (auto* dialog = dynamic_cast<platform::CDialog*>(modal))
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

}  // namespace hygrovant::testsupport
