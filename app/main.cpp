// The program's entry: the one application object and the framework's entry
// point. The process exits with 0 once the main window has closed.
#include "app/main_app.h"

CMainApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
