// The Qt menu bar of a top-level window with a menu: built from the menu's items, refreshed
// from them after WM_INITMENUPOPUP each time a popup opens; a chosen item posts WM_COMMAND.
#include <QMenu>
#include <QMenuBar>

#include "platform/user/Menus.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowWidget.h"

namespace {

// SyncMenuBar gives the bar this object name and finds it by the same name to delete it on its
// next call.
const char* const kMenuBarName = "ktMenuBar";

// Reads at most 255 bytes of the item's text and takes them as UTF-8. Tabs become four spaces
// because Qt puts what follows a tab in a menu label into the shortcut column.
QString LabelOf(HMENU menu, int position)
{
    char text[256];
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof(text), MF_BYPOSITION);
    QString label = QString::fromUtf8(text);
    label.replace('\t', QStringLiteral("    "));
    return label;
}

void Fill(QMenu* qmenu, HWND hwnd, HMENU menu);

// Puts the items' states (text, enabled, checked) onto the Qt menu's actions again.
void Refresh(QMenu* qmenu, HMENU menu)
{
    const QList<QAction*> actions = qmenu->actions();
    const int count = GetMenuItemCount(menu);
    // Actions and items pair up by position, as Fill added one action for each item, separators
    // included. The second bound keeps the index valid when the menu has grown since; new items
    // get an action when SyncMenuBar builds the bar anew.
    for (int i = 0; i < count && i < actions.size(); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        QAction* action = actions[i];
        if ((state & MF_SEPARATOR) != 0)
            continue;
        action->setText(LabelOf(menu, i));
        action->setEnabled((state & (MF_GRAYED | MF_DISABLED)) == 0);
        action->setCheckable((state & MF_CHECKED) != 0);
        action->setChecked((state & MF_CHECKED) != 0);
    }
}

void Fill(QMenu* qmenu, HWND hwnd, HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if ((state & MF_SEPARATOR) != 0) {
            qmenu->addSeparator();
        } else if (HMENU sub = GetSubMenu(menu, i)) {
            QMenu* child = qmenu->addMenu(LabelOf(menu, i));
            Fill(child, hwnd, sub);
            // The message is sent, not posted, so the window's handler has finished changing
            // checks and enabled states before Refresh copies them and the popup appears. With
            // child as the context, deleting the menu also ends the connection.
            QObject::connect(child, &QMenu::aboutToShow, child, [hwnd, child, sub, i] {
                SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                             MAKELPARAM(i, FALSE));
                Refresh(child, sub);
            });
        } else {
            const UINT id = GetMenuItemID(menu, i);
            QAction* action = qmenu->addAction(LabelOf(menu, i));
            // Posted, so the window handles the command from its message queue and not inside this
            // signal. The zero high word marks a menu choice; TranslateAcceleratorA sends 1 there.
            QObject::connect(action, &QAction::triggered, action,
                             [hwnd, id] { PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
        }
    }
    // The loop sets labels and structure; the enabled and checked states come from here.
    Refresh(qmenu, menu);
}

} // namespace

void SyncMenuBar(const WindowRef& window)
{
    QWidget* widget = window->widget;
    if (widget == nullptr)
        return;
    // The old bar goes before the new menu is checked, so a window whose menu became null or was
    // destroyed ends up without a bar.
    delete widget->findChild<QMenuBar*>(kMenuBarName, Qt::FindDirectChildrenOnly);
    HMENU menu = window->menu;
    if (menu == nullptr || !IsMenu(menu))
        return;
    const HWND hwnd = window->hwnd;
    auto* bar = new QMenuBar(widget);
    bar->setObjectName(kMenuBarName);
    // Keeps the bar inside the widget, where the geometry set below applies, and out of a
    // desktop's global menu bar.
    bar->setNativeMenuBar(false);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            QMenu* popup = bar->addMenu(LabelOf(menu, i));
            Fill(popup, hwnd, sub);
            QObject::connect(popup, &QMenu::aboutToShow, popup, [hwnd, popup, sub, i] {
                SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                             MAKELPARAM(i, FALSE));
                Refresh(popup, sub);
            });
        } else if ((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) == 0) {
            const UINT id = GetMenuItemID(menu, i);
            QAction* action = bar->addAction(LabelOf(menu, i));
            QObject::connect(action, &QAction::triggered, action,
                             [hwnd, id] { PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
        }
    }
    bar->setGeometry(0, 0, widget->width(), MenuBarHeight(*window));
    bar->show();
}
