#pragma once
// CScreenInput ("sccp"): what part of the screen a recording captures: the mode, a
// rectangle, whether the cursor and audio are captured, and the window of window mode. The
// window is a handle of this session: it is copied but never saved, and a load leaves it as it
// was. A loaded mode outside the enumeration, or a rectangle that is empty or reaches past the
// coordinate range, keeps the values held before the load. One thread at a time; owns nothing
// (the window is borrowed).
#include "core/CPersistObject.h"
#include "graph/wrappers/EScreenCapture.h"
#include "platform/win32/WinTypes.h"

constexpr LONG kTypeIdScreenInput = static_cast<LONG>(BigEndianCode("sccp"));
constexpr LONG msgScreenInputCaptureChanged = static_cast<LONG>(BigEndianCode("sccq"));
constexpr LONG msgScreenInputXChanged = static_cast<LONG>(BigEndianCode("sccr"));
constexpr LONG msgScreenInputYChanged = static_cast<LONG>(BigEndianCode("sccs"));
constexpr LONG msgScreenInputWidthChanged = static_cast<LONG>(BigEndianCode("scct"));
constexpr LONG msgScreenInputHeightChanged = static_cast<LONG>(BigEndianCode("sccu"));
constexpr LONG msgScreenInputCaptureCursorChanged = static_cast<LONG>(BigEndianCode("sccv"));
constexpr LONG msgScreenInputCaptureAudioChanged = static_cast<LONG>(BigEndianCode("sccw"));
constexpr LONG msgScreenInputWindowChanged = static_cast<LONG>(BigEndianCode("sccx"));

class CScreenInput : public CPersistObject {
public:
    CScreenInput();
    CScreenInput(const CScreenInput& other);
    ~CScreenInput() override;
    CScreenInput& operator=(const CScreenInput& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;
    // The modes of EScreenCapture; any other code is damage.
    static bool IsCaptureMode(LONG code);

    bool SetCapture(EScreenCapture value);
    EScreenCapture GetCapture() const { return mCapture; }
    virtual EScreenCapture ValidateCapture(EScreenCapture value);
    virtual void SideEffectCaptureChanged();

    bool SetX(USHORT value);
    USHORT GetX() const { return mX; }
    virtual USHORT ValidateX(USHORT value);
    virtual void SideEffectXChanged();

    bool SetY(USHORT value);
    USHORT GetY() const { return mY; }
    virtual USHORT ValidateY(USHORT value);
    virtual void SideEffectYChanged();

    bool SetWidth(USHORT value);
    USHORT GetWidth() const { return mWidth; }
    virtual USHORT ValidateWidth(USHORT value);
    virtual void SideEffectWidthChanged();

    bool SetHeight(USHORT value);
    USHORT GetHeight() const { return mHeight; }
    virtual USHORT ValidateHeight(USHORT value);
    virtual void SideEffectHeightChanged();

    bool SetCaptureCursor(bool value);
    bool GetCaptureCursor() const { return mCaptureCursor; }
    virtual bool ValidateCaptureCursor(bool value);
    virtual void SideEffectCaptureCursorChanged();

    bool SetCaptureAudio(bool value);
    bool GetCaptureAudio() const { return mCaptureAudio; }
    virtual bool ValidateCaptureAudio(bool value);
    virtual void SideEffectCaptureAudioChanged();

    bool SetWindow(HWND value);
    HWND GetWindow() const { return mWindow; }
    virtual HWND ValidateWindow(HWND value);
    virtual void SideEffectWindowChanged();

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    EScreenCapture mCapture = kCaptureFullScreen;
    USHORT mX = 0;
    USHORT mY = 0;
    USHORT mWidth = 320;
    USHORT mHeight = 240;
    bool mCaptureCursor = true;
    bool mCaptureAudio = false;
    HWND mWindow = nullptr;
};
