// The process-wide state of the program: the current interface language and
// temperature unit (plain integers, so that any stored value passes through
// unchanged) and the running main dialog, the accelerator filter's target.
// Touched only on the user-interface thread.
#pragma once

namespace hygrovant::ui {

class CAppDlg;

enum class UiLanguage : int { German = 0, English = 1 };

extern int g_language;       // a UiLanguage value
extern int g_unit;           // a psychro::TemperatureUnit value
extern CAppDlg* g_pMainDlg;  // null unless the main dialog is running

}  // namespace hygrovant::ui
