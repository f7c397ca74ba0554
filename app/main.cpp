// The program's entry: the one application object and the framework's entry
// point. --help and --version are answered on standard output before the GUI
// platform starts, so they need no display; every other argument is ignored.
// The process exits with 0 once the main window has closed.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <string_view>

#include "app/main_app.h"

#ifndef HYGROVANT_VERSION
#error "The build passes the program's version as HYGROVANT_VERSION."
#endif

namespace hygrovant::app {

CMainApp theApp;

namespace {
constexpr char kUsage[] =
    "Usage: hygrovant [--help | --version]\n"
    "Opens the Hygrovant psychrometer calculator window: type the dry-bulb and\n"
    "wet-bulb temperatures and the air pressure, and it shows the state of the air.\n"
    "The window needs a graphical desktop session (DISPLAY or WAYLAND_DISPLAY).\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "hygrovant-calc gives the same results on the command line.\n";
}  // namespace

}  // namespace hygrovant::app

int main(int argc, char** argv) {
#ifdef _WIN32
    // The texts go out as they are, line ends included, as hygrovant-calc's.
    ::_setmode(::_fileno(stdout), _O_BINARY);
#endif
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(hygrovant::app::kUsage, stdout);
            return 0;
        }
        if (argument == "--version" || argument == "-V") {
            std::fputs("hygrovant " HYGROVANT_VERSION "\n", stdout);
            return 0;
        }
    }
    return hygrovant::platform::AfxWinMain(argc, argv);
}
