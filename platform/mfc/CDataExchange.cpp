// Dialog data exchange.
#include "platform/mfc/CDataExchange.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"
#include "platform/user/Controls.h"

const char* const kAfxPromptInteger = "Please enter an integer.";
const char* const kAfxPromptUnsigned = "Please enter a positive integer.";
const char* const kAfxPromptNumber = "Please enter a number.";

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND control = m_pDlgWnd != nullptr ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    if (control == nullptr) {
        // A missing control fails the exchange without a message, unlike a value that does not
        // parse.
        m_bFailed = TRUE;
        return nullptr;
    }
    // Remembered so that Fail, which takes no control argument, knows where to put the focus.
    m_hWndLastControl = control;
    return control;
}

void CDataExchange::Fail(const char* prompt)
{
    // Only the first failure is reported. The flag is set before the box opens, so a nested Fail
    // on the same exchange returns here too.
    if (m_bFailed)
        return;
    m_bFailed = TRUE;
    if (prompt != nullptr)
        AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    // The message box runs a message loop, during which the control may have been destroyed, hence
    // the IsWindow test. Selecting the whole text afterwards lets the user type over the bad
    // value.
    if (m_hWndLastControl != nullptr && ::IsWindow(m_hWndLastControl)) {
        ::SetFocus(m_hWndLastControl);
        ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    }
}

namespace {

std::string ControlText(HWND control)
{
    const int length = ::GetWindowTextLengthA(control);
    // One character more than the length, for the terminator that GetWindowTextA writes. The
    // reported length may exceed the real one, so the string is cut to the count actually copied:
    // "abc" takes a buffer of 4 and ends with size 3.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = ::GetWindowTextA(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

// The text without the blanks around it, as the number parsers take it.
std::string_view Trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    // The result is a view into text and must not outlive it. Callers pass a temporary string,
    // which lasts until the end of the full expression and so through the parse. For "  42 " first
    // is 2 and last is 3, giving the two characters "42".
    return std::string_view(text).substr(first, last - first + 1);
}

template <typename T>
bool ParseWhole(std::string_view text, T& out)
{
    // std::from_chars does not accept a leading plus sign, so one is removed here; a lone "+" then
    // counts as empty and fails.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must use up the whole text: "12x" stops at the x and is refused, and 2147483648 is
    // out of range for an int. As out is written only after this test, a refused text leaves the
    // caller's value as it was.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

bool ParseReal(std::string_view text, double& out)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars also reads "inf" and "nan", which the finite test turns away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// Shortest text that reads back as the same value: at most the digits the type holds.
template <typename T>
std::string FormatReal(T value, int digits)
{
    char buffer[64];
    // In the general format digits counts significant digits and trailing zeros are dropped, so a
    // float 0.1 with 6 digits is written as "0.1". The result is not null-terminated, so the
    // string is built from the end pointer.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, digits);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// The control an exchange works on; null when the exchange failed already or there is none.
HWND ControlToExchange(CDataExchange* pDX, int nIDC)
{
    return pDX->m_bFailed ? nullptr : pDX->PrepareCtrl(nIDC);
}

// A whole number in an edit control, both ways; prompt names what a bad text should be.
template <typename Whole>
void ExchangeWhole(CDataExchange* pDX, int nIDC, Whole& value, const char* prompt)
{
    HWND control = ControlToExchange(pDX, nIDC);
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        // The type of value picks the parser: for an unsigned member a minus sign is itself a
        // parse error, which leads to the prompt for a positive number.
        if (!ParseWhole(Trimmed(ControlText(control)), value))
            pDX->Fail(prompt);
    } else {
        ::SetWindowTextA(control, std::to_string(value).c_str());
    }
}

} // namespace

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // A wrapper that already has a window is left alone, so repeated exchanges on the same dialog
    // subclass the control only once. The direction is not looked at.
    if (pDX->m_bFailed || rControl.m_hWnd != nullptr)
        return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (control == nullptr || !rControl.SubclassWindow(control))
        pDX->m_bFailed = TRUE;
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = ControlToExchange(pDX, nIDC);
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
        value = ControlText(control).c_str();
    else
        ::SetWindowTextA(control, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeWhole(pDX, nIDC, value, kAfxPromptInteger);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeWhole(pDX, nIDC, value, kAfxPromptUnsigned);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND control = ControlToExchange(pDX, nIDC);
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        if (!ParseReal(Trimmed(ControlText(control)), value))
            pDX->Fail(kAfxPromptNumber);
    } else {
        ::SetWindowTextA(control, FormatReal(value, std::numeric_limits<double>::digits10).c_str());
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    HWND control = ControlToExchange(pDX, nIDC);
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        // Parsed as a double first, then checked against the float range: "1e39" is a finite
        // double but exceeds the largest float, about 3.4e38, and is refused before the cast.
        double parsed = 0.0;
        if (!ParseReal(Trimmed(ControlText(control)), parsed) ||
            std::fabs(parsed) > std::numeric_limits<float>::max())
            pDX->Fail(kAfxPromptNumber);
        else
            value = static_cast<float>(parsed);
    } else {
        ::SetWindowTextA(control, FormatReal(value, std::numeric_limits<float>::digits10).c_str());
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND control = ControlToExchange(pDX, nIDC);
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bFailed)
        return;
    HWND first = pDX->PrepareCtrl(nIDC);
    if (first == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    // Walks the siblings in z-order, which is the tab order of a dialog template. The group ends
    // before the next control with WS_GROUP; the first button is exempt, as it normally carries
    // that style itself.
    for (HWND button = first; button != nullptr; button = ::GetWindow(button, GW_HWNDNEXT)) {
        if (button != first && (::GetWindowLongPtrA(button, GWL_STYLE) & WS_GROUP) != 0)
            break;
        char name[16] = {0};
        ::GetClassNameA(button, name, sizeof(name));
        const DWORD type = static_cast<DWORD>(::GetWindowLongPtrA(button, GWL_STYLE)) & BS_TYPEMASK;
        // Other controls inside the group are passed over without using up an index: for radio,
        // label, radio the second radio button has index 1.
        if (std::string_view(name) != WC_BUTTONA ||
            (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessageA(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND control = ControlToExchange(pDX, nIDC);
    if (control == nullptr)
        return;
    // No selection reads as -1, and writing -1 clears the selection; DDX_LBIndex works the same
    // way.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = ControlToExchange(pDX, nIDC);
    if (control == nullptr)
        return;
    // Saving takes the text shown in the control. Loading searches the list from its start for an
    // item that begins with value, ignoring case, and sets the text directly only when none
    // matches.
    if (pDX->m_bSaveAndValidate) {
        value = ControlText(control).c_str();
    } else if (::SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
        ::SetWindowTextA(control, value); // not in the list: the edit part shows it
    }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND control = ControlToExchange(pDX, nIDC);
    if (control == nullptr)
        return;
    // These two messages are meant for single-selection list boxes.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(control, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
