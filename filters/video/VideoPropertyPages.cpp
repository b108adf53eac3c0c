/*
 * Six property pages, each editing a local copy of one filter's settings. ReadValues fills the
 * copy through the interface from Settings(), ShowValues puts it into the dialog, OnControl takes
 * the user's changes into it and calls SetDirty, and WriteValues sends it back. Combo boxes are
 * tied to the tables below by position, so a list index doubles as a table index. Tables that
 * belong together must therefore keep the same order, and the literal counts in the code must
 * match them.
 */
#include "filters/video/VideoPropertyPages.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "filters/base/UPageValues.h"
#include "filters/video/VideoResource.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"

namespace {

// The result pointer is written without a test, so it must not be null. A failed allocation
// returns null together with E_OUTOFMEMORY.
template <typename Page>
CUnknown* MakePage(LPUNKNOWN outer, HRESULT* result)
{
    auto* page = new (std::nothrow) Page(outer);
    *result = page != nullptr ? S_OK : E_OUTOFMEMORY;
    return page;
}

// Entry i gets list index i only if the box was empty before and does not sort its strings; the
// table lookups depend on that.
void AddItems(HWND dialog, int id, const char* const* items, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i]));
}

// An index of -1 clears the selection, which is how a value missing from the list is shown.
void Select(HWND dialog, int id, int index)
{
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Gives -1 (CB_ERR) when nothing is selected, so callers check the lower bound before they index a
// table.
int Selected(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

void ShowControl(HWND dialog, int id, bool shown)
{
    if (HWND control = GetDlgItem(dialog, id))
        ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

// IsWindowVisible also looks at the parent windows: a shown control counts as not shown while its
// dialog is hidden.
bool IsShown(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr && IsWindowVisible(control);
}

// TRUE asks for signed conversion, which makes no difference for the 16-bit sizes passed here, up
// to 65535.
void ShowNumber(HWND dialog, int id, unsigned value) { SetDlgItemInt(dialog, id, value, TRUE); }

// The box's text, for the checks of UPageValues.
void ReadText(HWND dialog, int id, char* text, int size)
{
    // Longer text is cut to size - 1 characters, and the result ends with a zero.
    GetDlgItemTextA(dialog, id, text, size);
}

// Entry i here belongs to entry i of kColorNames: index 3 is kColorRgb24 and "RGB24". Both hold 16
// entries, a count the colour page repeats as a literal.
const EColorFormat kColors[] = {kColorNone,  kColorRgb555, kColorRgb565, kColorRgb24,
                                kColorRgb32, kColorArgb32, kColorAyuv,   kColorUyvy,
                                kColorY411,  kColorY211,   kColorYuy2,   kColorYvyu,
                                kColorIf09,  kColorIyuv,   kColorYv12,   kColorYvu9};
const char* const kColorNames[] = {"Automatic", "RGB555", "RGB565", "RGB24", "RGB32", "RGBA32",
                                   "AYUV",      "UYVY",   "Y411",   "Y211",  "YUY2",  "YVYU",
                                   "IF09",      "IYUV",   "YV12",   "YVU9"};

// Five ratios but six names: "Other...", at index 5, has no ratio, so kAspects may be read only
// below kOtherAspect.
const double kAspects[] = {0.0, 4.0 / 3.0, 16.0 / 9.0, 2.11, 2.35};
const char* const kAspectNames[] = {"Same As Input", "4 : 3", "16 : 9", "2.11", "2.35", "Other..."};
constexpr int kOtherAspect = 5;
// The order must follow the numeric values of TVideoScaling, because the page casts between that
// type and the list index.
const char* const kScalingNames[] = {"Scale to fit", "Pan and Scan", "Letter box"};

const char* const kSensitivityNames[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
constexpr int kSensitivityCount = 10;

// The list entry of a sensitivity of 1 to 10; -1 (none) for any other value.
int SensitivityIndex(int sensitivity)
{
    return sensitivity >= 1 && sensitivity <= kSensitivityCount ? sensitivity - 1 : -1;
}
const double kDurations[] = {1.0, 2.0, 3.0};
const char* const kDurationNames[] = {"1 Second", "2 Seconds", "3 Seconds"};

// Not in numeric order: 201 stands before 200, matching the names, so index 3 is sculpture and
// index 4 line art.
const int kEffects[] = {0, 100, 101, 201, 200};
const char* const kEffectNames[] = {"None", "Grey Scale", "Sepia", "Sculpture", "Line Art"};

} // namespace

// ---- colour

CColorPropertyPage::CColorPropertyPage(LPUNKNOWN outer)
    : CSettingsPropertyPage("Color Page", outer, IDD_COLOR_PAGE, IDS_COLOR_TITLE,
                            kIidOutputColorSettings)
{}

CUnknown* CColorPropertyPage::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return MakePage<CColorPropertyPage>(outer, result);
}

// -1 for a colour outside the table; Select then shows an empty choice.
int CColorPropertyPage::IndexOfColor(EColorFormat color)
{
    for (int i = 0; i < 16; ++i)
        if (kColors[i] == color)
            return i;
    return -1;
}

// Accepts the -1 of IndexOfColor and answers with an empty string, so the two can be chained
// without a test.
const char* CColorPropertyPage::NameAt(int index)
{
    return index >= 0 && index < 16 ? kColorNames[index] : "";
}

// Selected may pass -1, which is ignored. Choosing the colour already held does not mark the page
// as changed.
void CColorPropertyPage::ChooseIndex(int index)
{
    if (index < 0 || index >= 16 || kColors[index] == mColor)
        return;
    mColor = kColors[index];
    SetDirty();
}

void CColorPropertyPage::ReadValues() { Settings()->GetOutputColor(&mColor); }
void CColorPropertyPage::WriteValues() { Settings()->SetOutputColor(mColor); }
void CColorPropertyPage::FillLists(HWND dialog)
{
    AddItems(dialog, IDC_COLOR_OUTPUT, kColorNames, 16);
}
void CColorPropertyPage::ShowValues(HWND dialog)
{
    Select(dialog, IDC_COLOR_OUTPUT, IndexOfColor(mColor));
}

// True means the notification was meant for this page, even if the choice changed nothing.
bool CColorPropertyPage::OnControl(HWND dialog, int id, WORD code)
{
    if (id != IDC_COLOR_OUTPUT || code != CBN_SELCHANGE)
        return false;
    ChooseIndex(Selected(dialog, id));
    return true;
}

// ---- scaling

CScalingPropertyPage::CScalingPropertyPage(LPUNKNOWN outer)
    : CSettingsPropertyPage("Scaling Page", outer, IDD_SCALING_PAGE, IDS_SCALING_TITLE,
                            kIidConverterSettings)
{}

CUnknown* CScalingPropertyPage::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return MakePage<CScalingPropertyPage>(outer, result);
}

// The comparison is exact. A ratio taken from kAspects is found again, but a typed 1.78 is not
// equal to 16.0 / 9.0 and counts as "Other...".
int CScalingPropertyPage::IndexOfAspect(double ratio)
{
    for (int i = 1; i < kOtherAspect; ++i)
        if (kAspects[i] == ratio)
            return i;
    return kOtherAspect;
}

void CScalingPropertyPage::ReadValues()
{
    Settings()->GetUseInputAspectRatio(&mUseInputAspect);
    Settings()->GetUseSameAspectRatio(&mUseSameAspect);
    Settings()->GetInputAspectRatio(&mInputAspect);
    Settings()->GetOutputAspectRatio(&mOutputAspect);
    Settings()->GetScaling(&mScaling);
}

// A ratio is sent only while its automatic switch is off. The closing ReadValues replaces the copy
// with what the filter reports, so a ratio that was not sent does not linger in the page.
void CScalingPropertyPage::WriteValues()
{
    Settings()->SetUseInputAspectRatio(mUseInputAspect);
    if (!mUseInputAspect)
        Settings()->SetInputAspectRatio(mInputAspect);
    Settings()->SetUseSameAspectRatio(mUseSameAspect);
    if (!mUseSameAspect)
        Settings()->SetOutputAspectRatio(mOutputAspect);
    Settings()->SetScaling(mScaling);
    ReadValues();
}

void CScalingPropertyPage::FillLists(HWND dialog)
{
    AddItems(dialog, IDC_SCALING_INPUT_LIST, kAspectNames, 6);
    AddItems(dialog, IDC_SCALING_OUTPUT_LIST, kAspectNames, 6);
    AddItems(dialog, IDC_SCALING_MODE, kScalingNames, 3);
}

void CScalingPropertyPage::ShowAspect(HWND dialog, bool automatic, int label, int list, int edit,
                                      double ratio)
{
    // The check box is not a parameter: it is derived from the list's id, so a call must pass one
    // of the two known lists.
    CheckDlgButton(
        dialog, list == IDC_SCALING_INPUT_LIST ? IDC_SCALING_INPUT_AUTO : IDC_SCALING_OUTPUT_SAME,
        automatic ? BST_CHECKED : BST_UNCHECKED);
    ShowControl(dialog, label, !automatic);
    ShowControl(dialog, list, !automatic);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    SetDlgItemTextA(dialog, edit, text);
    // Uses the ratio itself, not its rounded text: 16.0 / 9.0 puts "1.78" into the box yet still
    // selects entry 2. A ratio of 1.5 selects entry 5, and its box shows "1.50" unless the side is
    // automatic.
    const int index = IndexOfAspect(ratio);
    Select(dialog, list, index);
    ShowControl(dialog, edit, !automatic && index == kOtherAspect);
}

void CScalingPropertyPage::ShowValues(HWND dialog)
{
    ShowAspect(dialog, mUseInputAspect, IDC_SCALING_INPUT_LABEL, IDC_SCALING_INPUT_LIST,
               IDC_SCALING_INPUT_EDIT, mInputAspect);
    ShowAspect(dialog, mUseSameAspect, IDC_SCALING_OUTPUT_LABEL, IDC_SCALING_OUTPUT_LIST,
               IDC_SCALING_OUTPUT_EDIT, mOutputAspect);
    // Works without a table because the scaling value equals its list index.
    Select(dialog, IDC_SCALING_MODE, static_cast<int>(mScaling));
}

void CScalingPropertyPage::ReadAspect(HWND dialog, int list, int edit, double& ratio)
{
    if (IsShown(dialog, edit)) {
        char text[16] = {};
        ReadText(dialog, edit, text, sizeof text);
        UPageValues::ParsePositive(text, ratio);
        return;
    }
    const int index = Selected(dialog, list);
    if (index >= 0 && index < kOtherAspect)
        ratio = kAspects[index];
}

bool CScalingPropertyPage::OnControl(HWND dialog, int id, WORD code)
{
    switch (id) {
    case IDC_SCALING_INPUT_AUTO:
    case IDC_SCALING_OUTPUT_SAME:
        // Other notifications of the same button are left unhandled. For a click, one assignment
        // serves both boxes, the conditional choosing which field it writes.
        if (code != BN_CLICKED)
            return false;
        (id == IDC_SCALING_INPUT_AUTO ? mUseInputAspect : mUseSameAspect) =
            IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        SetDirty();
        // The label, list and edit box of that side appear or vanish with the switch, so the page
        // is shown anew.
        ShowValues(dialog);
        return true;
    case IDC_SCALING_INPUT_LIST:
    case IDC_SCALING_OUTPUT_LIST:
    case IDC_SCALING_INPUT_EDIT:
    case IDC_SCALING_OUTPUT_EDIT: {
        const bool input = id == IDC_SCALING_INPUT_LIST || id == IDC_SCALING_INPUT_EDIT;
        const bool list = id == IDC_SCALING_INPUT_LIST || id == IDC_SCALING_OUTPUT_LIST;
        // Lists and edit boxes report a change by different codes; anything else returns false.
        if (code != (list ? CBN_SELCHANGE : EN_CHANGE))
            return false;
        // A reference to the field, so ReadAspect changes the page's copy directly. The old value
        // is kept beside it to find out whether the page became dirty.
        double& ratio = input ? mInputAspect : mOutputAspect;
        const double before = ratio;
        ReadAspect(dialog, input ? IDC_SCALING_INPUT_LIST : IDC_SCALING_OUTPUT_LIST,
                   input ? IDC_SCALING_INPUT_EDIT : IDC_SCALING_OUTPUT_EDIT, ratio);
        if (ratio != before)
            SetDirty();
        return true;
    }
    case IDC_SCALING_MODE: {
        if (code != CBN_SELCHANGE)
            return false;
        const int index = Selected(dialog, id);
        // The range is tested before the cast, so that -1 for no selection never becomes a scaling
        // value.
        if (index >= 0 && index < 3 && static_cast<TVideoScaling>(index) != mScaling) {
            mScaling = static_cast<TVideoScaling>(index);
            SetDirty();
        }
        return true;
    }
    default:
        return false;
    }
}

// ---- video size

CVideoSizePropertyPage::CVideoSizePropertyPage(LPUNKNOWN outer)
    : CSettingsPropertyPage("Video Size Page", outer, IDD_SIZE_PAGE, IDS_SIZE_TITLE,
                            kIidConverterSettings)
{}

CUnknown* CVideoSizePropertyPage::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return MakePage<CVideoSizePropertyPage>(outer, result);
}

void CVideoSizePropertyPage::ReadValues()
{
    Settings()->GetUseInputSize(&mUseInputSize);
    Settings()->GetWidth(&mWidth);
    Settings()->GetHeight(&mHeight);
}

// In automatic mode width and height stay unsent. The read at the end then brings in the filter's
// own values in place of numbers typed before the switch.
void CVideoSizePropertyPage::WriteValues()
{
    Settings()->SetUseInputSize(mUseInputSize);
    if (!mUseInputSize) {
        Settings()->SetWidth(mWidth);
        Settings()->SetHeight(mHeight);
    }
    ReadValues();
}

void CVideoSizePropertyPage::ShowValues(HWND dialog)
{
    // CheckRadioButton clears every button whose id lies between the first two ids given, so these
    // two must stay next to each other in the resource ids.
    CheckRadioButton(dialog, IDC_SIZE_AUTOMATIC, IDC_SIZE_MANUAL,
                     mUseInputSize ? IDC_SIZE_AUTOMATIC : IDC_SIZE_MANUAL);
    for (int id : {IDC_SIZE_WIDTH_LABEL, IDC_SIZE_WIDTH, IDC_SIZE_HEIGHT_LABEL, IDC_SIZE_HEIGHT})
        ShowControl(dialog, id, !mUseInputSize);
    ShowNumber(dialog, IDC_SIZE_WIDTH, mWidth);
    ShowNumber(dialog, IDC_SIZE_HEIGHT, mHeight);
}

// Tells whether the copy changed. Refused text leaves the old number in place. The test for an
// equal value matters because an edit box also reports a change when ShowNumber fills it; without
// the test, merely showing the page would make it dirty.
bool CVideoSizePropertyPage::TakeTypedSize(bool width, const char* text)
{
    unsigned short value = 0;
    unsigned short& field = width ? mWidth : mHeight;
    if (!UPageValues::ParseSize(text, value) || value == field)
        return false;
    field = value;
    SetDirty();
    return true;
}

bool CVideoSizePropertyPage::OnControl(HWND dialog, int id, WORD code)
{
    if ((id == IDC_SIZE_AUTOMATIC || id == IDC_SIZE_MANUAL) && code == BN_CLICKED) {
        const bool automatic = id == IDC_SIZE_AUTOMATIC;
        // A click on the button already in force changes nothing and leaves the page clean.
        if (automatic != mUseInputSize) {
            mUseInputSize = automatic;
            SetDirty();
            ShowValues(dialog);
        }
        return true;
    }
    // EN_CHANGE comes with each edit of the text, so typing 640 offers 6, 64 and 640 in turn.
    if ((id == IDC_SIZE_WIDTH || id == IDC_SIZE_HEIGHT) && code == EN_CHANGE) {
        char text[16] = {};
        ReadText(dialog, id, text, sizeof text);
        TakeTypedSize(id == IDC_SIZE_WIDTH, text);
        return true;
    }
    return false;
}

// ---- motion detection

CMotionDetectionPropertyPage::CMotionDetectionPropertyPage(LPUNKNOWN outer)
    : CSettingsPropertyPage("Motion Detection Page", outer, IDD_MOTION_PAGE, IDS_MOTION_TITLE,
                            kIidMotionDetectorSettings)
{}

CUnknown* CMotionDetectionPropertyPage::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return MakePage<CMotionDetectionPropertyPage>(outer, result);
}

int CMotionDetectionPropertyPage::IndexOfDuration(double seconds)
{
    return seconds < 1.5 ? 0 : seconds < 2.5 ? 1 : 2;
}

void CMotionDetectionPropertyPage::ReadValues()
{
    Settings()->GetSensitivity(&mSensitivity);
    Settings()->GetMotionDuration(&mDuration);
}

// Sends both values even if only one was edited, and does not read them back.
void CMotionDetectionPropertyPage::WriteValues()
{
    Settings()->SetSensitivity(mSensitivity);
    Settings()->SetMotionDuration(mDuration);
}

void CMotionDetectionPropertyPage::FillLists(HWND dialog)
{
    AddItems(dialog, IDC_SENSITIVITY, kSensitivityNames, kSensitivityCount);
    AddItems(dialog, IDC_MOTION_DURATION, kDurationNames, 3);
}

void CMotionDetectionPropertyPage::ShowValues(HWND dialog)
{
    Select(dialog, IDC_SENSITIVITY, SensitivityIndex(mSensitivity));
    Select(dialog, IDC_MOTION_DURATION, IndexOfDuration(mDuration));
}

bool CMotionDetectionPropertyPage::OnControl(HWND dialog, int id, WORD code)
{
    if (code != CBN_SELCHANGE || (id != IDC_SENSITIVITY && id != IDC_MOTION_DURATION))
        return false;
    const int index = Selected(dialog, id);
    // List entry i means sensitivity i + 1, so index 4 stores 5. The comparison keeps an unchanged
    // choice from making the page dirty.
    if (id == IDC_SENSITIVITY && index >= 0 && index < kSensitivityCount &&
        index + 1 != mSensitivity) {
        mSensitivity = static_cast<unsigned char>(index + 1);
        SetDirty();
    } else if (id == IDC_MOTION_DURATION && index >= 0 && index < 3 &&
               kDurations[index] != mDuration) {
        // Stores the exact table value: a duration of 1.2, displayed as "1 Second", becomes 1.0
        // once that entry is chosen.
        mDuration = kDurations[index];
        SetDirty();
    }
    return true;
}

// ---- video effect

CVideoEffectPropertyPage::CVideoEffectPropertyPage(LPUNKNOWN outer)
    : CSettingsPropertyPage("Video Effect Page", outer, IDD_EFFECT_PAGE, IDS_EFFECT_TITLE,
                            kIidVideoEffectSettings)
{}

CUnknown* CVideoEffectPropertyPage::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return MakePage<CVideoEffectPropertyPage>(outer, result);
}

int CVideoEffectPropertyPage::IndexOfEffect(int type)
{
    return UPageValues::IndexOf(kEffects, 5, type);
}

// Any index outside 0 to 4 gives an empty string, never null.
const char* CVideoEffectPropertyPage::EffectNameAt(int index)
{
    return index >= 0 && index < 5 ? kEffectNames[index] : "";
}

void CVideoEffectPropertyPage::ReadValues()
{
    Settings()->GetEffectType(&mEffect);
    Settings()->GetSensitivity(&mSensitivity);
}

// The video effect filter ignores the sensitivity and reports 5, so the next ReadValues brings
// back 5 whatever was chosen.
void CVideoEffectPropertyPage::WriteValues()
{
    Settings()->SetEffectType(mEffect);
    Settings()->SetSensitivity(mSensitivity);
}

void CVideoEffectPropertyPage::FillLists(HWND dialog)
{
    AddItems(dialog, IDC_EFFECT, kEffectNames, 5);
    AddItems(dialog, IDC_SENSITIVITY, kSensitivityNames, kSensitivityCount);
}

void CVideoEffectPropertyPage::ShowValues(HWND dialog)
{
    Select(dialog, IDC_EFFECT, IndexOfEffect(mEffect));
    Select(dialog, IDC_SENSITIVITY, SensitivityIndex(mSensitivity));
}

bool CVideoEffectPropertyPage::OnControl(HWND dialog, int id, WORD code)
{
    if (code != CBN_SELCHANGE || (id != IDC_EFFECT && id != IDC_SENSITIVITY))
        return false;
    const int index = Selected(dialog, id);
    // The table turns the index into the filter's type number: index 3 stores 201. A type already
    // held is not a change.
    if (id == IDC_EFFECT && index >= 0 && index < 5 && kEffects[index] != mEffect) {
        mEffect = kEffects[index];
        SetDirty();
    } else if (id == IDC_SENSITIVITY && index >= 0 && index < kSensitivityCount &&
               index + 1 != mSensitivity) {
        mSensitivity = static_cast<unsigned char>(index + 1);
        SetDirty();
    }
    return true;
}

// ---- video specify

CVideoSpecifyPropertyPage::CVideoSpecifyPropertyPage(LPUNKNOWN outer)
    : CSettingsPropertyPage("Video Specify Page", outer, IDD_SPECIFY_PAGE, IDS_SPECIFY_TITLE,
                            kIidVideoScalerSettings)
{}

CUnknown* CVideoSpecifyPropertyPage::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return MakePage<CVideoSpecifyPropertyPage>(outer, result);
}

// The index order is a contract shared with WriteValues, TakeTyped and the control ids: 0 to 3 are
// the input rectangle as x, y, width and height, 4 to 7 the output rectangle likewise, 8 and 9 the
// picture size.
void CVideoSpecifyPropertyPage::ReadValues()
{
    IVideoScalerSettings* s = Settings();
    s->GetInputX(&mValues[0]);
    s->GetInputY(&mValues[1]);
    s->GetInputWidth(&mValues[2]);
    s->GetInputHeight(&mValues[3]);
    s->GetOutputX(&mValues[4]);
    s->GetOutputY(&mValues[5]);
    s->GetOutputWidth(&mValues[6]);
    s->GetOutputHeight(&mValues[7]);
    s->GetTargetWidth(&mValues[8]);
    s->GetTargetHeight(&mValues[9]);
}

void CVideoSpecifyPropertyPage::WriteValues()
{
    // The picture size first: a new size resets the output rectangle.
    IVideoScalerSettings* s = Settings();
    s->SetTargetWidth(mValues[8]);
    s->SetTargetHeight(mValues[9]);
    s->SetInputX(mValues[0]);
    s->SetInputY(mValues[1]);
    s->SetInputWidth(mValues[2]);
    s->SetInputHeight(mValues[3]);
    // Has to follow both size calls, not just the first, since either can replace the output
    // rectangle with the whole picture.
    s->SetOutputX(mValues[4]);
    s->SetOutputY(mValues[5]);
    s->SetOutputWidth(mValues[6]);
    s->SetOutputHeight(mValues[7]);
}

void CVideoSpecifyPropertyPage::ShowValues(HWND dialog)
{
    // Relies on consecutive control ids in the order of mValues; with ten values, the last id may
    // be at most the first plus 9.
    for (int id = IDC_SPECIFY_FIRST; id <= IDC_SPECIFY_LAST; ++id)
        ShowNumber(dialog, id, mValues[id - IDC_SPECIFY_FIRST]);
}

// An id outside the range gives 0, which a caller cannot tell from a position of 0.
unsigned short CVideoSpecifyPropertyPage::ValueOf(int id) const
{
    return id >= IDC_SPECIFY_FIRST && id <= IDC_SPECIFY_LAST ? mValues[id - IDC_SPECIFY_FIRST] : 0;
}

bool CVideoSpecifyPropertyPage::TakeTyped(int id, const char* text)
{
    if (id < IDC_SPECIFY_FIRST || id > IDC_SPECIFY_LAST)
        return false;
    const int index = id - IDC_SPECIFY_FIRST;
    // Positions may be 0; widths, heights and the picture's size may not.
    const bool position = index == 0 || index == 1 || index == 4 || index == 5;
    unsigned short value = 0;
    // Index 4, the output x, goes through ParseCoordinate, while index 6, the output width, goes
    // through ParseSize.
    const bool parsed =
        position ? UPageValues::ParseCoordinate(text, value) : UPageValues::ParseSize(text, value);
    // Filling the boxes in ShowValues also raises change notifications; the equal value stops them
    // here before the page is marked dirty.
    if (!parsed || value == mValues[index])
        return false;
    mValues[index] = value;
    SetDirty();
    return true;
}

bool CVideoSpecifyPropertyPage::OnControl(HWND dialog, int id, WORD code)
{
    if (id < IDC_SPECIFY_FIRST || id > IDC_SPECIFY_LAST || code != EN_CHANGE)
        return false;
    char text[16] = {};
    ReadText(dialog, id, text, sizeof text);
    // The result is not needed: the notification counts as handled even when the text is refused,
    // in which case the box keeps the text and the copy keeps the last accepted number.
    TakeTyped(id, text);
    return true;
}
