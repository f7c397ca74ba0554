// Dialog templates, string tables, menus and the accelerator table of the
// program. Positions and sizes are dialog units; the control order of a
// template is its creation and tab order. Texts are UTF-8.
#include "res/hygrovant_resources.h"

#include <array>

#include "res/contact_links.h"

namespace hygrovant::res {

namespace {
using platform::ControlKind;
using platform::ControlTemplate;
using platform::kStyleDisabled;
using platform::kStyleGroup;
using platform::kStyleNone;
using platform::kStyleTabStop;

constexpr unsigned kEdit = kStyleTabStop;
constexpr unsigned kLabel = kStyleGroup;

constexpr ControlTemplate kAppDlgControls[] = {
    {ControlKind::Edit, 100, "", 0, 7, 18, 105, 13, kEdit},
    {ControlKind::Edit, 101, "", 0, 116, 18, 105, 13, kEdit},
    {ControlKind::Text, 60, "T", 0, 7, 10, 103, 8, kLabel},
    {ControlKind::Text, 61, "T'", 0, 116, 10, 105, 8, kLabel},
    {ControlKind::Edit, 102, "", 0, 224, 18, 105, 13, kEdit},
    {ControlKind::Text, 62, "Luftdruck hPa", 0, 224, 10, 105, 8, kLabel},
    {ControlKind::Edit, 103, "", 0, 7, 50, 105, 13, kEdit},
    {ControlKind::Edit, 104, "", 0, 116, 50, 105, 13, kEdit},
    {ControlKind::Text, 63, "", 0, 7, 42, 105, 8, kLabel},
    {ControlKind::Text, 64, "", 0, 116, 42, 105, 8, kLabel},
    {ControlKind::Edit, 105, "", 0, 224, 50, 105, 13, kEdit},
    {ControlKind::Text, 65, "", 0, 224, 42, 105, 8, kLabel},
    {ControlKind::Edit, 106, "", 0, 7, 74, 105, 13, kEdit},
    {ControlKind::Edit, 107, "", 0, 116, 74, 105, 13, kEdit},
    {ControlKind::Text, 66, "", 0, 7, 66, 105, 8, kLabel},
    {ControlKind::Text, 68, "", 0, 224, 66, 105, 8, kLabel},
    {ControlKind::Edit, 108, "", 0, 224, 74, 105, 13, kEdit},
    {ControlKind::Text, 67, "", 0, 116, 66, 105, 8, kLabel},
    {ControlKind::Edit, 109, "", 0, 7, 98, 105, 13, kEdit},
    {ControlKind::Edit, 110, "", 0, 116, 98, 105, 13, kEdit},
    {ControlKind::Text, 69, "", 0, 7, 90, 105, 8, kLabel},
    {ControlKind::Text, 70, "", 0, 116, 90, 105, 8, kLabel},
    {ControlKind::Edit, 111, "", 0, 224, 98, 105, 13, kEdit},
    {ControlKind::Text, 71, "", 0, 224, 90, 105, 8, kLabel},
    {ControlKind::Edit, 112, "", 0, 7, 121, 105, 13, kEdit},
    {ControlKind::Edit, 113, "", 0, 116, 121, 105, 13, kEdit},
    {ControlKind::Text, 72, "", 0, 7, 113, 105, 8, kLabel},
    {ControlKind::Text, 73, "", 0, 116, 113, 105, 8, kLabel},
    {ControlKind::Edit, 114, "", 0, 224, 121, 105, 13, kEdit | kStyleDisabled},
    {ControlKind::Text, 74, "", 0, 224, 113, 105, 8, kLabel},
    {ControlKind::BlackRect, -1, "", 0, 7, 38, 321, 1, kStyleNone},
    // The link texts are views of string literals, so their data ends in a zero.
    {ControlKind::Text, 300, kMailLinkText.data(), 0, 53, 147, 94, 8, kLabel},
    {ControlKind::Text, 301, kWebLinkText.data(), 0, 53, 156, 94, 8, kLabel},
    {ControlKind::Text, -1, "E-Mail", 0, 7, 147, 43, 8, kLabel},
    {ControlKind::Text, -1, "Web", 0, 7, 156, 43, 8, kLabel},
    {ControlKind::BlackRect, -1, "", 0, 7, 140, 321, 1, kStyleNone},
    {ControlKind::Bitmap, -1, "", IDB_LOGO, 241, 146, 85, 17, kStyleNone},
};

constexpr ControlTemplate kLangDlgControls[] = {
    {ControlKind::RadioButton, 100, "Deutsch / German", 0, 32, 43, 93, 10, kStyleNone},
    {ControlKind::RadioButton, 101, "Englisch / English", 0, 32, 56, 93, 10, kStyleNone},
    {ControlKind::DefPushButton, 1, "OK", 0, 172, 42, 50, 14, kStyleTabStop},
    {ControlKind::PushButton, 2, "Abbrechen", 0, 172, 58, 50, 14, kStyleTabStop},
    {ControlKind::Icon, -1, "", IDI_APP, 201, 7, 21, 20, kStyleNone},
    {ControlKind::Text, -1, "Please select the language.", 0, 11, 19, 115, 8, kLabel},
    {ControlKind::Text, -1, "Bitte wählen Sie die Sprache aus.", 0, 11, 10, 115, 8, kLabel},
    {ControlKind::Bitmap, -1, "", IDB_FLAG_DE, 14, 44, 11, 7, kStyleNone},
    {ControlKind::Bitmap, -1, "", IDB_FLAG_GB, 14, 57, 11, 7, kStyleNone},
};

constexpr platform::DialogTemplate kDialogs[] = {
    {"APPDLG", "Hygrovant", 337, 171, IDR_MENU_GERMAN, kAppDlgControls,
     platform::kDialogMinimizeBox},
    {"LANGDLG", "Sprache / Language", 229, 79, 0, kLangDlgControls, platform::kDialogStyleNone},
};

constexpr platform::StringResource kStrings[] = {
    {1000, "Hygrovant"},
    {1001, "T [°C]"},
    {1002, "T [°F]"},
    {1003, "T [Kelvin]"},
    {1004, "T' [°C]"},
    {1005, "T' [°F]"},
    {1006, "T' [Kelvin]"},
    {1007, "Luftdruck [hPa]"},
    {1008, "Ohm [T] Pt-100"},
    {1009, "Ohm [T'] Pt-100"},
    {1010, "Partialdruck Wasserdampf [hPa]"},
    {1011, "Sättigungsdampfdruck (T) [hPa]"},
    {1012, "Sättigungsdampfdruck (T') [hPa]"},
    {1013, "Luftdichte trocken [kg/m³]"},
    {1014, "Relative Feuchte [%]"},
    {1015, "Sättigungsfeuchte [g/m³]"},
    {1016, "Absolute Feuchte [g/m³]"},
    {1017, "Wassergehalt [g/kg]"},
    {1018, "Taupunkt [°C]"},
    {1019, "Taupunkt [°F]"},
    {1020, "Taupunkt [Kelvin]"},
    // Warnings of the plausibility rules, in the rules' order.
    {1100, "Keine vollständige Zahl: gelesen wird nur die Zahl am Anfang, sonst 0"},
    {1101, "Temperatur unter dem absoluten Nullpunkt: kein möglicher Messwert"},
    {1102, "Luftdruck nicht über null: kein möglicher Messwert"},
    {1103, "Feuchttemperatur über Trockentemperatur: kein möglicher Messwert"},
    {1104, "Partialdruck nicht über null: T und T' liegen zu weit auseinander"},
    {1105, "Partialdruck gleich oder über dem Luftdruck: kein möglicher Messwert"},
    {1106, "Relative Feuchte über 100 %: keine mögliche Luft"},
    {1107, "Kein endlicher Wert: die Formel hat für diese Eingaben kein Ergebnis"},
    {1108, "Luftdruck außerhalb 300 bis 1100 hPa: ein Wert in einer anderen Einheit?"},
    {20000, "Hygrovant"},
    {20001, "T [°C]"},
    {20002, "T [°F]"},
    {20003, "T [Kelvin]"},
    {20004, "T' [°C]"},
    {20005, "T' [°F]"},
    {20006, "T' [Kelvin]"},
    {20007, "Air-pressure [hPa]"},
    {20008, "Ohm [T] Pt-100"},
    {20009, "Ohm [T'] Pt-100"},
    {20010, "Partial pressure water vapour [hPa]"},
    {20011, "Saturation vapour pressure (T) [hPa]"},
    {20012, "Saturation vapour pressure (T') [hPa]"},
    {20013, "Air density waterless [kg/m³]"},
    {20014, "Relative humidity [%]"},
    {20015, "Saturation humidity [g/m³]"},
    {20016, "Absolute humidity [g/m³]"},
    {20017, "Water content [g/kg]"},
    {20018, "Dew point [°C]"},
    {20019, "Dew point [°F]"},
    {20020, "Dew point [Kelvin]"},
    {20100, "Not a complete number: only the number at its start is read, else 0"},
    {20101, "Temperature below absolute zero: not a possible reading"},
    {20102, "Air pressure not above zero: not a possible reading"},
    {20103, "Wet bulb above dry bulb: not a possible reading"},
    {20104, "Vapour pressure not above zero: T and T' are too far apart"},
    {20105, "Vapour pressure at or above the air pressure: not a possible reading"},
    {20106, "Relative humidity above 100 %: not possible air"},
    {20107, "Not a finite value: the formula has no result for these inputs"},
    {20108, "Air pressure outside 300 to 1100 hPa: a reading in another unit?"},
    {50000, "Settings"},
    {50001, "Language"},
    {50002, "Unit"},
};

constexpr platform::MenuItemTemplate kFileGerman[] = {{"&Beenden\tAlt+F4", ID_EXIT}};
constexpr platform::MenuItemTemplate kUnitGerman[] = {{"&Celsius", ID_UNIT_CELSIUS},
                                                      {"&Fahrenheit", ID_UNIT_FAHRENHEIT},
                                                      {"&Kelvin", ID_UNIT_KELVIN}};
constexpr platform::MenuItemTemplate kLanguageGerman[] = {{"&Deutsch", ID_LANGUAGE_GERMAN},
                                                          {"&Englisch", ID_LANGUAGE_ENGLISH}};
constexpr platform::PopupTemplate kMenuGerman[] = {
    {"&Datei", kFileGerman}, {"&Einheit", kUnitGerman}, {"&Sprache", kLanguageGerman}};

constexpr platform::MenuItemTemplate kFileEnglish[] = {{"&Exit\tAlt+F4", ID_EXIT}};
constexpr platform::MenuItemTemplate kUnitEnglish[] = {{"&Celsius", ID_UNIT_CELSIUS},
                                                       {"&Fahrenheit", ID_UNIT_FAHRENHEIT},
                                                       {"&Kelvin", ID_UNIT_KELVIN}};
constexpr platform::MenuItemTemplate kLanguageEnglish[] = {{"&German", ID_LANGUAGE_GERMAN},
                                                           {"&English", ID_LANGUAGE_ENGLISH}};
constexpr platform::PopupTemplate kMenuEnglish[] = {
    {"&File", kFileEnglish}, {"&Unit", kUnitEnglish}, {"&Language", kLanguageEnglish}};

constexpr platform::MenuTemplate kMenus[] = {
    {IDR_MENU_GERMAN, kMenuGerman},
    {IDR_MENU_ENGLISH, kMenuEnglish},
};

// Alt+F4 delivers Exit, so the shortcut does what the menu item says.
constexpr platform::AcceleratorEntry kAccelerators[] = {
    {Qt::Key_F4, Qt::AltModifier, ID_EXIT},
};
constexpr platform::AcceleratorTable kAcceleratorTables[] = {{IDR_ACCELERATOR, kAccelerators}};

// Every size of the installed icon theme, so that the window manager, the
// task bar and the window switcher each get a drawn image of their size
// instead of a scaled one.
constexpr const char* kIconFiles[] = {":/icons/hygrovant-16.png",  ":/icons/hygrovant-32.png",
                                      ":/icons/hygrovant-48.png",  ":/icons/hygrovant-64.png",
                                      ":/icons/hygrovant-128.png", ":/icons/hygrovant-256.png"};
constexpr const char* kFlagGermanFiles[] = {":/bitmaps/flag_de.png"};
constexpr const char* kFlagBritishFiles[] = {":/bitmaps/flag_gb.png"};
constexpr const char* kLogoFiles[] = {":/bitmaps/logo.png"};
// The logo in lighter shades, for a dark window background.
constexpr const char* kLogoDarkFiles[] = {":/bitmaps/logo_dark.png"};
constexpr platform::ImageResource kImages[] = {
    {IDI_APP, platform::ImageKind::Icon, kIconFiles, {}},
    {IDB_FLAG_DE, platform::ImageKind::Bitmap, kFlagGermanFiles, {}},
    {IDB_FLAG_GB, platform::ImageKind::Bitmap, kFlagBritishFiles, {}},
    {IDB_LOGO, platform::ImageKind::Bitmap, kLogoFiles, kLogoDarkFiles},
};

const platform::ModuleResources kModule = {kDialogs, kStrings, kMenus, kAcceleratorTables, kImages};
}  // namespace

}  // namespace hygrovant::res

// Q_INIT_RESOURCE declares the resource initialiser where it stands, and
// the one the resource compiler generates is global.
static void InitImages() {
    Q_INIT_RESOURCE(hygrovant);
}

namespace hygrovant::res {

const platform::ModuleResources& HygrovantResources() {
    static const bool imagesReady = (InitImages(), true);
    (void)imagesReady;
    return kModule;
}

}  // namespace hygrovant::res
