// Dialog mnemonics (see DialogKeyboard.h): an event filter on the application sees each key
// press before the focused widget, so an edit field never takes Alt+letter as text.
#include "platform/user/DialogKeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <string>
#include <strings.h>

#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowWidget.h"

namespace {

// The letter that "&" marks in a control's text (lower case), or 0; "&&" is a plain "&".
char MnemonicOf(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const char c = text[i + 1];
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return 0;
}

bool Usable(HWND hwnd)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    return (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

// Acts on Alt+letter inside parent, as a dialog does: a button whose text marks the letter is
// pressed (a check box or radio button takes the focus first), a static label moves the focus to
// the control after it, any other control takes the focus. Answers whether one did.
bool PressMnemonic(HWND parent, char letter)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (!Usable(child))
            continue;
        const int length = GetWindowTextLengthA(child);
        std::string text(static_cast<size_t>(std::max(0, length)) + 1, '\0');
        text.resize(static_cast<size_t>(GetWindowTextA(child, text.data(), length + 1)));
        if (MnemonicOf(text) != letter)
            continue;
        char className[32] = {};
        GetClassNameA(child, className, sizeof(className));
        const DWORD type = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE)) & BS_TYPEMASK;
        if (strcasecmp(className, "Static") == 0 ||
            (strcasecmp(className, "Button") == 0 && type == BS_GROUPBOX)) {
            if (HWND next = GetNextDlgTabItem(parent, child, FALSE))
                SetFocus(next);
        } else if (strcasecmp(className, "Button") == 0) {
            if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) // the focus goes with it
                SetFocus(child);
            SendMessageA(child, BM_CLICK, 0, 0);
        } else {
            SetFocus(child);
        }
        return true;
    }
    return false;
}

// The letter of an Alt+letter press, lower case, or 0 for any other key.
char AltLetterOf(const QKeyEvent* event)
{
    const QString text = event->text();
    if ((event->modifiers() & Qt::AltModifier) == 0 ||
        (event->modifiers() & Qt::ControlModifier) != 0)
        return 0;
    QChar c = text.size() == 1 ? text[0] : QChar();
    if (c.isNull() && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        c = QChar('a' + (event->key() - Qt::Key_A));
    if (c.isNull() && event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9)
        c = QChar('0' + (event->key() - Qt::Key_0));
    if (c.isNull() || c.unicode() >= 0x80 || !c.isLetterOrNumber())
        return 0;
    return static_cast<char>(c.toLower().unicode());
}

class CMnemonicFilter : public QObject {
public:
    explicit CMnemonicFilter(QObject* application) : QObject(application)
    {
        application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const char letter = AltLetterOf(static_cast<QKeyEvent*>(event));
        if (letter == 0)
            return false;
        // From the focused window outwards: the nearest window with such a control wins.
        for (HWND w = GetFocus(); w != nullptr; w = GetParent(w))
            if (PressMnemonic(w, letter))
                return true;
        return false;
    }
};

} // namespace

void FollowDialogMnemonics()
{
    static QPointer<QObject> watchedApplication;
    QObject* application = QCoreApplication::instance();
    if (!OnWidgetThread() || watchedApplication == application)
        return;
    watchedApplication = application;
    new CMnemonicFilter(application); // owned by the application
}
