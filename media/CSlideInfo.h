#pragma once
// CSlideInfo ("slid"): one slide of a slide show: the picture file (an embedded CPersistFile),
// the picture's size and aspect ratio (the CImageInfo part) and how long the slide is shown.
// A duration must be a finite number of seconds above 0: 0, negative, NaN or infinite values are
// refused (the setter keeps the duration and reports no change), and a stored one that is not
// usable loads as the default. Owns its file; one thread at a time.
#include "media/CImageInfo.h"
#include "media/CPersistFile.h"

constexpr LONG kTypeIdSlideInfo = static_cast<LONG>(BigEndianCode("slid"));
constexpr LONG msgSlideInfoDurationChanged = static_cast<LONG>(BigEndianCode("slie"));

// Seconds a new slide is shown.
constexpr double kDefaultSlideDuration = 3.0;

class CSlideInfo : public CImageInfo {
public:
    CSlideInfo();
    CSlideInfo(const CSlideInfo& other);
    ~CSlideInfo() override;
    CSlideInfo& operator=(const CSlideInfo& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    // The CImageInfo part's Clean, then the picture file's.
    void Clean() override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    CPersistFile& GetImageFile() { return mImageFile; }
    const CPersistFile& GetImageFile() const { return mImageFile; }

    bool SetDuration(double seconds);
    double GetDuration() const { return mDuration; }
    // seconds when it is finite and above 0; else the current duration.
    virtual double ValidateDuration(double seconds);
    virtual void SideEffectDurationChanged();

    // Whether seconds can be a slide's duration: finite and above 0.
    static bool IsUsableDuration(double seconds);

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CPersistFile mImageFile;
    double mDuration = kDefaultSlideDuration;
};
