/*
 * Declares four properties with the same pattern: a setter that returns whether Store accepted the
 * value, a getter, and a virtual pair to validate and to react. A derived class changes the rules
 * or adds consequences by overriding the pair, without touching the setter.
 */
#pragma once
// CVideoCodec ("vcod"): the chosen video compressor (by display name), its quality (0 to 100)
// and a flag. TempVideoType is the fallback type read from files of the older layout only.
// One thread at a time; owns nothing.
#include "core/CPersistObject.h"
#include "graph/base/EMediaTypes.h"
#include "platform/mfc/CString.h"

// This id is what GetObjectType returns and IsInstanceOf compares.
constexpr LONG kTypeIdVideoCodec = static_cast<LONG>(BigEndianCode("vcod"));
// The message codes continue from the type id in the last letter, e to h, so each property can be
// told apart by its listeners.
constexpr LONG msgVideoCodecDisplayNameChanged = static_cast<LONG>(BigEndianCode("vcoe"));
constexpr LONG msgVideoCodecDeviceNameChanged = static_cast<LONG>(BigEndianCode("vcof"));
constexpr LONG msgVideoCodecQualityChanged = static_cast<LONG>(BigEndianCode("vcog"));
constexpr LONG msgVideoCodecAsIsChanged = static_cast<LONG>(BigEndianCode("vcoh"));

class CVideoCodec : public CPersistObject {
public:
    CVideoCodec();
    CVideoCodec(const CVideoCodec& other);
    ~CVideoCodec() override;
    CVideoCodec& operator=(const CVideoCodec& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetDisplayName(const char* name);
    CString GetDisplayName() const { return mDisplayName; }
    // Runs before the value is stored; the result is what gets stored.
    virtual CString ValidateDisplayName(const char* name);
    // Runs after a successful store, so an override already sees the new value through the getter.
    virtual void SideEffectDisplayNameChanged();

    bool SetDeviceName(const char* name);
    CString GetDeviceName() const { return mDeviceName; }
    virtual CString ValidateDeviceName(const char* name);
    virtual void SideEffectDeviceNameChanged();

    bool SetQuality(unsigned char quality);
    unsigned char GetQuality() const { return mQuality; }
    virtual unsigned char ValidateQuality(unsigned char quality); // above 100 becomes 100
    virtual void SideEffectQualityChanged();

    bool SetAsIs(bool asIs);
    bool GetAsIs() const { return mAsIs; }
    virtual bool ValidateAsIs(bool asIs);
    virtual void SideEffectAsIsChanged();

    // There is no setter: the value comes from the default, a copy or a load.
    EVideoType GetTempVideoType() const { return mTempVideoType; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CString mDisplayName;
    CString mDeviceName;
    // Within the 0 to 100 range that ValidateQuality keeps.
    unsigned char mQuality = 75;
    bool mAsIs = false;
    EVideoType mTempVideoType = kVideoMjpeg;
};
