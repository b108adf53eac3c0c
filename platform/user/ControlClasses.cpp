// The implemented standard controls and what they share.
#include "platform/user/ControlSupport.h"
#include "platform/user/RichEdit.h"
#include "platform/user/Styles.h"

// The IP address control (IpAddressControl.cpp).
LRESULT IpAddressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QWidget* MakeIpAddressWidget(HWND hwnd, QWidget* parent);

// The rich edit control and its widget (RichEditControl.cpp).
LRESULT RichEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QWidget* MakeRichEditWidget(HWND hwnd, QWidget* parent);

// Ties each class name to its window procedure and, where one is given, to the factory that makes
// its Qt widget; a null factory names no widget of its own here. No class asks for extra window
// bytes, since ControlStateOf keeps the state in the window's attachment. CS_DBLCLKS goes to the
// classes that are to receive double-click messages; without it a second quick click arrives as
// another plain button-down.
void RegisterControlClasses()
{
    RegisterBuiltInClass(WC_BUTTONA, &ButtonProc, nullptr, 0, CS_DBLCLKS);
    RegisterBuiltInClass(WC_STATICA, &StaticProc, nullptr, 0, CS_DBLCLKS);
    RegisterBuiltInClass(WC_EDITA, &EditProc, &MakeEditWidget, 0, CS_DBLCLKS);
    RegisterBuiltInClass(WC_COMBOBOXA, &ComboBoxProc, &MakeComboBoxWidget, 0, CS_DBLCLKS);
    RegisterBuiltInClass(WC_LISTBOXA, &ListBoxProc, nullptr, 0, CS_DBLCLKS);
    RegisterBuiltInClass(PROGRESS_CLASSA, &ProgressProc, nullptr, 0, 0);
    RegisterBuiltInClass(WC_LISTVIEWA, &ListViewProc, nullptr, 0, CS_DBLCLKS);
    RegisterBuiltInClass(WC_HEADERA, &ListViewHeaderProc, nullptr, 0, 0);
    RegisterBuiltInClass(TRACKBAR_CLASSA, &TrackbarProc, nullptr, 0, 0);
    RegisterBuiltInClass(WC_TABCONTROLA, &TabControlProc, nullptr, 0, 0);
    RegisterBuiltInClass(WC_TREEVIEWA, &TreeViewProc, nullptr, 0, CS_DBLCLKS);
    RegisterBuiltInClass(TOOLTIPS_CLASSA, &ToolTipProc, nullptr, 0, 0);
    RegisterBuiltInClass(STATUSCLASSNAMEA, &StatusBarProc, nullptr, 0, 0);
    RegisterBuiltInClass(TOOLBARCLASSNAMEA, &ToolbarProc, nullptr, 0, CS_DBLCLKS);
    RegisterBuiltInClass(REBARCLASSNAMEA, &RebarProc, nullptr, 0, 0);
    // The rich edit names all lead to one procedure and one widget factory, so a window behaves
    // the same whichever of them it was created with.
    for (const char* name : {RICHEDIT_CLASSA, RICHEDIT_CLASS20A, RICHEDIT_CLASS20W, MSFTEDIT_CLASS})
        RegisterBuiltInClass(name, &RichEditProc, &MakeRichEditWidget, 0, CS_DBLCLKS);
    RegisterBuiltInClass(WC_IPADDRESSA, &IpAddressProc, &MakeIpAddressWidget, 0, 0);
}

// The control's id goes in the low word of wParam and the code in the high word: id 100 with
// CBN_SELCHANGE (1) gives 0x00010064. The message is sent, not posted, so the parent's handler has
// finished when this returns and may have changed or destroyed the control meanwhile.
void NotifyParent(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (parent != nullptr)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                     reinterpret_cast<LPARAM>(control));
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }

// On a false return *result is left unwritten, so the caller must go on to handle the message
// itself.
bool HandleFontMessage(CControlBase* state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT* result)
{
    if (state == nullptr)
        return false;
    if (message == WM_SETFONT) {
        state->font = reinterpret_cast<HFONT>(wParam);
        // The widget may not exist yet; the handle kept in the state is then the sole record of
        // the font.
        if (WindowRef window = FindWindowObject(hwnd); window && window->widget != nullptr)
            window->widget->setFont(QtFontOf(state->font));
        // The low word of lParam is the sender's redraw flag; at zero the new font shows at the
        // next repaint.
        if (LOWORD(static_cast<uintptr_t>(lParam)) != 0)
            InvalidateRect(hwnd, nullptr, TRUE);
        *result = 0;
        return true;
    }
    if (message == WM_GETFONT) {
        *result = reinterpret_cast<LRESULT>(state->font);
        return true;
    }
    return false;
}

HGDIOBJ SelectControlFont(HDC hdc, const CControlBase* state)
{
    // WM_GETFONT still answers null for a control without a font; the default is chosen here, at
    // drawing time.
    HGDIOBJ font = state != nullptr && state->font != nullptr ? static_cast<HGDIOBJ>(state->font)
                                                              : GetStockObject(DEFAULT_GUI_FONT);
    return SelectObject(hdc, font);
}

HBRUSH ControlColors(HWND control, HDC hdc, UINT message)
{
    // The defaults go into the DC before the parent is asked, so whatever colours its handler sets
    // there win.
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    HWND parent = GetParent(control);
    HBRUSH brush =
        parent != nullptr
            ? reinterpret_cast<HBRUSH>(SendMessageA(parent, message, reinterpret_cast<WPARAM>(hdc),
                                                    reinterpret_cast<LPARAM>(control)))
            : nullptr;
    // A parent that answers null, or no parent at all, leaves the button face brush, which matches
    // the background colour set above.
    return brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE);
}
