// Tells, before any QApplication exists, whether the GUI platform that Qt
// would pick can start: the platform plugin named by QT_QPA_PLATFORM (or the
// default one) must be installed; for xcb the display name must be valid and,
// for a local display, the X server's socket must exist; for wayland the
// compositor's socket must accept a connection. Qt itself ends the process
// when it cannot start a platform, so this check runs first; what it cannot
// see (a remote display that does not answer, a refused connection) is caught
// while the platform starts (AfxOleInit). On Windows, where the desktop is
// always there, only the plugin is looked for.
#pragma once

#include <string>
#include <vector>

namespace hygrovant::platform {

struct GuiProbeResult {
    bool ok = false;
    std::string reason;  // why not, when !ok
};

GuiProbeResult ProbeGuiPlatform();

// The platform names Qt would try, in order, for the current environment.
std::vector<std::string> CandidatePlatforms();

}  // namespace hygrovant::platform
