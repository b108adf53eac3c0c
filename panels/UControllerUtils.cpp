/*
 * Gives the settings controllers control helpers that do nothing, or return empty text, when a
 * control is null or has no window yet, and number readers built on std::from_chars, which ignores
 * the locale. Both readers skip blanks and one plus sign first, since from_chars accepts neither,
 * and ignore what follows the number.
 */
#include "panels/UControllerUtils.h"

#include <charconv>
#include <cmath>
#include <cstring>

void UControllerUtils::Show(CWnd* control, bool show)
{
    if (control && control->m_hWnd)
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void UControllerUtils::Enable(CWnd* control, bool enable)
{
    if (control && control->m_hWnd)
        control->EnableWindow(enable ? TRUE : FALSE);
}

void UControllerUtils::SetText(CWnd* control, const char* text)
{
    if (control && control->m_hWnd)
        control->SetWindowText(text ? text : "");
}

CString UControllerUtils::GetText(const CWnd* control)
{
    CString text;
    if (control && control->m_hWnd)
        control->GetWindowText(text);
    return text;
}

CString UControllerUtils::GetSelectedText(const CComboBox* combo)
{
    CString text;
    if (!combo || !combo->m_hWnd)
        return text;
    const int index = combo->GetCurSel();
    if (index >= 0)
        combo->GetLBText(index, text);
    return text;
}

void UControllerUtils::SelectText(CComboBox* combo, const char* text, bool typeWhenMissing)
{
    if (!combo || !combo->m_hWnd)
        return;
    // The search starts at -1 to cover the whole list and ignores case. No match also gives -1,
    // which makes SetCurSel clear both the selection and the edit part, so the typed text has to
    // be set afterwards.
    const int index = combo->FindStringExact(-1, text ? text : "");
    combo->SetCurSel(index);
    if (index < 0 && typeWhenMissing)
        combo->SetWindowText(text ? text : "");
}

namespace {

const char* SkipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

} // namespace

// For example, " +42 kHz" gives 42, while "abc" and null give 0 and still return true. On overflow
// from_chars leaves value untouched, so the caller gets false together with 0.
bool UControllerUtils::ReadLeadingInteger(const char* text, long long& value)
{
    value = 0;
    if (!text)
        return true;
    const char* start = SkipBlanks(text);
    if (*start == '+')
        ++start;
    const auto result = std::from_chars(start, start + std::strlen(start), value);
    if (result.ec == std::errc::result_out_of_range)
        return false;
    if (result.ec != std::errc())
        value = 0;
    return true;
}

double UControllerUtils::ReadLeadingNumber(const char* text)
{
    double value = 0.0;
    if (!text)
        return value;
    const char* start = SkipBlanks(text);
    if (*start == '+')
        ++start;
    // The general format takes fixed and exponent notation, so "1e3" reads as 1000. The decimal
    // separator is a point, so "29,97" stops at the comma and gives 29.
    const auto result =
        std::from_chars(start, start + std::strlen(start), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        return start[0] == '-' ? -HUGE_VAL : HUGE_VAL; // too large either way
    if (result.ec != std::errc())
        return 0.0;
    return value;
}
