/*
 * Holds a keyboard shortcut as three modifier flags and one key code, and copies, saves and loads
 * it. Setters validate, store with the property's own message and then call a hook. Loading
 * bypasses the setters and reads the flags straight into their fields, while the key code first
 * passes ValidateKeyCode and IsKeyCode. SaveSelf and LoadSelf must keep the same field order.
 */
#include "media/CHotKey.h"

#include "media/ULoadedValues.h"
#include "media/UPropertyUtils.h"

bool CHotKey::Initialize()
{
    sMetaClass.SetType(kTypeIdHotKey);
    sMetaClass.SetNewObjectFunc(&CHotKey::Create);
    return true;
}

CPersistObject* CHotKey::Create() { return new CHotKey; }

CHotKey::CHotKey() = default;
CHotKey::CHotKey(const CHotKey& other)
    : CPersistObject(other), mCtl(other.mCtl), mAlt(other.mAlt), mShift(other.mShift),
      mKeyCode(other.mKeyCode)
{}
CHotKey::~CHotKey() = default;

CHotKey& CHotKey::operator=(const CHotKey& other)
{
    CPersistObject::operator=(other);
    mCtl = other.mCtl;
    mAlt = other.mAlt;
    mShift = other.mShift;
    mKeyCode = other.mKeyCode;
    return *this;
}

LONG CHotKey::GetObjectType() const { return kTypeIdHotKey; }

bool CHotKey::IsInstanceOf(LONG type) const
{
    return type == kTypeIdHotKey || CPersistObject::IsInstanceOf(type);
}

CPersistObject* CHotKey::Clone() const
{
    auto* copy = new CHotKey;
    *copy = *this;
    return copy;
}

void CHotKey::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    storage.Save(mCtl);
    storage.Save(mAlt);
    storage.Save(mShift);
    storage.Save(mKeyCode);
}

void CHotKey::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    storage.Load(mCtl);
    storage.Load(mAlt);
    storage.Load(mShift);
    // The code goes through a local so that IsKeyCode can judge it before the field is touched. If
    // the read left the local unchanged it would be 0, which IsKeyCode refuses.
    unsigned char code = 0;
    storage.Load(code);
    code = ValidateKeyCode(code);
    ULoadedValues::Take(mKeyCode, code, IsKeyCode(code));
}

bool CHotKey::SetCtl(bool value)
{
    if (!UPropertyUtils::Store(*this, mCtl, ValidateCtl(value), msgHotKeyCtlChanged))
        return false;
    SideEffectCtlChanged();
    return true;
}

bool CHotKey::SetAlt(bool value)
{
    if (!UPropertyUtils::Store(*this, mAlt, ValidateAlt(value), msgHotKeyAltChanged))
        return false;
    SideEffectAltChanged();
    return true;
}

bool CHotKey::SetShift(bool value)
{
    if (!UPropertyUtils::Store(*this, mShift, ValidateShift(value), msgHotKeyShiftChanged))
        return false;
    SideEffectShiftChanged();
    return true;
}

bool CHotKey::SetKeyCode(unsigned char value)
{
    if (!UPropertyUtils::Store(*this, mKeyCode, ValidateKeyCode(value), msgHotKeyCodeChanged))
        return false;
    SideEffectKeyCodeChanged();
    return true;
}

bool CHotKey::ValidateCtl(bool value) { return value; }
void CHotKey::SideEffectCtlChanged() {}
bool CHotKey::ValidateAlt(bool value) { return value; }
void CHotKey::SideEffectAltChanged() {}
bool CHotKey::ValidateShift(bool value) { return value; }
void CHotKey::SideEffectShiftChanged() {}
unsigned char CHotKey::ValidateKeyCode(unsigned char value) { return value; }
void CHotKey::SideEffectKeyCodeChanged() {}

// Tells whether a Windows virtual-key code can be the main key of a shortcut. Shift, Ctrl and Alt
// are refused, both as general keys and as left or right ones; they are expressed by the three
// flags instead.
bool CHotKey::IsKeyCode(unsigned char code)
{
    constexpr unsigned char kShift = 0x10, kControl = 0x11, kMenu = 0x12;
    constexpr unsigned char kLeftShift = 0xA0, kRightMenu = 0xA5;
    if (code == 0 || code == 0xFF || code == kShift || code == kControl || code == kMenu)
        return false;
    // Refuses the run from left Shift to right Alt, 0xA0 to 0xA5 inclusive: 0xA2 is neither below
    // nor above it and gives false, while 0x41 (the A key) and 0xA6 give true.
    return code < kLeftShift || code > kRightMenu;
}
