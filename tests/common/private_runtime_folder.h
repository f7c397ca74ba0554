// A private XDG_RUNTIME_DIR for a test program on Qt's offscreen platform: a
// fresh folder of its own (mode 0700, as Qt wants it), removed when the
// object goes, so that the tests need no session, print no warning about a
// missing runtime folder and leave nothing in the user's own. Another
// platform (xcb, wayland) may need the session's folder and keeps it. Create
// it in main() after QT_QPA_PLATFORM is settled and before the application
// object. Windows has no runtime folder. For tests and benchmarks only;
// standard C++ and POSIX, no Qt.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace hygrovant::testsupport {

class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() {
#ifndef _WIN32
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        if (!platform || std::string(platform) != "offscreen") return;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/hygrovant-runtime-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        m_path = pattern;
        ::setenv("XDG_RUNTIME_DIR", m_path.c_str(), 1);
#endif
    }
    ~PrivateRuntimeFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    std::string m_path;
};

}  // namespace hygrovant::testsupport
