#pragma once
// CWmCodec ("wmcd"): the Windows Media system profile to write with: its version (8 by
// default) and its name. One thread at a time; owns nothing.
#include "core/CPersistObject.h"
#include "platform/mfc/CString.h"

constexpr LONG kTypeIdWmCodec = static_cast<LONG>(BigEndianCode("wmcd"));
constexpr LONG msgWmCodecVersionChanged = static_cast<LONG>(BigEndianCode("wmcd")); // the type id
constexpr LONG msgWmCodecProfileChanged = static_cast<LONG>(BigEndianCode("wmce"));

class CWmCodec : public CPersistObject {
public:
    CWmCodec();
    CWmCodec(const CWmCodec& other);
    ~CWmCodec() override;
    CWmCodec& operator=(const CWmCodec& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    // The Windows Media version; it hides CPersistObject::GetVersion, the stored format version.
    bool SetVersion(USHORT version);
    USHORT GetVersion() const { return mVersion; }
    virtual USHORT ValidateVersion(USHORT version);
    virtual void SideEffectVersionChanged();

    bool SetProfile(const char* name);
    const CString& GetProfile() const { return mProfile; }
    virtual CString ValidateProfile(const char* name);
    virtual void SideEffectProfileChanged();

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    USHORT mVersion = 8;
    CString mProfile;
};
