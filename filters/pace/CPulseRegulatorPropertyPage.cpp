/*
 * Moves one number, the frame rate, between the regulator's settings and an edit box. ReadValues
 * fetches it into mRate and ShowValues prints it; edits come in through OnControl, and
 * TakeTypedRate keeps an accepted one in mRate and marks the page changed. The regulator gets the
 * new rate when WriteValues sends mRate.
 */
#include "filters/pace/CPulseRegulatorPropertyPage.h"

#include <cstdio>
#include <new>

#include "filters/base/UPageValues.h"
#include "filters/pace/PaceResource.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"

CPulseRegulatorPropertyPage::CPulseRegulatorPropertyPage(LPUNKNOWN outer)
    : CSettingsPropertyPage("Pulse Regulator Page", outer, IDD_FRAME_RATE_PAGE,
                            IDS_FRAME_RATE_TITLE, kIidPulseRegulatorSettings2)
{}

CPulseRegulatorPropertyPage::~CPulseRegulatorPropertyPage() = default;

CUnknown* CPulseRegulatorPropertyPage::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    auto* page = new (std::nothrow) CPulseRegulatorPropertyPage(outer);
    *result = page != nullptr ? S_OK : E_OUTOFMEMORY;
    return page;
}

void CPulseRegulatorPropertyPage::ReadValues() { Settings()->GetFrameRate(&mRate); }

void CPulseRegulatorPropertyPage::WriteValues() { Settings()->SetFrameRate(mRate); }

void CPulseRegulatorPropertyPage::ShowValues(HWND dialog)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", mRate);
    SetDlgItemTextA(dialog, IDC_FRAME_RATE, text);
}

// An unchanged rate also answers false, so typing 25 over 25 does not mark the page dirty.
bool CPulseRegulatorPropertyPage::TakeTypedRate(const char* text)
{
    double rate = 0.0;
    // A rate of 0 or less (or no number) would stop the regulator's grid: not taken.
    if (!UPageValues::ParsePositive(text, rate) || rate == mRate)
        return false;
    mRate = rate;
    SetDirty();
    return true;
}

bool CPulseRegulatorPropertyPage::OnControl(HWND dialog, int id, WORD code)
{
    if (id != IDC_FRAME_RATE || code != EN_CHANGE)
        return false;
    char text[129] = {};
    GetDlgItemTextA(dialog, IDC_FRAME_RATE, text, sizeof text);
    // The edit counts as handled even when half-typed text is refused; mRate then keeps the last
    // good rate.
    TakeTypedRate(text);
    return true;
}
