// BCMenu: the menu kit. It holds one menu bar built from a menu resource and
// hands out its handle; the dialog attaches that handle as its menu bar.
// Each item carries its command id; the text after a tab is shown as the
// shortcut column and binds no key. Check marks are set by command id. The
// program puts no bitmaps on its menu items, so the kit has none either.
#pragma once

#include <memory>

#include "platform/dialog.h"

namespace hygrovant::platform {

class BCMenu {
public:
    BCMenu();
    virtual ~BCMenu();
    BCMenu(const BCMenu&) = delete;
    BCMenu& operator=(const BCMenu&) = delete;

    // Discards the menu held so far and builds menu resource `id`. When the
    // resource does not exist the held menu stays. The discarded menu bar is
    // kept alive until the next load, because a load may run inside a signal
    // of that very menu bar.
    virtual BOOL LoadMenu(int id);
    platform::HMENU GetSafeHmenu() const { return m_menu.get(); }

private:
    std::unique_ptr<QMenuBar> m_menu;
    std::unique_ptr<QMenuBar> m_retired;
};

// A plain menu bar of menu resource `id`, or null. The caller owns it.
std::unique_ptr<QMenuBar> BuildMenuBar(int id);

// Sets or clears the check mark of the item with command id `id` anywhere in
// `menu`. Returns the previous state (0 or 1), or -1 when there is no such
// item.
int CheckMenuItem(platform::HMENU menu, int id, bool checked);
// The checked state of item `id`, or -1 when there is no such item.
int GetMenuItemCheck(platform::HMENU menu, int id);

// Command id of a menu action; 0 for none.
int MenuCommandId(const class QAction* action);

}  // namespace hygrovant::platform
