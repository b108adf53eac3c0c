#pragma once
// CSlideShow ("slsh"): a slide show to write: the pictures (an owning list of CSlideInfo in show
// order), the seconds each is shown, and the conversion task it is (the CConvertVideo part,
// whose input file is the background sound, empty for none, and whose probed input holds the
// sound's length). AutoDuration (the slide duration follows the sound's length) can be on only
// while there is a sound file. A slide duration must be finite and above 1/30 s; another value
// is refused and the duration kept. An accepted one is copied onto every slide. AutoDuration is
// not saved. Owns its slides; one thread at a time.
#include "media/CConvertVideo.h"
#include "media/CPersistItemList.h"
#include "media/CSlideInfo.h"

constexpr LONG kTypeIdSlideShow = static_cast<LONG>(BigEndianCode("slsh"));
constexpr LONG msgSlideShowAutoDurationChanged = kTypeIdSlideShow;
constexpr LONG msgSlideShowSlideDurationChanged = static_cast<LONG>(BigEndianCode("slsi"));

class CSlideShow : public CConvertVideo {
public:
    CSlideShow();
    CSlideShow(const CSlideShow& other);
    ~CSlideShow() override;
    CSlideShow& operator=(const CSlideShow& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    // The CConvertVideo part's Clean, then the slide list's (which deletes the slides).
    void Clean() override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetAutoDuration(bool automatic);
    bool GetAutoDuration() const { return mAutoDuration; }
    // true only when asked and the sound file's path is not empty.
    virtual bool ValidateAutoDuration(bool automatic);
    virtual void SideEffectAutoDurationChanged();

    bool SetSlideDuration(double seconds);
    double GetSlideDuration() const { return mSlideDuration; }
    // seconds when finite and above 1/30; else the current duration.
    virtual double ValidateSlideDuration(double seconds);
    // Every slide's duration, first to last, set to the slide duration.
    virtual void SideEffectSlideDurationChanged();

    // The slide gets the show's duration and is inserted at index (beyond the end: appended);
    // the list takes ownership. Null is ignored.
    void AddSlideAt(CSlideInfo* slide, int index);
    // Appended as it is; the list takes ownership. Null is ignored.
    void AddSlide(CSlideInfo* slide);
    // Taken out of the list; the caller owns it again.
    void RemoveSlide(CSlideInfo* slide);
    int GetSlideCount() const { return mSlides.GetItemCount(); }
    // Borrowed; null out of range.
    CSlideInfo* GetSlide(int index) const;
    int GetSlideIndex(CSlideInfo* slide) const { return mSlides.GetIndex(slide); }
    CPersistList* GetSlides() { return &mSlides; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CPersistItemList mSlides; // CSlideInfo items, owned
    bool mAutoDuration = false;
    double mSlideDuration = kDefaultSlideDuration;
};
