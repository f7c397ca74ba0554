// The module's resources as the windowing layer reads them: dialog templates,
// string tables, menus, accelerator tables and images, all addressed by the
// numbers (dialog templates by case-insensitive name) that the program uses.
// The tables themselves live with the program's resources; this file only
// defines their shape and the look-ups. Texts are UTF-8.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <Qt>
#include <span>
#include <string>

#include "platform/win_types.h"

namespace hygrovant::platform {

enum class ControlKind {
    Edit,           // single-line edit field with a border
    Text,           // left-aligned static text
    RadioButton,    // automatic radio button
    PushButton,     // push button
    DefPushButton,  // default push button
    Icon,           // static showing an icon at its own size
    Bitmap,         // static showing a bitmap at its own size
    BlackRect,      // static filled with the window frame colour
};

// Style bits of a control beyond its kind.
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kStyleTabStop = 1u << 0,
    kStyleGroup = 1u << 1,
    kStyleDisabled = 1u << 2,
};

struct ControlTemplate {
    ControlKind kind;
    int id;            // -1 for controls that are never addressed
    const char* text;  // template text; empty for none
    int imageId;       // icon or bitmap resource for Icon / Bitmap, else 0
    int x, y, w, h;    // dialog units
    unsigned style;
};

// Style bits of a dialog. Every dialog has a caption, a system menu and a
// fixed size (no sizing border, no maximise box).
enum DialogStyle : unsigned {
    kDialogStyleNone = 0,
    kDialogMinimizeBox = 1u << 0,
};

struct DialogTemplate {
    const char* name;  // compared without regard to case
    const char* caption;
    int w, h;                                   // client size in dialog units
    int menuId;                                 // 0 for none
    std::span<const ControlTemplate> controls;  // creation order = tab order
    unsigned style = kDialogStyleNone;
};

struct StringResource {
    unsigned id;
    const char* text;
};

struct MenuItemTemplate {
    const char* text;  // "&Exit\tAlt+F4": the part after the tab is shortcut text only
    int command;
};

struct PopupTemplate {
    const char* text;
    std::span<const MenuItemTemplate> items;
};

struct MenuTemplate {
    int id;
    std::span<const PopupTemplate> popups;
};

struct AcceleratorEntry {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int command;
};

struct AcceleratorTable {
    int id;
    std::span<const AcceleratorEntry> entries;
};

enum class ImageKind { Icon, Bitmap };

struct ImageResource {
    int id;
    ImageKind kind;
    std::span<const char* const> files;  // Qt resource paths, one per size
    // A bitmap's variant for a dark background; empty: `files` serve both.
    std::span<const char* const> darkFiles = {};
};

struct ModuleResources {
    std::span<const DialogTemplate> dialogs;
    std::span<const StringResource> strings;
    std::span<const MenuTemplate> menus;
    std::span<const AcceleratorTable> accelerators;
    std::span<const ImageResource> images;
};

// Makes `module` the resources that every look-up below answers from; the
// module must outlive every use. nullptr leaves no resources at all.
void AfxSetResourceModule(const ModuleResources* module);
const ModuleResources* AfxGetResourceModule();

const DialogTemplate* FindDialogTemplate(const char* name);
const MenuTemplate* FindMenuTemplate(int id);

// The string-table text of `id`; false (and `out` empty) when there is none.
bool LoadStringResource(unsigned id, std::string& out);

// Accelerator table handle: null when the table does not exist. Tables are
// part of the module and are never freed.
using HACCEL = const AcceleratorTable*;
HACCEL LoadAccelerators(int id);

// Icon handle: a null icon when the resource does not exist.
using HICON = QIcon;
HICON LoadIcon(int id);
// A bitmap; on a dark background its dark variant when it has one.
QPixmap LoadBitmap(int id, bool darkBackground = false);

}  // namespace hygrovant::platform
