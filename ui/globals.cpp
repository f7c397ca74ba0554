/*
 * Defines the shared state, starting with German, Celsius and no dialog.
 */
#include "ui/globals.h"

namespace hygrovant::ui {

int g_language = 0;
int g_unit = 0;
CAppDlg* g_pMainDlg = nullptr;

}  // namespace hygrovant::ui
