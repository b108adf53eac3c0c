#pragma once
// CHotKey ("hotk"): one global hot key: the modifiers Ctrl, Alt and Shift and a virtual-key
// code (Escape by default). A loaded key code that names no key (0, 255) or a modifier alone
// keeps the code held before the load. One thread at a time; owns nothing.
#include "core/CPersistObject.h"

constexpr LONG kTypeIdHotKey = static_cast<LONG>(BigEndianCode("hotk"));
constexpr LONG msgHotKeyCtlChanged = static_cast<LONG>(BigEndianCode("hotl"));
constexpr LONG msgHotKeyAltChanged = static_cast<LONG>(BigEndianCode("hotm"));
constexpr LONG msgHotKeyShiftChanged = static_cast<LONG>(BigEndianCode("hotn"));
constexpr LONG msgHotKeyCodeChanged = static_cast<LONG>(BigEndianCode("hoto"));

class CHotKey : public CPersistObject {
public:
    CHotKey();
    CHotKey(const CHotKey& other);
    ~CHotKey() override;
    CHotKey& operator=(const CHotKey& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;
    // A virtual-key code that a hot key can be made of: 1 to 254, no modifier key.
    static bool IsKeyCode(unsigned char code);

    bool SetCtl(bool value);
    bool GetCtl() const { return mCtl; }
    virtual bool ValidateCtl(bool value);
    virtual void SideEffectCtlChanged();

    bool SetAlt(bool value);
    bool GetAlt() const { return mAlt; }
    virtual bool ValidateAlt(bool value);
    virtual void SideEffectAltChanged();

    bool SetShift(bool value);
    bool GetShift() const { return mShift; }
    virtual bool ValidateShift(bool value);
    virtual void SideEffectShiftChanged();

    bool SetKeyCode(unsigned char value);
    unsigned char GetKeyCode() const { return mKeyCode; }
    virtual unsigned char ValidateKeyCode(unsigned char value);
    virtual void SideEffectKeyCodeChanged();

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    bool mCtl = true;
    bool mAlt = true;
    bool mShift = false;
    unsigned char mKeyCode = 27;
};
