// Message boxes: answered by the modal hook, else a Qt message box on the user-interface
// thread, else (headless) the default button.
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <vector>

#include "platform/user/DialogFunctions.h"
#include "platform/user/ModalHook.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"

namespace {

// The order here is both the order of the buttons on the box and the index space for the default
// button. The list holds at least one id for whatever type, which MessageBoxA relies on when it
// computes size() - 1.
std::vector<int> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

// An ampersand marks the next letter as the keyboard shortcut in a Qt button label.
const char* LabelOf(int id)
{
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "&Abort";
    case IDRETRY:
        return "&Retry";
    case IDIGNORE:
        return "&Ignore";
    case IDYES:
        return "&Yes";
    case IDNO:
        return "&No";
    default:
        return "?";
    }
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const std::vector<int> buttons = ButtonsOf(type);
    // Bits 8 and 9 hold the zero-based default button, clamped to the last one present. MB_YESNO
    // with MB_DEFBUTTON2 is 0x104: the shift gives 1, so No. MB_OKCANCEL with MB_DEFBUTTON3 is
    // 0x201: 2 is cut to 1, so Cancel.
    const size_t defaultIndex = std::min<size_t>((type >> 8) & 0x3, buttons.size() - 1);
    CModalRequest request;
    request.kind = EModalKind::MessageBox;
    request.owner = owner;
    request.text = text != nullptr ? text : "";
    request.caption = caption != nullptr ? caption : "Error";
    request.type = type;
    // Seeded with the default, so a hook that answers without writing a value yields the default
    // button.
    INT_PTR answer = buttons[defaultIndex];
    if (AnswerModal(request, &answer))
        return static_cast<int>(answer);
    if (!OnWidgetThread()) {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        return buttons[defaultIndex];
    }
    WindowRef ownerWindow =
        FindWindowObject(owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr);
    QMessageBox box(ownerWindow ? ownerWindow->widget : nullptr);
    box.setWindowTitle(QString::fromUtf8(request.caption.c_str()));
    box.setText(QString::fromUtf8(request.text.c_str()));
    // The icon is one value in a masked field, not separate flags: MB_ICONEXCLAMATION (0x30)
    // contains the bits of MB_ICONHAND (0x10) and MB_ICONQUESTION (0x20), so bit tests would
    // confuse them.
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // Runs parallel to buttons: index i in both is the same choice, which is how the clicked
    // button is turned back into its id.
    std::vector<QPushButton*> pushButtons;
    for (int id : buttons) {
        QString label = QString::fromUtf8(LabelOf(id));
        pushButtons.push_back(box.addButton(label, QMessageBox::ActionRole));
    }
    box.setDefaultButton(pushButtons[defaultIndex]);
    // Remembers the state so that an owner already disabled, say by an outer dialog, is not
    // enabled when this box closes.
    const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(GetAncestor(owner, GA_ROOT));
    if (ownerWasEnabled)
        EnableWindow(GetAncestor(owner, GA_ROOT), FALSE);
    box.exec();
    if (ownerWasEnabled)
        EnableWindow(GetAncestor(owner, GA_ROOT), TRUE);
    for (size_t i = 0; i < pushButtons.size(); ++i)
        if (box.clickedButton() == pushButtons[i])
            return buttons[i];
    // Closed without a button: Cancel where there is one, else the only button.
    for (int id : buttons)
        if (id == IDCANCEL)
            return IDCANCEL;
    return buttons.size() == 1 ? buttons[0] : IDNO;
}

BOOL MessageBeep(UINT) { return TRUE; }
