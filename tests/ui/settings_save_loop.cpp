// Test helper: saves the settings over and over until it is killed. Each save
// stores a generation letter in "Pad" (100000 times the same letter) and the
// generation's parity in "Language", so a reader can tell a whole file from a
// torn one. Usage: settings_save_loop SETTINGS_ROOT
#include <QCoreApplication>
#include <QSettings>
#include <string>

#include "platform/profile_format.h"
#include "platform/win_app.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QCoreApplication core(argc, argv);
    SetProfileUserFolder(QString::fromLocal8Bit(argv[1]));
    CWinApp app("hygrovant");
    app.SetRegistryKey("Varlen-Soft");
    for (unsigned generation = 0;; ++generation) {
        const std::string pad(100000, static_cast<char>('a' + generation % 26));
        // Language first, so that every file holding a Pad holds it too.
        app.WriteProfileString("Settings", "Language", generation % 2 ? "1" : "0");
        app.WriteProfileString("Settings", "Pad", pad.c_str());
    }
}
