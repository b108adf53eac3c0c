/*
 * Keeps a panel's controls and one output description in step in both directions. The Reflect
 * methods copy a stored value into its control. The Enter methods read a control, try to store the
 * value and, when the setter returns false, call the matching Reflect to bring the stored value
 * back on show. Changes announced by the output arrive in Respond, and committed typing arrives in
 * ListenToMessage. Refresh refills the lists before it reflects the values, and the texts built
 * for rates and ratios also serve as the keys by which a chosen text is turned back into its
 * number.
 */
#include "panels/CVideoOutputController.h"

#include <cmath>
#include <cstring>

#include "core/UStringBuffer.h"
#include "panels/UControllerUtils.h"

namespace {

// In list order. GetFrameRateText compares 24, 25 and 29.97 exactly, so an entry gets its named
// text only while both places use the same literal.
constexpr double kFrameRates[] = {5, 10, 12, 15, 24, 25, 29.97, 30, 50, 60};
// Written as the same quotients that GetAspectRatioText compares with; a rounded 1.78 here would
// lose the "16 x 9 - Wide" text.
constexpr double kAspectRatios[] = {4.0 / 3.0, 16.0 / 9.0, 2.11, 2.35};

// Pairs a list text with its mode. ReflectScaling searches by mode and EnterScalingText by text,
// so both columns must stay free of duplicates.
struct ScalingText {
    const char* text;
    TVideoScaling scaling;
};
// In the order of the list.
constexpr ScalingText kScalings[] = {
    {CVideoOutputController::kScaleToFitText, kScaleToFit},
    {CVideoOutputController::kLetterBoxText, kLetterBox},
    {CVideoOutputController::kPanScanText, kPanScan},
};

// The CString dies on return, so the caller gets the text from UStringBuffer instead. That is a
// ring text: use it at once and do not keep the pointer.
char* FormatTwoDecimals(double value)
{
    CString text;
    text.Format("%.2f", value);
    return UStringBuffer::Text(text);
}

} // namespace

void CVideoOutputController::SetControls(CButton* keepSize, CEntryField* width, CEntryField* height,
                                         CButton* keepFrameRate, CEntryCombo* frameRate,
                                         CEntryCombo* aspectRatio, CComboBox* scaling,
                                         CButton* regulateTimecode)
{
    // The buttons and the scaling list are simply stored. The four entry controls go through Swap
    // because ListenToMessage handles their committed entries and drops their pointers when they
    // are destroyed.
    mKeepSize = keepSize;
    UControllerUtils::Swap(this, mWidth, width);
    UControllerUtils::Swap(this, mHeight, height);
    mKeepFrameRate = keepFrameRate;
    UControllerUtils::Swap(this, mFrameRate, frameRate);
    UControllerUtils::Swap(this, mAspectRatio, aspectRatio);
    mScaling = scaling;
    mRegulateTimecode = regulateTimecode;
}

void CVideoOutputController::SetStatics(CStatic* widthLabel, CStatic* heightLabel,
                                        CStatic* frameRateLabel)
{
    mWidthLabel = widthLabel;
    mHeightLabel = heightLabel;
    mFrameRateLabel = frameRateLabel;
}

void CVideoOutputController::SetIsDv(bool isDv)
{
    if (isDv == mIsDv)
        return;
    mIsDv = isDv;
    ReflectIsDv();
}

void CVideoOutputController::SetVideoOutput(CVideoOutput* output)
{
    if (!UControllerUtils::Swap(this, mVideoOutput, output))
        return;
    // Refresh runs ReflectKeepSize and ReflectKeepFrameRate, which can show controls that DV mode
    // hides, so the DV rule has to be applied after it.
    Refresh();
    ReflectIsDv();
}

// The comparisons are exact. A stored 29.97 gives the NTSC text, while 30000/1001 (29.97003) fails
// the test and comes out as plain "29.97".
char* CVideoOutputController::GetFrameRateText(double rate)
{
    if (rate == 24)
        return UStringBuffer::Text("24 fps - Film");
    if (rate == 25)
        return UStringBuffer::Text("25 fps - PAL");
    if (rate == 29.97)
        return UStringBuffer::Text("29.97 fps - NTSC");
    return FormatTwoDecimals(rate);
}

// As with the rates, only the exact quotient gets a name: 16.0 / 9.0 gives "16 x 9 - Wide", but a
// stored 1.7777 gives "1.78".
char* CVideoOutputController::GetAspectRatioText(double ratio)
{
    if (ratio == 4.0 / 3.0)
        return UStringBuffer::Text("4 x 3 - TV");
    if (ratio == 16.0 / 9.0)
        return UStringBuffer::Text("16 x 9 - Wide");
    return FormatTwoDecimals(ratio);
}

double CVideoOutputController::FrameRateFromText(const char* text)
{
    // Formats each listed rate and compares the whole text, so "12.00" finds 12. A typed "12"
    // matches no entry and is read as a number below.
    for (double rate : kFrameRates)
        if (std::strcmp(text, GetFrameRateText(rate)) == 0)
            return rate;
    return UControllerUtils::ReadLeadingNumber(text);
}

double CVideoOutputController::AspectRatioFromText(const char* text)
{
    // The full texts must be tried before the leading number: "16 x 9 - Wide" has to give 16/9,
    // whereas its leading number is 16. A typed "1.85" matches nothing here and is read as a
    // number.
    for (double ratio : kAspectRatios)
        if (std::strcmp(text, GetAspectRatioText(ratio)) == 0)
            return ratio;
    return UControllerUtils::ReadLeadingNumber(text);
}

void CVideoOutputController::FillAspectRatioCombo(CComboBox* combo)
{
    // List messages need a window, so a combo that is missing or not yet created is left alone; a
    // later Refresh fills it.
    if (!combo || !combo->m_hWnd)
        return;
    combo->ResetContent();
    for (double ratio : kAspectRatios)
        combo->AddString(GetAspectRatioText(ratio));
}

void CVideoOutputController::PopulateFrameRateCombo()
{
    if (!mFrameRate || !mFrameRate->m_hWnd)
        return;
    // Emptying the combo also clears its selection and edit text, so the stored rate has to be
    // reflected again afterwards, as Refresh does.
    mFrameRate->ResetContent();
    for (double rate : kFrameRates)
        mFrameRate->AddString(GetFrameRateText(rate));
}

void CVideoOutputController::PopulateAspectRatioCombo() { FillAspectRatioCombo(mAspectRatio); }

void CVideoOutputController::PopulateScalingCombo()
{
    if (!mScaling || !mScaling->m_hWnd)
        return;
    mScaling->ResetContent();
    for (const ScalingText& entry : kScalings)
        mScaling->AddString(entry.text);
}

void CVideoOutputController::ReflectIsDv()
{
    const bool show = !mIsDv;
    UControllerUtils::Show(mKeepSize, show);
    UControllerUtils::Show(mWidthLabel, show);
    UControllerUtils::Show(mWidth, show);
    UControllerUtils::Show(mHeightLabel, show);
    UControllerUtils::Show(mHeight, show);
    UControllerUtils::Show(mKeepFrameRate, show);
}

void CVideoOutputController::ReflectKeepSize()
{
    if (!mVideoOutput)
        return;
    const bool keep = mVideoOutput->GetKeepSize();
    // Only the check mark needs this button to have a window; the size fields below follow the
    // stored setting either way.
    if (mKeepSize && mKeepSize->m_hWnd)
        mKeepSize->SetCheck(keep ? BST_CHECKED : BST_UNCHECKED);
    UControllerUtils::Show(mWidthLabel, !keep);
    UControllerUtils::Show(mWidth, !keep);
    UControllerUtils::Show(mHeightLabel, !keep);
    UControllerUtils::Show(mHeight, !keep);
}

void CVideoOutputController::ReflectWidth()
{
    if (mVideoOutput)
        UControllerUtils::SetText(mWidth, UStringBuffer::Text(mVideoOutput->GetWidth()));
}

void CVideoOutputController::ReflectHeight()
{
    if (mVideoOutput)
        UControllerUtils::SetText(mHeight, UStringBuffer::Text(mVideoOutput->GetHeight()));
}

void CVideoOutputController::ReflectKeepFrameRate()
{
    if (!mVideoOutput)
        return;
    const bool keep = mVideoOutput->GetKeepFrameRate();
    if (mKeepFrameRate && mKeepFrameRate->m_hWnd)
        mKeepFrameRate->SetCheck(keep ? BST_CHECKED : BST_UNCHECKED);
    UControllerUtils::Show(mFrameRateLabel, !keep);
    UControllerUtils::Show(mFrameRate, !keep);
}

void CVideoOutputController::ReflectFrameRate()
{
    if (mVideoOutput)
        UControllerUtils::SelectText(mFrameRate, GetFrameRateText(mVideoOutput->GetFrameRate()),
                                     true);
}

void CVideoOutputController::ReflectAspectRatio()
{
    if (mVideoOutput)
        UControllerUtils::SelectText(mAspectRatio,
                                     GetAspectRatioText(mVideoOutput->GetAspectRatio()), true);
}

void CVideoOutputController::ReflectScaling()
{
    if (!mVideoOutput)
        return;
    // If the stored mode is not in the table, no text is selected and the list stays as it was.
    for (const ScalingText& entry : kScalings)
        if (entry.scaling == mVideoOutput->GetScaling())
            UControllerUtils::SelectText(mScaling, entry.text, false);
}

void CVideoOutputController::ReflectRegulateTimecode()
{
    if (mVideoOutput && mRegulateTimecode && mRegulateTimecode->m_hWnd)
        mRegulateTimecode->SetCheck(mVideoOutput->GetRegulateTimecode() ? BST_CHECKED
                                                                        : BST_UNCHECKED);
}

void CVideoOutputController::EnterKeepSize()
{
    // The setter stands last in the condition, so it runs only when the output and a live button
    // exist. When it returns false, the check mark is set back to the stored state.
    if (mVideoOutput && mKeepSize && mKeepSize->m_hWnd &&
        !mVideoOutput->SetKeepSize(mKeepSize->GetCheck() == BST_CHECKED))
        ReflectKeepSize();
}

bool CVideoOutputController::ReadDimension(const CString& text, USHORT& value)
{
    // Parsed in a wide type so that the range is tested before narrowing. A typed 70000 would
    // otherwise become 4464 as a USHORT. The limit works out at 65535 / 4 = 16383, so 16383 passes
    // and 16384 is refused; value is left unchanged on refusal.
    long long typed = 0;
    if (!UControllerUtils::ReadLeadingInteger(text, typed) || typed < 1 ||
        typed > kMaxOutputDimension)
        return false;
    value = static_cast<USHORT>(typed);
    return true;
}

void CVideoOutputController::EnterWidth()
{
    if (!mVideoOutput || !mWidth || !mWidth->m_hWnd)
        return;
    USHORT width = 0;
    // The setter is reached only with a size in range. Either failure rewrites the field, so text
    // that was not stored does not stay on show.
    if (!ReadDimension(UControllerUtils::GetText(mWidth), width) || !mVideoOutput->SetWidth(width))
        ReflectWidth();
}

void CVideoOutputController::EnterHeight()
{
    if (!mVideoOutput || !mHeight || !mHeight->m_hWnd)
        return;
    USHORT height = 0;
    if (!ReadDimension(UControllerUtils::GetText(mHeight), height) ||
        !mVideoOutput->SetHeight(height))
        ReflectHeight();
}

void CVideoOutputController::EnterKeepFrameRate()
{
    if (mVideoOutput && mKeepFrameRate && mKeepFrameRate->m_hWnd &&
        !mVideoOutput->SetKeepFrameRate(mKeepFrameRate->GetCheck() == BST_CHECKED))
        ReflectKeepFrameRate();
}

// Uses mVideoOutput without a test; callers must have checked it, as both EnterFrameRate methods
// do.
void CVideoOutputController::EnterFrameRateText(const CString& text)
{
    const double rate = FrameRateFromText(text);
    // An infinite, undefined or absurd rate would be no rate the conversion can keep.
    if (!std::isfinite(rate) || rate > kMaxOutputFrameRate || !mVideoOutput->SetFrameRate(rate))
        ReflectFrameRate();
}

void CVideoOutputController::EnterFrameRate()
{
    if (mVideoOutput && mFrameRate && mFrameRate->m_hWnd)
        EnterFrameRateText(UControllerUtils::GetSelectedText(mFrameRate));
}

void CVideoOutputController::EnterFrameRateByEditing()
{
    if (mVideoOutput && mFrameRate && mFrameRate->m_hWnd)
        EnterFrameRateText(UControllerUtils::GetText(mFrameRate));
}

// Static and written for CImageInfo, so it depends on no controller state and a caller can use it
// with its own info and combo. Showing the stored ratio again after false is left to that caller.
bool CVideoOutputController::EnterAspectRatioFrom(CImageInfo& info, const CComboBox& combo,
                                                  bool typed)
{
    const CString text =
        typed ? UControllerUtils::GetText(&combo) : UControllerUtils::GetSelectedText(&combo);
    return info.SetAspectRatio(AspectRatioFromText(text));
}

void CVideoOutputController::EnterAspectRatio()
{
    if (mVideoOutput && mAspectRatio && mAspectRatio->m_hWnd &&
        !EnterAspectRatioFrom(*mVideoOutput, *mAspectRatio, false))
        ReflectAspectRatio();
}

void CVideoOutputController::EnterAspectRatioByEditing()
{
    if (mVideoOutput && mAspectRatio && mAspectRatio->m_hWnd &&
        !EnterAspectRatioFrom(*mVideoOutput, *mAspectRatio, true))
        ReflectAspectRatio();
}

// The match is exact and case-sensitive. Anything but one of the three list texts changes nothing
// and brings the stored mode back. The caller must have checked mVideoOutput.
void CVideoOutputController::EnterScalingText(const CString& text)
{
    for (const ScalingText& entry : kScalings) {
        if (std::strcmp(text, entry.text) == 0) {
            if (!mVideoOutput->SetScaling(entry.scaling))
                ReflectScaling();
            return;
        }
    }
    ReflectScaling();
}

void CVideoOutputController::EnterScaling()
{
    if (mVideoOutput && mScaling && mScaling->m_hWnd)
        EnterScalingText(UControllerUtils::GetSelectedText(mScaling));
}

void CVideoOutputController::EnterScalingByEditing()
{
    if (mVideoOutput && mScaling && mScaling->m_hWnd)
        EnterScalingText(UControllerUtils::GetText(mScaling));
}

void CVideoOutputController::EnterRegulateTimecode()
{
    if (mVideoOutput && mRegulateTimecode && mRegulateTimecode->m_hWnd &&
        !mVideoOutput->SetRegulateTimecode(mRegulateTimecode->GetCheck() == BST_CHECKED))
        ReflectRegulateTimecode();
}

void CVideoOutputController::Refresh()
{
    // The lists come first because filling them clears the selections that the Reflect calls then
    // set.
    PopulateFrameRateCombo();
    PopulateAspectRatioCombo();
    PopulateScalingCombo();
    ReflectKeepSize();
    ReflectWidth();
    ReflectHeight();
    ReflectKeepFrameRate();
    ReflectFrameRate();
    ReflectAspectRatio();
    ReflectScaling();
    ReflectRegulateTimecode();
}

char* CVideoOutputController::GetText(bool&)
{
    // With the input's size kept, the stored width and height are not in use, so no size is
    // reported.
    if (!mVideoOutput || mVideoOutput->GetKeepSize())
        return UStringBuffer::Text("");
    CString text;
    text.Format("%d x %d", static_cast<int>(mVideoOutput->GetWidth()),
                static_cast<int>(mVideoOutput->GetHeight()));
    return UStringBuffer::Text(text);
}

// Each change redraws just the control concerned. The sender is not examined: the message number
// alone picks the method, and other messages go to the base class.
bool CVideoOutputController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                     LONG_PTR value2)
{
    switch (what) {
    case msgImageInfoWidthChanged:
        ReflectWidth();
        return true;
    case msgImageInfoHeightChanged:
        ReflectHeight();
        return true;
    case msgImageInfoAspectRatioChanged:
        ReflectAspectRatio();
        return true;
    case msgVideoInfoFrameRateChanged:
        ReflectFrameRate();
        return true;
    case msgVideoOutputKeepSizeChanged:
        ReflectKeepSize();
        return true;
    case msgVideoOutputKeepFrameRateChanged:
        ReflectKeepFrameRate();
        return true;
    case msgVideoOutputRegulateTimecodeChanged:
        ReflectRegulateTimecode();
        return true;
    case msgVideoOutputScalingChanged:
        ReflectScaling();
        return true;
    default:
        return CObjectController::Respond(what, sender, value1, value2);
    }
}

bool CVideoOutputController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // Each pointer is compared with the destroyed object and dropped if it matches. Once
    // mVideoOutput is null, the Reflect and Enter methods return without touching it.
    if (message == msgBroadcasterDestroyed) {
        UControllerUtils::ForgetDestroyed(data1, mVideoOutput);
        UControllerUtils::ForgetDestroyed(data1, mWidth);
        UControllerUtils::ForgetDestroyed(data1, mHeight);
        UControllerUtils::ForgetDestroyed(data1, mFrameRate);
        UControllerUtils::ForgetDestroyed(data1, mAspectRatio);
        return CListener::ListenToMessage(message, data1, data2);
    }
    // One message serves the four entry controls, so the sender in data1 decides which value is
    // read. A commit from another sender falls through to CListener.
    if (message == msgEntryCommitted) {
        if (mWidth && mWidth->IsSender(data1)) {
            EnterWidth();
            return true;
        }
        if (mHeight && mHeight->IsSender(data1)) {
            EnterHeight();
            return true;
        }
        if (mAspectRatio && mAspectRatio->IsSender(data1)) {
            EnterAspectRatioByEditing();
            return true;
        }
        if (mFrameRate && mFrameRate->IsSender(data1)) {
            EnterFrameRateByEditing();
            return true;
        }
    }
    return CListener::ListenToMessage(message, data1, data2);
}
