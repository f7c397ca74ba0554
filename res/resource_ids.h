// Numbers of the program's resources: dialog controls, commands, texts,
// menus, accelerators, icons and bitmaps.
#pragma once

namespace hygrovant::res {

// Main dialog controls.
inline constexpr int IDC_DRY = 100;
inline constexpr int IDC_WET = 101;
inline constexpr int IDC_PRESSURE = 102;
inline constexpr int IDC_FIRST_RESULT = 103;
inline constexpr int IDC_LAST_RESULT = 113;
inline constexpr int IDC_SPARE = 114;
inline constexpr int IDC_LABEL_OFFSET = 40;  // label id = field id - 40
inline constexpr int IDC_LINK_MAIL = 300;
inline constexpr int IDC_LINK_WEB = 301;

// Language dialog controls.
inline constexpr int IDC_GERMAN = 100;
inline constexpr int IDC_ENGLISH = 101;

// Commands.
inline constexpr int ID_EXIT = 150;
inline constexpr int ID_UNIT_CELSIUS = 200;
inline constexpr int ID_UNIT_FAHRENHEIT = 201;
inline constexpr int ID_UNIT_KELVIN = 202;
inline constexpr int ID_LANGUAGE_GERMAN = 500;
inline constexpr int ID_LANGUAGE_ENGLISH = 550;

// Texts: German base ids; the English text of id n is n + IDS_ENGLISH_OFFSET.
inline constexpr unsigned IDS_TITLE = 1000;
inline constexpr unsigned IDS_ENGLISH_OFFSET = 19000;
// Warning of plausibility rule n (psychro::PlausibilityRule) is text
// IDS_FIRST_WARNING + n.
inline constexpr unsigned IDS_FIRST_WARNING = 1100;
inline constexpr unsigned IDS_SETTINGS_SECTION = 50000;
inline constexpr unsigned IDS_SETTINGS_LANGUAGE = 50001;
inline constexpr unsigned IDS_SETTINGS_UNIT = 50002;

// Menus, accelerators, images.
inline constexpr int IDR_MENU_GERMAN = 167;
inline constexpr int IDR_MENU_ENGLISH = 168;
inline constexpr int IDR_ACCELERATOR = 173;
inline constexpr int IDI_APP = 107;
inline constexpr int IDB_FLAG_DE = 171;
inline constexpr int IDB_FLAG_GB = 172;
inline constexpr int IDB_LOGO = 174;

// Dialog template names.
inline constexpr const char* IDD_APPDLG = "AppDlg";
inline constexpr const char* IDD_LANGDLG = "LangDlg";

}  // namespace hygrovant::res
