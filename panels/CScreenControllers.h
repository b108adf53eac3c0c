#pragma once
// CScreenCaptureController and CScreenRecorderController. The first mirrors what part of the
// screen a CScreenInput captures (the mode, the rectangle, the picked window, the cursor and
// audio switches) into a panel's controls and writes the user's entries back; each mode shows
// only the controls it uses. Typed positions and sizes below 0 store 0, heights below 32 store
// 32, and numbers past 65535 are refused; the stored value is then shown again. The second
// mirrors the screen recorder's own switch and enables the audio panels while the recorder's
// screen part captures audio. The objects, the controls and the panels are borrowed (the panel
// owns the controls, the owner the objects, which must outlive their hand-over).
// User-interface thread.
#include "appkit/CEntryField.h"
#include "appkit/CPanel.h"
#include "appkit/CWindowPicker.h"
#include "core/CObjectController.h"
#include "media/CScreenInput.h"
#include "media/CScreenRecorderSetting.h"
#include "platform/mfc/CControls.h"

class CScreenCaptureController : public CObjectController {
public:
    static constexpr const char* kCaptureScreenText = "Screen";
    static constexpr const char* kCaptureRectText = "Region";
    static constexpr const char* kCaptureWindowText = "Window";
    static constexpr const char* kCaptureCursorText = "Cursor Area";
    static constexpr long long kMinHeight = 32;

    CScreenCaptureController() = default;
    ~CScreenCaptureController() override = default;

    // Listens to the four fields and the picker.
    void SetControls(CComboBox* capture, CEntryField* x, CEntryField* y, CEntryField* width,
                     CEntryField* height, CButton* region, CWindowPicker* picker,
                     CStatic* windowTitle, CButton* captureCursor, CButton* captureAudio);
    void SetStatics(CStatic* xLabel, CStatic* yLabel, CStatic* widthLabel, CStatic* heightLabel);
    void SetScreenCapture(CScreenInput* input);
    CScreenInput* GetScreenCapture() const { return mInput; }

    void PopulateCaptureCombo();
    void ReflectCapture();
    void ReflectX();
    void ReflectY();
    void ReflectWidth();
    void ReflectHeight();
    void ReflectWindow();
    void ReflectCaptureCursor();
    void ReflectCaptureAudio();
    void EnterCapture();
    void EnterX();
    void EnterY();
    void EnterWidth();
    void EnterHeight();
    void EnterCaptureCursor();
    void EnterCaptureAudio();

    void Refresh() override;
    void Enable() override;
    void Disable() override;
    // "Screen", "Region - (left, top, right, bottom)", "Window - title" (ok false without a
    // window) or "Cursor - width x height"; empty without an object.
    char* GetText(bool& ok) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    // The field's number bounded below by floor; false (the field shown again by the caller)
    // when it is not a number that fits 16 bits. bounded tells that the floor replaced it.
    static bool ReadCoordinate(const CEntryField& field, long long floor, USHORT& value,
                               bool& bounded);
    void ReflectPosition(CEntryField* field, USHORT value);
    void ReflectSize(CEntryField* field, USHORT value);
    void EnterNumber(CEntryField* field, long long floor, bool (CScreenInput::*set)(USHORT),
                     void (CScreenCaptureController::*reflect)());
    void EnableControls(bool enable);

    CScreenInput* mInput = nullptr;
    CComboBox* mCapture = nullptr;
    CEntryField* mX = nullptr;
    CEntryField* mY = nullptr;
    CEntryField* mWidth = nullptr;
    CEntryField* mHeight = nullptr;
    CButton* mRegion = nullptr;
    CWindowPicker* mPicker = nullptr;
    CStatic* mWindowTitle = nullptr;
    CButton* mCaptureCursor = nullptr;
    CButton* mCaptureAudio = nullptr;
    CStatic* mXLabel = nullptr;
    CStatic* mYLabel = nullptr;
    CStatic* mWidthLabel = nullptr;
    CStatic* mHeightLabel = nullptr;
};

class CScreenRecorderController : public CObjectController {
public:
    CScreenRecorderController() = default;
    ~CScreenRecorderController() override = default;

    void SetRecorderControls(CButton* minimizeWhenCapture);
    void SetAudioPanels(CPanel* first, CPanel* second);
    // Listens to the setting and to its screen part.
    void SetScreenRecorder(CScreenRecorderSetting* setting);
    CScreenRecorderSetting* GetScreenRecorder() const { return mSetting; }

    void ReflectMinimizeWhenCapture();
    void ReflectCaptureAudio();
    void EnterMinimizeWhenCapture();

    void Refresh() override;
    void Enable() override;
    void Disable() override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    CScreenRecorderSetting* mSetting = nullptr;
    CScreenInput* mInput = nullptr; // the setting's screen part, listened to beside it
    CButton* mMinimizeWhenCapture = nullptr;
    CPanel* mAudioPanels[2] = {nullptr, nullptr};
};
