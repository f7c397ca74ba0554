/*
 * Works out, without starting the GUI, whether a Qt platform plugin is likely to start, and gives
 * a readable reason if not. CandidatePlatforms lists the names in order of preference, and
 * ProbeGuiPlatform passes each to ProbeOne, which checks for the plugin file and then, outside
 * Windows, for the display behind it. The first success ends the search; if all fail, the reason
 * of the last one is returned.
 */
#include "platform/gui_platform_probe.h"

#if defined(_WIN32)
#include "platform/win_types.h"
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <cstring>

namespace hygrovant::platform {

namespace {
// An unset variable and an empty one both give an empty string, so callers treat them alike. The
// Windows build has no caller, hence the attribute.
[[maybe_unused]] std::string Env(const char* name) {
    const QByteArray value = qgetenv(name);
    return value.toStdString();
}

// Whether Qt would find the platform plugin `name`: in the folder named by
// QT_QPA_PLATFORM_PLUGIN_PATH, in the platforms/ folder of each QT_PLUGIN_PATH
// entry, of Qt's own plugin folder and (on Windows) of the program's folder.
bool PluginInstalled(const std::string& name) {
#if defined(_WIN32)
    const QString file = QStringLiteral("q%1.dll").arg(QString::fromStdString(name));
    const QChar listSeparator = QLatin1Char(';');
#else
    // The name "xcb" leads to the file libqxcb.so.
    const QString file = QStringLiteral("libq%1.so").arg(QString::fromStdString(name));
    const QChar listSeparator = QLatin1Char(':');
#endif
    QStringList dirs;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH"))
        dirs << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(listSeparator, Qt::SkipEmptyParts))
        dirs << path + QStringLiteral("/platforms");
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
#if defined(_WIN32)
    wchar_t module[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, module, 32768);
    // The call returns 0 on failure and the full buffer size when the path was cut, so both are
    // ruled out.
    if (length > 0 && length < 32768)
        dirs
            << QFileInfo(QString::fromWCharArray(module, static_cast<int>(length))).absolutePath() +
                   QStringLiteral("/platforms");
#endif
    for (const QString& dir : dirs)
        if (QFileInfo::exists(QDir(dir).filePath(file))) return true;
    return false;
}

#if !defined(_WIN32)
bool IsSocket(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Looks at the display name and, for a local display, at the server's socket,
// without connecting: an X server slows down a connection that follows
// closely on another one, so a trial connection would delay the real one.
GuiProbeResult ProbeXcb() {
    const std::string display = Env("DISPLAY");
    if (display.empty()) return {false, "cannot open display: DISPLAY is not set"};
    // The last colon separates host and number. For "host:10.0" the rest is "10.0" and the number
    // "10".
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos || colon + 1 >= display.size())
        return {false, "cannot open display \"" + display + "\": the display name is invalid"};
    const std::string host = display.substr(0, colon);
    const std::string rest = display.substr(colon + 1);
    // When the rest is all digits this is npos, and the substr below takes the whole of it. After
    // the digits only a dot, which starts the screen number, is accepted.
    const std::size_t digits = rest.find_first_not_of("0123456789");
    const std::string number = rest.substr(0, digits);
    if (number.empty() || (digits != std::string::npos && rest[digits] != '.'))
        return {false, "cannot open display \"" + display + "\": the display name is invalid"};
    // A display name that begins with a slash holds the path of the socket itself.
    if (!host.empty() && host.front() == '/') {
        if (!IsSocket(host))
            return {false,
                    "cannot open display \"" + display + "\": no X server listens at " + host};
        return {true, {}};
    }
    if (host.empty() || host == "unix") {
        // Display ":0" is looked for at /tmp/.X11-unix/X0.
        const std::string socketPath = "/tmp/.X11-unix/X" + number;
        if (!IsSocket(socketPath))
            return {false, "cannot open display \"" + display + "\": no X server listens at " +
                               socketPath};
    }
    // A remote display cannot be checked without connecting; a failure to
    // connect is still caught while the platform starts.
    return {true, {}};
}

// Unlike the X probe this one does connect, and closes the socket at once. An absolute
// WAYLAND_DISPLAY is used as the path; any other name is taken relative to XDG_RUNTIME_DIR.
GuiProbeResult ProbeWayland() {
    std::string name = Env("WAYLAND_DISPLAY");
    if (name.empty()) name = "wayland-0";
    std::string path = name;
    if (name.front() != '/') {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty()) return {false, "cannot open display: XDG_RUNTIME_DIR is not set"};
        path = runtime + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison leaves room for the terminating zero that the copy below includes: a 108-byte
    // field takes at most 107 characters.
    if (path.size() >= sizeof(address.sun_path))
        return {false, "cannot open display: the Wayland socket path is too long"};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {false, "cannot open display: no socket"};
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    ::close(fd);
    if (rc != 0) return {false, "cannot open Wayland display \"" + path + "\""};
    return {true, {}};
}

#endif

// Options after a colon are cut off, so "xcb:option" is probed as "xcb". For platforms other than
// X and Wayland, an installed plugin is enough.
GuiProbeResult ProbeOne(const std::string& candidate) {
    const std::string name = candidate.substr(0, candidate.find(':'));
    if (name.empty()) return {false, "no platform plugin named"};
    if (!PluginInstalled(name))
        return {false, "the Qt platform plugin \"" + name + "\" is not installed"};
#if !defined(_WIN32)
    if (name == "xcb") return ProbeXcb();
    // Compares the beginning only, so variants such as "wayland-egl" are probed the same way.
    if (name.rfind("wayland", 0) == 0) return ProbeWayland();
#endif
    return {true, {}};
}
}  // namespace

// If QT_QPA_PLATFORM is set, its list is final and no default is added. Otherwise Wayland comes
// first in a Wayland session with the plugin installed, and xcb follows as the fallback.
std::vector<std::string> CandidatePlatforms() {
    std::vector<std::string> names;
    const QString requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!requested.isEmpty()) {
        for (const QString& part : requested.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            names.push_back(part.trimmed().toStdString());
        return names;
    }
#if defined(_WIN32)
    names.push_back("windows");
#else
    if (Env("XDG_SESSION_TYPE") == "wayland" && PluginInstalled("wayland"))
        names.push_back("wayland");
    names.push_back("xcb");
#endif
    return names;
}

GuiProbeResult ProbeGuiPlatform() {
    // Returned unchanged when there are no candidates, as with a QT_QPA_PLATFORM that holds just a
    // semicolon.
    GuiProbeResult last{false, "no GUI platform to try"};
    for (const std::string& candidate : CandidatePlatforms()) {
        GuiProbeResult result = ProbeOne(candidate);
        if (result.ok) return result;
        last = result;
    }
    return last;
}

}  // namespace hygrovant::platform
