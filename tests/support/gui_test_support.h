// Helpers for tests that drive real dialogs: a settings store in a fresh
// temporary folder per test, a way to act inside a running modal loop, and a
// watchdog that ends modal dialogs nobody expected.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win_app.h"

namespace hygrovant::testsupport {

// Points the profile store of a fresh application object at a temporary
// folder (on Windows: at a registry key of its own below
// HKEY_CURRENT_USER\Software\Varlen-Soft-Tests, removed afterwards) for the
// lifetime of the object. The application is named "hygrovant", its registry
// key is "Varlen-Soft". On Windows the "file" is that key: ReadFile renders
// its values in the settings file's form, and WriteFile stores the values of
// such a text (broken bytes, which only a file can hold, are for the file
// tests elsewhere).
class SettingsSandbox {
public:
    SettingsSandbox();
    ~SettingsSandbox();
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

    platform::CWinApp& App() { return *m_app; }
    std::string FilePath() const;
    bool FileExists() const;
    std::string ReadFile() const;
    void WriteFile(const std::string& text) const;
    // Writes a [Settings] section holding the given raw values; a null
    // pointer leaves the value out.
    void WriteSettings(const char* language, const char* unit) const;
    // The stored text of Settings/<name> read straight from the file, or
    // "<missing>".
    std::string StoredValue(const std::string& name) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<platform::CWinApp> m_app;
    std::string m_runKey;  // Windows: the key below Varlen-Soft-Tests
};

#ifdef _WIN32
// A key of a test's own, HKEY_CURRENT_USER\Software\Varlen-Soft-Tests\<name>,
// made so that runs side by side cannot lose it (RemoveTestRegistryKey of
// another run removes the test root when it is empty), and removed with
// everything below it and, when no other run has a key there, the root.
void CreateTestRegistryKey(const std::string& name);
void RemoveTestRegistryKey(const std::string& name);
#endif

// On Windows every value and subkey below HKEY_CURRENT_USER\Software\Varlen-Soft,
// the user's own settings, and whether that key is there at all, for checking
// that a test run leaves them as they were; read without creating any key.
// Empty elsewhere, where the tests never see the user's settings file.
std::map<std::string, std::string> UserSettingsSnapshot();

// Runs `body` inside the modal loop of whichever dialog `match` accepts,
// as soon as it is the active modal widget and the events posted before it
// have run. Polls every 5 ms for at most `timeoutMs`.
void WhenModal(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> body,
               int timeoutMs = 5000);

template <class Dialog>
void WhenModal(std::function<void(Dialog&)> body, int timeoutMs = 5000) {
    WhenModal([](QWidget* w) { return dynamic_cast<Dialog*>(w) != nullptr; },
              [body](QWidget* w) { body(*dynamic_cast<Dialog*>(w)); }, timeoutMs);
}

// Like WhenModal, but the dialog need not appear: the watcher lives as long as
// the returned object, and a dialog that never came fails nothing.
template <class Dialog>
std::unique_ptr<QObject> IfModal(std::function<void(Dialog&)> body);
std::unique_ptr<QObject> IfModal(std::function<bool(QWidget*)> match,
                                 std::function<void(QWidget*)> body);

template <class Dialog>
std::unique_ptr<QObject> IfModal(std::function<void(Dialog&)> body) {
    return IfModal([](QWidget* w) { return dynamic_cast<Dialog*>(w) != nullptr; },
                   [body](QWidget* w) { body(*dynamic_cast<Dialog*>(w)); });
}

// Sets environment variables (nullptr: unsets) for one scope and restores
// them afterwards.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };
    std::vector<Saved> m_saved;
};

// Processes the events posted so far (one turn of the event loop).
void ProcessPostedEvents();

// Starts the watchdog (once per process): any modal dialog that stays the
// active modal widget for more than `limitMs` fails the running test and is
// ended with -100.
void StartModalWatchdog(int limitMs = 15000);

}  // namespace hygrovant::testsupport
