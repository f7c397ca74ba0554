// Test helper: saves the settings one write after another, each on the test's
// word, until it is killed or the test hangs up. Writes alternate: write 2g
// stores the generation's parity in "Language", write 2g+1 a generation
// letter in "Pad" (100000 times the same letter), so that a reader knows
// from the file how many writes were whole and can tell a torn file.
//
// Before each write it sends one byte on REPORT_FD and waits for one byte on
// GO_FD; the end of GO_FD ends it. So the test chooses where it is killed:
// while it waits (between two writes), or at a point of a write the test
// sees in the file system.
// Usage: settings_save_loop SETTINGS_ROOT REPORT_FD GO_FD
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QSettings>
#include <cstdlib>
#include <string>

#include "platform/profile_format.h"
#include "platform/win_app.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const int report = std::atoi(argv[2]);
    const int go = std::atoi(argv[3]);
    QCoreApplication core(argc, argv);
    hygrovant::platform::SetProfileUserFolder(QString::fromLocal8Bit(argv[1]));
    hygrovant::platform::CWinApp app("hygrovant");
    app.SetRegistryKey("Varlen-Soft");
    for (unsigned write = 0;; ++write) {
        char byte = 'w';
        if (::write(report, &byte, 1) != 1) return 3;
        if (::read(go, &byte, 1) != 1) return 0;
        const unsigned generation = write / 2;
        if (write % 2 == 0) {
            app.WriteProfileString("Settings", "Language", generation % 2 ? "1" : "0");
        } else {
            const std::string pad(100000, static_cast<char>('a' + generation % 26));
            app.WriteProfileString("Settings", "Pad", pad.c_str());
        }
    }
}
