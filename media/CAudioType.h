#pragma once
// CAudioType ("atyp"): the audio part of an output type: the container (WAV by default), the
// audio compressor and format (an embedded CAudioCodec) and the Windows Media profile (an
// embedded CWmCodec). The embedded objects announce their own changes; listen to them
// directly. Owns its embedded objects; one thread at a time.
#include "media/CAudioCodec.h"
#include "media/CMediaInfo.h"
#include "media/CWmCodec.h"

constexpr LONG kTypeIdAudioType = static_cast<LONG>(BigEndianCode("atyp"));

class CAudioType : public CMediaInfo {
public:
    CAudioType();
    CAudioType(const CAudioType& other);
    ~CAudioType() override;
    // Copies the container type and both embedded objects without announcing anything.
    CAudioType& operator=(const CAudioType& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    void Clean() override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    CAudioCodec& GetAudioCodec() { return mAudioCodec; }
    const CAudioCodec& GetAudioCodec() const { return mAudioCodec; }
    CWmCodec& GetWmCodec() { return mWmCodec; }
    const CWmCodec& GetWmCodec() const { return mWmCodec; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CAudioCodec mAudioCodec;
    CWmCodec mWmCodec;
};
