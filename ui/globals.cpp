#include "ui/globals.h"

int g_language = 0;
int g_unit = 0;
CAppDlg* g_pMainDlg = nullptr;
