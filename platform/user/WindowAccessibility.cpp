// Windows as assistive technology sees them (see WindowAccessibility.h): the role comes from
// the window's class and style, the name from its text (without "&") or, for a control without
// text of its own, from the label just before it, and the state from its style, focus and check.
#include "platform/user/WindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <strings.h>
#include <string>

#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowWidget.h"

namespace {

std::string ClassOf(HWND hwnd)
{
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    return name;
}

DWORD StyleBits(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }

std::string TextOf(HWND hwnd)
{
    const int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(std::max(0, length)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), length + 1)));
    return text;
}

// The text as read aloud: "&" marks go, "&&" is one "&".
QString Spoken(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

bool Is(const std::string& className, const char* name)
{
    return strcasecmp(className.c_str(), name) == 0;
}

QAccessible::Role RoleOf(HWND hwnd)
{
    const std::string c = ClassOf(hwnd);
    const DWORD style = StyleBits(hwnd);
    if (Is(c, WC_BUTTONA)) {
        switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return QAccessible::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return QAccessible::RadioButton;
        case BS_GROUPBOX:
            return QAccessible::Grouping;
        default:
            return QAccessible::Button;
        }
    }
    if (Is(c, WC_STATICA))
        return QAccessible::StaticText;
    if (Is(c, WC_EDITA))
        return QAccessible::EditableText;
    if (Is(c, WC_COMBOBOXA))
        return QAccessible::ComboBox;
    if (Is(c, WC_LISTBOXA) || Is(c, WC_LISTVIEWA))
        return QAccessible::List;
    if (Is(c, WC_TREEVIEWA))
        return QAccessible::Tree;
    if (Is(c, WC_HEADERA))
        return QAccessible::ColumnHeader;
    if (Is(c, PROGRESS_CLASSA))
        return QAccessible::ProgressBar;
    if (Is(c, TRACKBAR_CLASSA))
        return QAccessible::Slider;
    if (Is(c, WC_TABCONTROLA))
        return QAccessible::PageTabList;
    if (Is(c, TOOLBARCLASSNAMEA))
        return QAccessible::ToolBar;
    if (Is(c, STATUSCLASSNAMEA))
        return QAccessible::StatusBar;
    if (Is(c, kDialogClassName))
        return QAccessible::Dialog;
    return GetParent(hwnd) == nullptr ? QAccessible::Window : QAccessible::Client;
}

// Controls whose text is their content, not their name: they are named by their label.
bool NamedByLabel(HWND hwnd)
{
    const std::string c = ClassOf(hwnd);
    return Is(c, WC_EDITA) || Is(c, WC_COMBOBOXA) || Is(c, WC_LISTBOXA) || Is(c, WC_LISTVIEWA) ||
           Is(c, PROGRESS_CLASSA) || Is(c, TRACKBAR_CLASSA) || Is(c, WC_TABCONTROLA);
}

// The label of a control: the static text just before it among its siblings, if any.
QString LabelOf(HWND hwnd)
{
    HWND previous = GetWindow(hwnd, GW_HWNDPREV);
    if (previous == nullptr || !Is(ClassOf(previous), WC_STATICA))
        return QString();
    return Spoken(TextOf(previous));
}

QString NameOf(HWND hwnd)
{
    if (NamedByLabel(hwnd))
        return LabelOf(hwnd);
    return Spoken(TextOf(hwnd));
}

// A widget that paints a window itself, as assistive technology sees the window.
class CWindowAccessible : public QAccessibleWidget {
public:
    CWindowAccessible(QWidget* widget, HWND hwnd)
        : QAccessibleWidget(widget, RoleOf(hwnd)), mHwnd(hwnd)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && IsWindow(mHwnd))
            return NameOf(mHwnd);
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (!IsWindow(mHwnd))
            return s;
        const DWORD style = StyleBits(mHwnd);
        s.disabled = (style & WS_DISABLED) != 0;
        s.invisible = (style & WS_VISIBLE) == 0;
        s.focusable = (style & WS_TABSTOP) != 0;
        s.focused = GetFocus() == mHwnd;
        const QAccessible::Role r = role();
        if (r == QAccessible::CheckBox || r == QAccessible::RadioButton) {
            s.checkable = true;
            const LRESULT check = SendMessageA(mHwnd, BM_GETCHECK, 0, 0);
            s.checked = check == BST_CHECKED;
            s.checkStateMixed = check == BST_INDETERMINATE;
        }
        if (r == QAccessible::Button && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            s.defaultButton = true;
        return s;
    }

private:
    HWND mHwnd;
};

QAccessibleInterface* WindowAccessibleFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    HWND hwnd = widget != nullptr ? WindowOfWidget(widget) : nullptr;
    if (hwnd == nullptr)
        return nullptr;
    if (dynamic_cast<CWindowWidget*>(widget) != nullptr)
        return new CWindowAccessible(widget, hwnd);
    // A Qt widget of its own (edit, combo box, rich edit) describes itself; it only needs the
    // name its label gives it.
    // Naming it announces the change, which asks for its description again: not in here twice.
    static bool naming = false;
    if (!naming && widget->accessibleName().isEmpty() && NamedByLabel(hwnd)) {
        const QString label = LabelOf(hwnd);
        if (!label.isEmpty()) {
            naming = true;
            widget->setAccessibleName(label);
            naming = false;
        }
    }
    return nullptr;
}

} // namespace

void FollowWindowAccessibility()
{
    static bool installed = false;
    if (installed || !OnWidgetThread())
        return;
    installed = true;
    QAccessible::installFactory(&WindowAccessibleFactory);
}
