/*
 * Look-ups scan the tables of one registered module in order, and the first match wins. With no
 * module registered they give null or empty results. Templates and accelerator tables are returned
 * as pointers into the module, not copies, so they depend on its lifetime.
 */
#include "platform/resource_tables.h"

#include <QString>

namespace hygrovant::platform {

namespace {
// Not owned; replacing it does not update pointers already handed out.
const ModuleResources* g_module = nullptr;

bool EqualNoCase(const char* a, const char* b) {
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// Matches number and kind together, so an icon and a bitmap may share an id.
const ImageResource* FindImage(int id, ImageKind kind) {
    if (!g_module) return nullptr;
    for (const ImageResource& image : g_module->images)
        if (image.id == id && image.kind == kind) return &image;
    return nullptr;
}
}  // namespace

void AfxSetResourceModule(const ModuleResources* module) {
    g_module = module;
}
const ModuleResources* AfxGetResourceModule() {
    return g_module;
}

const DialogTemplate* FindDialogTemplate(const char* name) {
    if (!g_module || !name) return nullptr;
    for (const DialogTemplate& dialog : g_module->dialogs)
        if (EqualNoCase(dialog.name, name)) return &dialog;
    return nullptr;
}

const MenuTemplate* FindMenuTemplate(int id) {
    if (!g_module) return nullptr;
    for (const MenuTemplate& menu : g_module->menus)
        if (menu.id == id) return &menu;
    return nullptr;
}

// The return value tells a missing entry from one whose text is empty, since out is empty in both
// cases.
bool LoadStringResource(unsigned id, std::string& out) {
    out.clear();
    if (!g_module) return false;
    for (const StringResource& entry : g_module->strings) {
        if (entry.id == id) {
            out = entry.text;
            return true;
        }
    }
    return false;
}

HACCEL LoadAccelerators(int id) {
    if (!g_module) return nullptr;
    for (const AcceleratorTable& table : g_module->accelerators)
        if (table.id == id) return &table;
    return nullptr;
}

// Adds each listed file to one icon, so Qt can choose among them by size.
HICON LoadIcon(int id) {
    QIcon icon;
    if (const ImageResource* image = FindImage(id, ImageKind::Icon))
        for (const char* file : image->files) icon.addFile(QString::fromUtf8(file));
    return icon;
}

QPixmap LoadBitmap(int id, bool darkBackground) {
    const ImageResource* image = FindImage(id, ImageKind::Bitmap);
    if (!image) return {};
    const std::span<const char* const> files =
        darkBackground && !image->darkFiles.empty() ? image->darkFiles : image->files;
    // A bitmap uses just the first path, and front() on an empty span would be undefined.
    if (files.empty()) return {};
    return QPixmap(QString::fromUtf8(files.front()));
}

}  // namespace hygrovant::platform
