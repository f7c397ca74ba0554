#include "gui_platform_probe.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <cstring>

namespace {
std::string Env(const char* name) {
    const QByteArray value = qgetenv(name);
    return value.toStdString();
}

bool PluginInstalled(const std::string& name) {
    const QString file = QStringLiteral("libq%1.so").arg(QString::fromStdString(name));
    QStringList dirs;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH"))
        dirs << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs << path + QStringLiteral("/platforms");
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& dir : dirs)
        if (QFileInfo::exists(QDir(dir).filePath(file))) return true;
    return false;
}

// libxcb's connection calls, declared here so that no X header is needed.
using XcbConnect = void* (*)(const char*, int*);
using XcbHasError = int (*)(void*);
using XcbDisconnect = void (*)(void*);

std::string XcbErrorText(int code) {
    switch (code) {
        case 1: return "the connection was refused or broke";
        case 2: return "an X extension is missing";
        case 3: return "out of memory";
        case 4: return "a request was too long";
        case 5: return "the display name is invalid";
        case 6: return "the display name is invalid";
        case 7: return "the screen does not exist";
        default: return "error " + std::to_string(code);
    }
}

GuiProbeResult ProbeXcb() {
    const std::string display = Env("DISPLAY");
    if (display.empty()) return {false, "cannot open display: DISPLAY is not set"};
    void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return {false, "cannot load libxcb.so.1"};
    auto connect = reinterpret_cast<XcbConnect>(dlsym(library, "xcb_connect"));
    auto hasError = reinterpret_cast<XcbHasError>(dlsym(library, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<XcbDisconnect>(dlsym(library, "xcb_disconnect"));
    if (!connect || !hasError || !disconnect) return {false, "libxcb.so.1 is incomplete"};
    void* connection = connect(display.c_str(), nullptr);
    const int error = connection ? hasError(connection) : 1;
    if (connection) disconnect(connection);
    if (error != 0)
        return {false, "cannot open display \"" + display + "\": " + XcbErrorText(error)};
    return {true, {}};
}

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

GuiProbeResult ProbeOne(const std::string& candidate) {
    const std::string name = candidate.substr(0, candidate.find(':'));
    if (name.empty()) return {false, "no platform plugin named"};
    if (!PluginInstalled(name))
        return {false, "the Qt platform plugin \"" + name + "\" is not installed"};
    if (name == "xcb") return ProbeXcb();
    if (name.rfind("wayland", 0) == 0) return ProbeWayland();
    return {true, {}};
}
}  // namespace

std::vector<std::string> CandidatePlatforms() {
    std::vector<std::string> names;
    const QString requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!requested.isEmpty()) {
        for (const QString& part : requested.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            names.push_back(part.trimmed().toStdString());
        return names;
    }
    if (Env("XDG_SESSION_TYPE") == "wayland" && PluginInstalled("wayland"))
        names.push_back("wayland");
    names.push_back("xcb");
    return names;
}

GuiProbeResult ProbeGuiPlatform() {
    GuiProbeResult last{false, "no GUI platform to try"};
    for (const std::string& candidate : CandidatePlatforms()) {
        GuiProbeResult result = ProbeOne(candidate);
        if (result.ok) return result;
        last = result;
    }
    return last;
}
