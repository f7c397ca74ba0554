#include "ui/browser_path.h"

#include <QtGlobal>

#include "platform/browser_registry.h"
#include "platform/shell.h"

std::string GetBrowserPath() {
    return CutBrowserPath(ReadRegisteredBrowserCommand());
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
    Shell& shell = CurrentShell();
#ifdef Q_OS_WIN
    const std::string browser = GetBrowserPath();
    if (!browser.empty() && shell.StartProgram(browser, address)) return;
#else
    if (const auto launch = RegisteredBrowserLaunch(address)) {
        const std::vector<std::string> arguments(launch->begin() + 1, launch->end());
        if (shell.StartProgramWithArguments(launch->front(), arguments)) return;
    }
#endif
    // The result is not examined: the window reports no failure.
    shell.OpenTarget(address);
}
