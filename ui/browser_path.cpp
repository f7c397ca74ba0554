#include "ui/browser_path.h"

#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include "platform/browser_registry.h"
#include "platform/shell.h"

namespace hygrovant::ui {

std::string GetBrowserPath() {
    return CutBrowserPath(platform::ReadRegisteredBrowserCommand());
}

std::string CutBrowserPath(const std::string& command) {
    const std::size_t firstQuote = command.find('"');
    if (firstQuote != std::string::npos) {
        const std::size_t lastQuote = command.rfind('"');
        if (firstQuote == lastQuote) return command;
        return command.substr(firstQuote + 1, lastQuote - firstQuote - 1);
    }
    const std::size_t lastBackslash = command.rfind('\\');
    if (lastBackslash != std::string::npos && lastBackslash != 0) {
        const std::size_t space = command.find(' ', lastBackslash + 1);
        if (space != std::string::npos) return command.substr(0, space);
    }
    return command;
}

void OpenWebAddress(const std::string& address) {
    platform::Shell& shell = platform::CurrentShell();
#ifdef Q_OS_WIN
    // The registered command's usual forms ("C:\...\browser.exe" -osint -url
    // "%1", Wine's "...\winebrowser.exe" "%1") cut to a text that names no
    // program: that goes to the URL opener at once, never to a start that
    // would fail.
    const std::string browser = GetBrowserPath();
    if (!browser.empty() && QFileInfo(QString::fromStdString(browser)).isFile() &&
        shell.StartProgram(browser, address))
        return;
#else
    if (const auto launch = platform::RegisteredBrowserLaunch(address)) {
        const std::vector<std::string> arguments(launch->begin() + 1, launch->end());
        if (shell.StartProgramWithArguments(launch->front(), arguments)) return;
    }
#endif
    // The result is not examined: the window reports no failure.
    shell.OpenTarget(address);
}

}  // namespace hygrovant::ui
