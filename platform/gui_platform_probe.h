// Tells, before any QApplication exists, whether the GUI platform that Qt
// would pick can start: the platform plugin named by QT_QPA_PLATFORM (or the
// default one) must be installed, and for xcb an X server connection must
// open (checked through libxcb, loaded at run time), for wayland the
// compositor's socket must accept a connection. Qt itself ends the process
// when it cannot start a platform, so this check runs first.
#pragma once

#include <string>
#include <vector>

struct GuiProbeResult {
    bool ok = false;
    std::string reason;  // why not, when !ok
};

GuiProbeResult ProbeGuiPlatform();

// The platform names Qt would try, in order, for the current environment.
std::vector<std::string> CandidatePlatforms();
