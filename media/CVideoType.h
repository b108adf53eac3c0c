#pragma once
// CVideoType ("vtyp"): the complete output type of a conversion: the audio part of CAudioType
// (container AVI by default), the output picture (an embedded CVideoOutput) and the video
// compressor (an embedded CVideoCodec). Saved alone it is a settings file. The embedded
// objects announce their own changes. Owns its embedded objects; one thread at a time.
#include "media/CAudioType.h"
#include "media/CVideoCodec.h"
#include "media/CVideoOutput.h"

constexpr LONG kTypeIdVideoType = static_cast<LONG>(BigEndianCode("vtyp"));

class CVideoType : public CAudioType {
public:
    CVideoType();
    CVideoType(const CVideoType& other);
    ~CVideoType() override;
    // Copies the whole output type without announcing anything.
    CVideoType& operator=(const CVideoType& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    void Clean() override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    // Every container type is taken as it is.
    ESplitterType ValidateSplitterType(ESplitterType type) override;

    CVideoOutput& GetVideoOutput() { return mVideoOutput; }
    const CVideoOutput& GetVideoOutput() const { return mVideoOutput; }
    CVideoCodec& GetVideoCodec() { return mVideoCodec; }
    const CVideoCodec& GetVideoCodec() const { return mVideoCodec; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CVideoOutput mVideoOutput;
    CVideoCodec mVideoCodec;
};
