#include "platform/shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace hygrovant::platform {

namespace {

// The desktop's shell. Texts are UTF-8; program paths are handed to the
// operating system in the local 8-bit encoding Qt uses for file names.
class QtDesktopShell final : public Shell {
public:
    bool OpenTarget(const std::string& target) override {
        const QUrl url(QString::fromStdString(target), QUrl::StrictMode);
        if (target.empty() || !url.isValid() || url.scheme().isEmpty()) return false;
        return QDesktopServices::openUrl(url);
    }

    bool StartProgram(const std::string& program, const std::string& parameters) override {
        // The shell fails a request without a file operand; QProcess would
        // print a warning instead, which the window must not do.
        if (program.empty()) return false;
        const QStringList arguments = QProcess::splitCommand(QString::fromStdString(parameters));
        return QProcess::startDetached(QString::fromStdString(program), arguments);
    }

    bool StartProgramWithArguments(const std::string& program,
                                   const std::vector<std::string>& arguments) override {
        if (program.empty()) return false;
        QStringList list;
        list.reserve(static_cast<qsizetype>(arguments.size()));
        for (const std::string& argument : arguments) list.append(QString::fromStdString(argument));
        return QProcess::startDetached(QString::fromStdString(program), list);
    }
};

Shell* g_pShellOverride = nullptr;

}  // namespace

Shell& DesktopShell() {
    static QtDesktopShell shell;
    return shell;
}

Shell& CurrentShell() {
    return g_pShellOverride != nullptr ? *g_pShellOverride : DesktopShell();
}

Shell* SetShellForTesting(Shell* shell) {
    Shell* previous = g_pShellOverride;
    g_pShellOverride = shell;
    return previous;
}

}  // namespace hygrovant::platform
