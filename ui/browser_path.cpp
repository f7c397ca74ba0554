#include "ui/browser_path.h"

#include "platform/browser_registry.h"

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
