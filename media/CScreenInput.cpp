/*
 * Keeps the capture choices of a recording as separate properties. Each setter passes the value
 * through its virtual Validate hook, lets Store compare and announce it, and calls the SideEffect
 * hook only when Store reports a change. LoadSelf works differently: it reads into locals where a
 * value needs checking and then writes the fields directly, so no side effect runs. SaveSelf and
 * LoadSelf must list the same values in the same order and widths.
 */
#include "media/CScreenInput.h"

#include "media/ULoadedValues.h"
#include "media/UPropertyUtils.h"

bool CScreenInput::Initialize()
{
    sMetaClass.SetType(kTypeIdScreenInput);
    sMetaClass.SetNewObjectFunc(&CScreenInput::Create);
    return true;
}

CPersistObject* CScreenInput::Create() { return new CScreenInput; }

CScreenInput::CScreenInput() = default;
// Every field is named here and again in operator=, so a new field has to be added to both, or
// copies and clones will carry its default instead.
CScreenInput::CScreenInput(const CScreenInput& other)
    : CPersistObject(other), mCapture(other.mCapture), mX(other.mX), mY(other.mY),
      mWidth(other.mWidth), mHeight(other.mHeight), mCaptureCursor(other.mCaptureCursor),
      mCaptureAudio(other.mCaptureAudio), mWindow(other.mWindow)
{}
CScreenInput::~CScreenInput() = default;

CScreenInput& CScreenInput::operator=(const CScreenInput& other)
{
    CPersistObject::operator=(other);
    mCapture = other.mCapture;
    mX = other.mX;
    mY = other.mY;
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mCaptureCursor = other.mCaptureCursor;
    mCaptureAudio = other.mCaptureAudio;
    mWindow = other.mWindow;
    return *this;
}

LONG CScreenInput::GetObjectType() const { return kTypeIdScreenInput; }

bool CScreenInput::IsInstanceOf(LONG type) const
{
    return type == kTypeIdScreenInput || CPersistObject::IsInstanceOf(type);
}

CPersistObject* CScreenInput::Clone() const
{
    // The copy starts with the default settings and then has all of them overwritten by the
    // assignment, the borrowed window handle included. The caller owns the result.
    auto* copy = new CScreenInput;
    *copy = *this;
    return copy;
}

void CScreenInput::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    // The mode is written as a LONG, and LoadSelf reads a LONG back; the two must keep the same
    // width, or every value after it would be read from the wrong place.
    storage.Save(static_cast<LONG>(mCapture));
    storage.Save(mX);
    storage.Save(mY);
    storage.Save(mWidth);
    storage.Save(mHeight);
    storage.Save(mCaptureCursor);
    storage.Save(mCaptureAudio);
}

void CScreenInput::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    LONG capture = 0;
    // Width and height start at 0, so if a load leaves them untouched the rectangle fails the test
    // below and the old one stays.
    USHORT x = 0, y = 0, width = 0, height = 0;
    storage.Load(capture);
    storage.Load(x);
    storage.Load(y);
    storage.Load(width);
    storage.Load(height);
    // These two go straight into their members without a Validate call, since either value of a
    // bool is acceptable here.
    storage.Load(mCaptureCursor);
    storage.Load(mCaptureAudio);
    // The raw code is cast before it is known to be a mode. The check that follows is made on what
    // ValidateCapture returns, so an override may map an odd code to a usable one.
    const EScreenCapture mode = ValidateCapture(static_cast<EScreenCapture>(capture));
    ULoadedValues::Take(mCapture, mode, IsCaptureMode(mode));
    // The rectangle is taken whole or not at all: an empty one, or one whose far edge lies past
    // the coordinates a screen can have, would capture nothing or outside every screen.
    if (width != 0 && height != 0 && x + width <= 0xFFFF && y + height <= 0xFFFF) {
        // The sums in the test are made in int, so they cannot wrap: x 65000 with width 535 gives
        // 65535 and passes, while width 600 gives 65600 and is refused. In 16 bits that second sum
        // would be 64 and would pass.
        mX = ValidateX(x);
        mY = ValidateY(y);
        mWidth = ValidateWidth(width);
        mHeight = ValidateHeight(height);
    }
}

bool CScreenInput::SetCapture(EScreenCapture value)
{
    if (!UPropertyUtils::Store(*this, mCapture, ValidateCapture(value),
                               msgScreenInputCaptureChanged))
        return false;
    // Called after the new mode is stored, so an override can read it with GetCapture.
    SideEffectCaptureChanged();
    return true;
}

bool CScreenInput::SetX(USHORT value)
{
    // Each coordinate has its own message, so moving the rectangle both ways takes two calls and
    // can be announced twice.
    if (!UPropertyUtils::Store(*this, mX, ValidateX(value), msgScreenInputXChanged))
        return false;
    SideEffectXChanged();
    return true;
}

bool CScreenInput::SetY(USHORT value)
{
    if (!UPropertyUtils::Store(*this, mY, ValidateY(value), msgScreenInputYChanged))
        return false;
    SideEffectYChanged();
    return true;
}

bool CScreenInput::SetWidth(USHORT value)
{
    if (!UPropertyUtils::Store(*this, mWidth, ValidateWidth(value), msgScreenInputWidthChanged))
        return false;
    SideEffectWidthChanged();
    return true;
}

bool CScreenInput::SetHeight(USHORT value)
{
    if (!UPropertyUtils::Store(*this, mHeight, ValidateHeight(value), msgScreenInputHeightChanged))
        return false;
    SideEffectHeightChanged();
    return true;
}

bool CScreenInput::SetCaptureCursor(bool value)
{
    if (!UPropertyUtils::Store(*this, mCaptureCursor, ValidateCaptureCursor(value),
                               msgScreenInputCaptureCursorChanged))
        return false;
    SideEffectCaptureCursorChanged();
    return true;
}

bool CScreenInput::SetCaptureAudio(bool value)
{
    if (!UPropertyUtils::Store(*this, mCaptureAudio, ValidateCaptureAudio(value),
                               msgScreenInputCaptureAudioChanged))
        return false;
    SideEffectCaptureAudioChanged();
    return true;
}

bool CScreenInput::SetWindow(HWND value)
{
    // Only the handle value is kept. The window still belongs to whoever created it and is not
    // closed by this object.
    if (!UPropertyUtils::Store(*this, mWindow, ValidateWindow(value), msgScreenInputWindowChanged))
        return false;
    SideEffectWindowChanged();
    return true;
}

// The default hooks accept any value and do nothing afterwards. An override of the mode or
// rectangle hooks also affects loading, because LoadSelf calls them too.
EScreenCapture CScreenInput::ValidateCapture(EScreenCapture value) { return value; }
void CScreenInput::SideEffectCaptureChanged() {}
USHORT CScreenInput::ValidateX(USHORT value) { return value; }
void CScreenInput::SideEffectXChanged() {}
USHORT CScreenInput::ValidateY(USHORT value) { return value; }
void CScreenInput::SideEffectYChanged() {}
USHORT CScreenInput::ValidateWidth(USHORT value) { return value; }
void CScreenInput::SideEffectWidthChanged() {}
USHORT CScreenInput::ValidateHeight(USHORT value) { return value; }
void CScreenInput::SideEffectHeightChanged() {}
bool CScreenInput::ValidateCaptureCursor(bool value) { return value; }
void CScreenInput::SideEffectCaptureCursorChanged() {}
bool CScreenInput::ValidateCaptureAudio(bool value) { return value; }
void CScreenInput::SideEffectCaptureAudioChanged() {}
HWND CScreenInput::ValidateWindow(HWND value) { return value; }
void CScreenInput::SideEffectWindowChanged() {}

// Takes a plain LONG so that a code outside the enumeration can be tested. A new mode must be
// added here, or a stored one will be rejected on load.
bool CScreenInput::IsCaptureMode(LONG code)
{
    return code == kCaptureFullScreen || code == kCaptureRectangle || code == kCaptureWindow ||
           code == kCaptureFollowCursor;
}
