/*
 * Builds Qt menu bars from menu templates and finds their items again by command id. BuildMenuBar
 * stores the id of each item as a dynamic property on its QAction, MenuCommandId reads it back,
 * and the check-mark functions reach an item through FindAction. BCMenu owns the bar in use.
 */
#include "platform/bc_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace hygrovant::platform {

namespace {
constexpr const char* kCommandProperty = "commandId";

// Searches the bar's titles and one popup level, as deep as BuildMenuBar nests. Id 0 is no use
// here: titles carry no id and read as 0.
QAction* FindAction(platform::HMENU menu, int id) {
    if (!menu) return nullptr;
    for (QAction* top : menu->actions()) {
        if (MenuCommandId(top) == id) return top;
        if (QMenu* popup = top->menu()) {
            for (QAction* item : popup->actions())
                if (MenuCommandId(item) == id) return item;
        }
    }
    return nullptr;
}
}  // namespace

std::unique_ptr<QMenuBar> BuildMenuBar(int id) {
    const platform::MenuTemplate* menuTemplate = platform::FindMenuTemplate(id);
    if (!menuTemplate) return nullptr;
    auto bar = std::make_unique<QMenuBar>();
    bar->setNativeMenuBar(false);
    bar->setObjectName(QStringLiteral("menu%1").arg(id));
    for (const platform::PopupTemplate& popupTemplate : menuTemplate->popups) {
        QMenu* popup = bar->addMenu(QString::fromUtf8(popupTemplate.text));
        for (const platform::MenuItemTemplate& item : popupTemplate.items) {
            QAction* action = popup->addAction(QString::fromUtf8(item.text));
            action->setProperty(kCommandProperty, item.command);
            action->setObjectName(QStringLiteral("command%1").arg(item.command));
        }
    }
    return bar;
}

int MenuCommandId(const QAction* action) {
    if (!action) return 0;
    bool ok = false;
    const int id = action->property(kCommandProperty).toInt(&ok);
    return ok ? id : 0;
}

int CheckMenuItem(platform::HMENU menu, int id, bool checked) {
    QAction* action = FindAction(menu, id);
    if (!action) return -1;
    const int previous = action->isChecked() ? 1 : 0;
    // Items are built uncheckable, and a check mark shows only on a checkable action.
    action->setCheckable(true);
    action->setChecked(checked);
    return previous;
}

int GetMenuItemCheck(platform::HMENU menu, int id) {
    QAction* action = FindAction(menu, id);
    if (!action) return -1;
    return action->isChecked() ? 1 : 0;
}

BCMenu::BCMenu() = default;
BCMenu::~BCMenu() = default;

BOOL BCMenu::LoadMenu(int id) {
    std::unique_ptr<QMenuBar> built = BuildMenuBar(id);
    if (!built) return FALSE;
    // Frees the bar from two loads ago; a failed build has returned by now, so it changes neither
    // pointer.
    m_retired = std::move(m_menu);
    m_menu = std::move(built);
    return TRUE;
}

}  // namespace hygrovant::platform
