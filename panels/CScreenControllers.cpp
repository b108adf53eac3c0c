/*
 * Keeps screen capture settings and their controls in step, in both directions. The Reflect
 * methods copy a stored value into a control; the Enter methods read a control, call the setter
 * and reflect again when it refuses. Change messages from the watched objects arrive in Respond
 * and lead to the matching Reflect method, while destroyed objects, committed fields and picked
 * windows arrive in ListenToMessage. The controls should be handed over before the object, because
 * setting the object triggers the Refresh that fills them. The recorder controller watches both a
 * setting and the screen input inside it, so the two pointers are exchanged together.
 */
#include "panels/CScreenControllers.h"

#include "core/UStringBuffer.h"
#include "panels/UCheckControls.h"
#include "panels/UControllerUtils.h"
#include "platform/user/WindowFunctions.h"

namespace {

// Ties a mode to the text that stands for it in the combo box.
struct SCaptureMode {
    EScreenCapture mode;
    const char* text;
};

// Used both ways: to fill and select in the combo box, and to turn the chosen text back into a
// mode. The match is by text and not by index, so the texts must differ from each other, but the
// list's order carries no meaning.
constexpr SCaptureMode kCaptureModes[] = {
    {kCaptureFullScreen, CScreenCaptureController::kCaptureScreenText},
    {kCaptureRectangle, CScreenCaptureController::kCaptureRectText},
    {kCaptureWindow, CScreenCaptureController::kCaptureWindowText},
    {kCaptureFollowCursor, CScreenCaptureController::kCaptureCursorText},
};

// Null for a mode without a row; ReflectCapture then leaves the controls as they are.
const char* CaptureText(EScreenCapture mode)
{
    for (const SCaptureMode& entry : kCaptureModes)
        if (entry.mode == mode)
            return entry.text;
    return nullptr;
}

CString Number(long long value)
{
    // The parameter is long long so that it matches %lld whatever integer the caller passes.
    CString text;
    text.Format("%lld", value);
    return text;
}

} // namespace

using UCheckControls::IsChecked;
using UCheckControls::Usable;

// ---- CScreenCaptureController

void CScreenCaptureController::SetControls(CComboBox* capture, CEntryField* x, CEntryField* y,
                                           CEntryField* width, CEntryField* height, CButton* region,
                                           CWindowPicker* picker, CStatic* windowTitle,
                                           CButton* captureCursor, CButton* captureAudio)
{
    mCapture = capture;
    // The fields and the picker send messages this controller must hear, so they go through Swap;
    // the combo box, buttons and title are plain pointers.
    UControllerUtils::Swap(this, mX, x);
    UControllerUtils::Swap(this, mY, y);
    UControllerUtils::Swap(this, mWidth, width);
    UControllerUtils::Swap(this, mHeight, height);
    mRegion = region;
    UControllerUtils::Swap(this, mPicker, picker);
    mWindowTitle = windowTitle;
    mCaptureCursor = captureCursor;
    mCaptureAudio = captureAudio;
}

void CScreenCaptureController::SetStatics(CStatic* xLabel, CStatic* yLabel, CStatic* widthLabel,
                                          CStatic* heightLabel)
{
    mXLabel = xLabel;
    mYLabel = yLabel;
    mWidthLabel = widthLabel;
    mHeightLabel = heightLabel;
}

void CScreenCaptureController::SetScreenCapture(CScreenInput* input)
{
    // If a null input is swapped in, the refresh still refills the combo box, but each Reflect
    // method returns early and the other controls keep their last contents.
    if (UControllerUtils::Swap(this, mInput, input))
        Refresh();
}

void CScreenCaptureController::PopulateCaptureCombo()
{
    if (!Usable(mCapture))
        return;
    // Clearing first keeps a repeated call from doubling the entries. It also drops the selection,
    // so ReflectCapture has to follow, as it does in Refresh.
    mCapture->ResetContent();
    for (const SCaptureMode& entry : kCaptureModes)
        mCapture->AddString(entry.text);
}

void CScreenCaptureController::ReflectCapture()
{
    if (!mInput)
        return;
    const EScreenCapture mode = mInput->GetCapture();
    const char* text = CaptureText(mode);
    if (!text)
        return;
    if (Usable(mCapture))
        UControllerUtils::SelectText(mCapture, text, false);
    // The region and cursor modes are the two that have a size; the full screen and window modes
    // hide all four fields and their labels.
    const bool position = mode == kCaptureRectangle || mode == kCaptureFollowCursor;
    for (CWnd* control :
         {static_cast<CWnd*>(mX), static_cast<CWnd*>(mY), static_cast<CWnd*>(mWidth),
          static_cast<CWnd*>(mHeight), static_cast<CWnd*>(mXLabel), static_cast<CWnd*>(mYLabel),
          static_cast<CWnd*>(mWidthLabel), static_cast<CWnd*>(mHeightLabel)})
        UControllerUtils::Show(control, position);
    // In cursor mode X and Y stay visible but are disabled, because the area moves with the
    // cursor; width and height can still be typed.
    if (position) {
        UControllerUtils::Enable(mX, mode == kCaptureRectangle);
        UControllerUtils::Enable(mY, mode == kCaptureRectangle);
    }
    UControllerUtils::Show(mWindowTitle, mode == kCaptureWindow);
    UControllerUtils::Show(mRegion, mode == kCaptureRectangle);
    UControllerUtils::Show(mPicker, mode == kCaptureWindow);
    // The text of X and Y depends on the mode, a number or "N/A", so it is written again here.
    // Width and height read the same in both modes.
    if (position) {
        ReflectX();
        ReflectY();
    }
}

void CScreenCaptureController::ReflectPosition(CEntryField* field, USHORT value)
{
    if (!Usable(field) || !mInput)
        return;
    // In the two other modes the field is hidden and its text is left alone.
    if (mInput->GetCapture() == kCaptureRectangle)
        field->SetWindowText(Number(value));
    else if (mInput->GetCapture() == kCaptureFollowCursor)
        field->SetWindowText("N/A");
}

void CScreenCaptureController::ReflectSize(CEntryField* field, USHORT value)
{
    if (Usable(field) && mInput)
        field->SetWindowText(Number(value));
}

void CScreenCaptureController::ReflectX()
{
    if (mInput)
        ReflectPosition(mX, mInput->GetX());
}

void CScreenCaptureController::ReflectY()
{
    if (mInput)
        ReflectPosition(mY, mInput->GetY());
}

void CScreenCaptureController::ReflectWidth()
{
    if (mInput)
        ReflectSize(mWidth, mInput->GetWidth());
}

void CScreenCaptureController::ReflectHeight()
{
    if (mInput)
        ReflectSize(mHeight, mInput->GetHeight());
}

void CScreenCaptureController::ReflectWindow()
{
    if (!mInput || !Usable(mWindowTitle))
        return;
    const HWND window = mInput->GetWindow();
    // The stored handle can outlive its window, so it is tested before use; a hidden window also
    // counts as none.
    if (!window || !IsWindow(window) || !IsWindowVisible(window)) {
        mWindowTitle->SetWindowText("No window selected");
        return;
    }
    // Longer titles are cut to 127 characters plus the terminator. The buffer starts empty, so a
    // window without a title, or a failed read, gives the "Unnamed" text.
    char title[128] = {};
    GetWindowTextA(window, title, sizeof title);
    mWindowTitle->SetWindowText(title[0] ? title : "Unnamed window selected");
}

void CScreenCaptureController::ReflectCaptureCursor()
{
    if (mInput)
        UCheckControls::SetChecked(mCaptureCursor, mInput->GetCaptureCursor());
}

void CScreenCaptureController::ReflectCaptureAudio()
{
    if (mInput)
        UCheckControls::SetChecked(mCaptureAudio, mInput->GetCaptureAudio());
}

void CScreenCaptureController::EnterCapture()
{
    if (!mInput || !Usable(mCapture))
        return;
    const CString text = UControllerUtils::GetSelectedText(mCapture);
    // A text that matches no row, such as an empty selection, changes nothing.
    for (const SCaptureMode& entry : kCaptureModes) {
        if (text == entry.text) {
            // On refusal the combo box goes back to the stored mode; an accepted one is shown when
            // the change message reaches Respond.
            if (!mInput->SetCapture(entry.mode))
                ReflectCapture();
            return;
        }
    }
}

// The upper limit is tested before the cast, which would otherwise wrap. With floor 32, "20" gives
// 32 and bounded true, "500" gives 500 and bounded false, and "70000" returns false with value and
// bounded untouched. With floor 0, "-5" gives 0 and bounded true.
bool CScreenCaptureController::ReadCoordinate(const CEntryField& field, long long floor,
                                              USHORT& value, bool& bounded)
{
    long long typed = 0;
    if (!UControllerUtils::ReadLeadingInteger(UControllerUtils::GetText(&field), typed) ||
        typed > 0xFFFF)
        return false;
    bounded = typed < floor;
    value = static_cast<USHORT>(bounded ? floor : typed);
    return true;
}

// Shared route of the four number fields: set is the setter to call on the input, reflect the
// method that puts the stored number back into the same field. The two must belong together, or a
// refused entry would stay on display.
void CScreenCaptureController::EnterNumber(CEntryField* field, long long floor,
                                           bool (CScreenInput::*set)(USHORT),
                                           void (CScreenCaptureController::*reflect)())
{
    if (!mInput || !Usable(field))
        return;
    USHORT value = 0;
    bool bounded = false;
    // Nothing reaches the setter when the text can't be used; the field returns to the stored
    // number.
    if (!ReadCoordinate(*field, floor, value, bounded)) {
        (this->*reflect)();
        return;
    }
    // A bounded number is shown as stored even when the stored value did not change.
    if (!(mInput->*set)(value) || bounded)
        (this->*reflect)();
}

void CScreenCaptureController::EnterX()
{
    EnterNumber(mX, 0, &CScreenInput::SetX, &CScreenCaptureController::ReflectX);
}

void CScreenCaptureController::EnterY()
{
    EnterNumber(mY, 0, &CScreenInput::SetY, &CScreenCaptureController::ReflectY);
}

void CScreenCaptureController::EnterWidth()
{
    EnterNumber(mWidth, 0, &CScreenInput::SetWidth, &CScreenCaptureController::ReflectWidth);
}

void CScreenCaptureController::EnterHeight()
{
    // Height alone has a floor above 0. If 32 is stored and 20 is typed, 32 is set again and the
    // field is rewritten, so that it doesn't go on showing 20.
    EnterNumber(mHeight, kMinHeight, &CScreenInput::SetHeight,
                &CScreenCaptureController::ReflectHeight);
}

void CScreenCaptureController::EnterCaptureCursor()
{
    // The user's click has already changed the check box, so a refusal must set it back to the
    // stored state.
    if (mInput && Usable(mCaptureCursor) && !mInput->SetCaptureCursor(IsChecked(*mCaptureCursor)))
        ReflectCaptureCursor();
}

void CScreenCaptureController::EnterCaptureAudio()
{
    if (mInput && Usable(mCaptureAudio) && !mInput->SetCaptureAudio(IsChecked(*mCaptureAudio)))
        ReflectCaptureAudio();
}

void CScreenCaptureController::Refresh()
{
    // Must come before ReflectCapture, which selects an entry in the list filled here.
    PopulateCaptureCombo();
    ReflectCapture();
    ReflectX();
    ReflectY();
    ReflectWidth();
    ReflectHeight();
    ReflectWindow();
    ReflectCaptureCursor();
    ReflectCaptureAudio();
}

void CScreenCaptureController::EnableControls(bool enable)
{
    for (CWnd* control :
         {static_cast<CWnd*>(mCapture), static_cast<CWnd*>(mX), static_cast<CWnd*>(mY),
          static_cast<CWnd*>(mWidth), static_cast<CWnd*>(mHeight), static_cast<CWnd*>(mRegion),
          static_cast<CWnd*>(mPicker)})
        UControllerUtils::Enable(control, enable);
    // Makes the picker repaint, so that its picture follows the new state.
    if (Usable(mPicker))
        mPicker->Invalidate();
    UControllerUtils::Enable(mCaptureCursor, enable);
    UControllerUtils::Enable(mCaptureAudio, enable);
}

void CScreenCaptureController::Enable()
{
    // Enables X and Y in every mode; the Refresh after it disables them again in cursor mode, so
    // the order matters.
    EnableControls(true);
    Refresh();
}

void CScreenCaptureController::Disable() { EnableControls(false); }

// ok is only ever lowered here, never set to true, so the caller must start it at true.
char* CScreenCaptureController::GetText(bool& ok)
{
    if (!mInput)
        return UStringBuffer::Text("");
    CString text;
    // Held as int, so that left plus width can pass 65535 without wrapping.
    const int x = mInput->GetX(), y = mInput->GetY();
    const int width = mInput->GetWidth(), height = mInput->GetHeight();
    switch (mInput->GetCapture()) {
    case kCaptureFullScreen:
        text = kCaptureScreenText;
        break;
    case kCaptureRectangle:
        // The last two numbers are the right and bottom edges, not the size: x 10, y 20, width 300
        // and height 200 give "Region - (10, 20, 310, 220)".
        text.Format("Region - (%d, %d, %d, %d)", x, y, x + width, y + height);
        break;
    case kCaptureWindow:
        // Takes the title from the control, so it repeats what ReflectWindow last wrote there,
        // including "No window selected". The cast is needed because Format takes variable
        // arguments.
        text.Format("Window - %s",
                    static_cast<const char*>(UControllerUtils::GetText(mWindowTitle)));
        if (!mInput->GetWindow())
            ok = false;
        break;
    case kCaptureFollowCursor:
        text.Format("Cursor - %d x %d", width, height);
        break;
    }
    return UStringBuffer::Text(text);
}

bool CScreenCaptureController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                       LONG_PTR value2)
{
    // True tells the sender's side that the message was handled; other messages go to the base
    // class.
    switch (what) {
    case msgScreenInputCaptureChanged:
        ReflectCapture();
        return true;
    case msgScreenInputXChanged:
        ReflectX();
        return true;
    case msgScreenInputYChanged:
        ReflectY();
        return true;
    case msgScreenInputWidthChanged:
        ReflectWidth();
        return true;
    case msgScreenInputHeightChanged:
        ReflectHeight();
        return true;
    case msgScreenInputCaptureCursorChanged:
        ReflectCaptureCursor();
        return true;
    case msgScreenInputCaptureAudioChanged:
        ReflectCaptureAudio();
        return true;
    case msgScreenInputWindowChanged:
        ReflectWindow();
        return true;
    default:
        return CObjectController::Respond(what, sender, value1, value2);
    }
}

bool CScreenCaptureController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // Each pointer to a broadcaster is dropped when that object dies, so that no later Reflect or
    // Enter call uses it. The base class still gets the message.
    if (message == msgBroadcasterDestroyed) {
        UControllerUtils::ForgetDestroyed(data1, mInput);
        UControllerUtils::ForgetDestroyed(data1, mX);
        UControllerUtils::ForgetDestroyed(data1, mY);
        UControllerUtils::ForgetDestroyed(data1, mWidth);
        UControllerUtils::ForgetDestroyed(data1, mHeight);
        UControllerUtils::ForgetDestroyed(data1, mPicker);
        return CListener::ListenToMessage(message, data1, data2);
    }
    // A commit carries its sender in data1, which picks the field to read; one from an unknown
    // sender goes on to the base class.
    if (message == msgEntryCommitted) {
        if (mX && mX->IsSender(data1))
            EnterX();
        else if (mY && mY->IsSender(data1))
            EnterY();
        else if (mWidth && mWidth->IsSender(data1))
            EnterWidth();
        else if (mHeight && mHeight->IsSender(data1))
            EnterHeight();
        else
            return CListener::ListenToMessage(message, data1, data2);
        return true;
    }
    // Compared as a CBroadcaster pointer, since data1 is a bare address and a base part may lie at
    // another address than the whole object.
    if (message == msgWindowPicked && mPicker &&
        data1 == static_cast<const CBroadcaster*>(mPicker)) {
        // The pick counts as handled even when there is no input to store it in.
        if (mInput)
            mInput->SetWindow(mPicker->GetWindow());
        return true;
    }
    return CListener::ListenToMessage(message, data1, data2);
}

// ---- CScreenRecorderController

void CScreenRecorderController::SetRecorderControls(CButton* minimizeWhenCapture)
{
    mMinimizeWhenCapture = minimizeWhenCapture;
}

void CScreenRecorderController::SetAudioPanels(CPanel* first, CPanel* second)
{
    // Only stores the panels, either of which may be null; they take their enabled state at the
    // next ReflectCaptureAudio.
    mAudioPanels[0] = first;
    mAudioPanels[1] = second;
}

void CScreenRecorderController::SetScreenRecorder(CScreenRecorderSetting* setting)
{
    if (setting == mSetting)
        return;
    // Input and setting are both exchanged before Refresh, so that no Reflect method sees the
    // input of one setting beside the values of another. A null setting clears both.
    UControllerUtils::Swap(
        this, mInput, setting ? &setting->GetScreenInput() : static_cast<CScreenInput*>(nullptr));
    UControllerUtils::Swap(this, mSetting, setting);
    Refresh();
}

void CScreenRecorderController::ReflectMinimizeWhenCapture()
{
    if (mSetting)
        UCheckControls::SetChecked(mMinimizeWhenCapture, mSetting->GetMinimizeWhenCapture());
}

void CScreenRecorderController::ReflectCaptureAudio()
{
    if (!mInput)
        return;
    // The panels follow the stored audio switch, not a control of this controller.
    for (CPanel* panel : mAudioPanels)
        if (panel)
            panel->SetEnable(mInput->GetCaptureAudio());
}

void CScreenRecorderController::EnterMinimizeWhenCapture()
{
    if (mSetting && Usable(mMinimizeWhenCapture) &&
        !mSetting->SetMinimizeWhenCapture(IsChecked(*mMinimizeWhenCapture)))
        ReflectMinimizeWhenCapture();
}

void CScreenRecorderController::Refresh()
{
    CObjectController::Refresh();
    ReflectMinimizeWhenCapture();
    ReflectCaptureAudio();
}

void CScreenRecorderController::Enable()
{
    // The Refresh that follows also brings the audio panels up to date.
    UControllerUtils::Enable(mMinimizeWhenCapture, true);
    Refresh();
}

// Leaves the audio panels as they are.
void CScreenRecorderController::Disable() { UControllerUtils::Enable(mMinimizeWhenCapture, false); }

bool CScreenRecorderController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                        LONG_PTR value2)
{
    // Sent by the screen input, whereas the message below comes from the setting; both arrive here
    // because both objects are watched.
    if (what == msgScreenInputCaptureAudioChanged) {
        ReflectCaptureAudio();
        return true;
    }
    if (what == msgScreenRecorderSettingMinimizeWhenCaptureChanged) {
        ReflectMinimizeWhenCapture();
        return true;
    }
    return CObjectController::Respond(what, sender, value1, value2);
}

bool CScreenRecorderController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // The two are checked separately, as each reports its own end. Every message, this one
    // included, then goes on to the base class.
    if (message == msgBroadcasterDestroyed) {
        UControllerUtils::ForgetDestroyed(data1, mSetting);
        UControllerUtils::ForgetDestroyed(data1, mInput);
    }
    return CListener::ListenToMessage(message, data1, data2);
}
