#pragma once
// CVideoInfo ("vinf"): the picture of a video stream or output plus its video type, frame rate
// and the source's display aspect ratio; setting the source ratio also sets the display ratio.
// One thread at a time; owns nothing.
#include "media/CImageInfo.h"
#include "graph/base/EMediaTypes.h"

constexpr LONG kTypeIdVideoInfo = static_cast<LONG>(BigEndianCode("vinf"));
constexpr LONG msgVideoInfoVideoTypeChanged =
    static_cast<LONG>(BigEndianCode("vinf")); // the type id
constexpr LONG msgVideoInfoFrameRateChanged = static_cast<LONG>(BigEndianCode("vini"));
constexpr LONG msgVideoInfoOriginalAspectRatioChanged = static_cast<LONG>(BigEndianCode("vinj"));

class CVideoInfo : public CImageInfo {
public:
    CVideoInfo();
    CVideoInfo(const CVideoInfo& other);
    ~CVideoInfo() override;
    CVideoInfo& operator=(const CVideoInfo& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    // The frame rate passes through ValidateFrameRate (a damaged file never leaves an unusable
    // rate); the source ratio is stored as read.
    void LoadSelf(CPersistStorage& storage) override;

    bool SetVideoType(EVideoType type);
    EVideoType GetVideoType() const { return mVideoType; }
    virtual EVideoType ValidateVideoType(EVideoType type);
    virtual void SideEffectVideoTypeChanged();

    bool SetFrameRate(double rate); // frames per second
    double GetFrameRate() const { return mFrameRate; }
    // A rate that is not a finite number above 0 becomes 0 (unknown).
    virtual double ValidateFrameRate(double rate);
    virtual void SideEffectFrameRateChanged();

    bool SetOriginalAspectRatio(double ratio);
    double GetOriginalAspectRatio() const { return mOriginalAspectRatio; }
    virtual double ValidateOriginalAspectRatio(double ratio); // snapped as the display ratio
    virtual void SideEffectOriginalAspectRatioChanged();      // SetAspectRatio with the new value

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

protected:
    // Stores without validating or announcing; for constructors that set other defaults.
    void SetDefaultVideo(double frameRate, double originalAspectRatio);

private:
    EVideoType mVideoType = kVideoDetect;
    double mFrameRate = 0.0;
    double mOriginalAspectRatio = 0.0;
};
