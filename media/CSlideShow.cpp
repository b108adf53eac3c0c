/*
 * Manages the slides of a show and keeps their durations in step with the show's own.
 * SetSlideDuration stores an accepted value and its side effect then passes it to the slides,
 * while AddSlideAt gives it to a slide as it enters. AddSlide and LoadSelf leave the slides' own
 * durations alone. Slides are reached through GetSlide, which relies on the type test of
 * CPersistItemList.
 */
#include "media/CSlideShow.h"

#include <cmath>

#include "media/UPropertyUtils.h"

namespace {

// The shortest slide: one picture at 30 a second is no slide.
constexpr double kShortestSlide = 1.0 / 30.0;

} // namespace

bool CSlideShow::Initialize()
{
    sMetaClass.SetType(kTypeIdSlideShow);
    sMetaClass.SetNewObjectFunc(&CSlideShow::Create);
    return true;
}

CPersistObject* CSlideShow::Create() { return new CSlideShow; }

// The type id given here is what lets GetSlide cast its items.
CSlideShow::CSlideShow() : mSlides(kTypeIdSlideInfo) {}
CSlideShow::CSlideShow(const CSlideShow& other)
    : CConvertVideo(other), mSlides(other.mSlides), mAutoDuration(other.mAutoDuration),
      mSlideDuration(other.mSlideDuration)
{}
CSlideShow::~CSlideShow() = default;

CSlideShow& CSlideShow::operator=(const CSlideShow& other)
{
    CConvertVideo::operator=(other);
    mSlides = other.mSlides;
    mAutoDuration = other.mAutoDuration;
    mSlideDuration = other.mSlideDuration;
    return *this;
}

LONG CSlideShow::GetObjectType() const { return kTypeIdSlideShow; }

bool CSlideShow::IsInstanceOf(LONG type) const
{
    return type == kTypeIdSlideShow || CConvertVideo::IsInstanceOf(type);
}

void CSlideShow::Clean()
{
    CConvertVideo::Clean();
    mSlides.Clean();
}

CPersistObject* CSlideShow::Clone() const
{
    auto* copy = new CSlideShow;
    *copy = *this;
    return copy;
}

void CSlideShow::SaveSelf(CPersistStorage& storage)
{
    CConvertVideo::SaveSelf(storage);
    storage.Save(mSlideDuration);
    mSlides.Save(storage);
}

void CSlideShow::LoadSelf(CPersistStorage& storage)
{
    CConvertVideo::LoadSelf(storage);
    double seconds = kDefaultSlideDuration;
    storage.Load(seconds);
    // An unusable stored value leaves the current duration in place. A usable one is written
    // directly, so it is not copied onto the slides, which load their own durations just below.
    if (std::isfinite(seconds) && seconds > kShortestSlide)
        mSlideDuration = seconds;
    mSlides.Load(storage);
}

bool CSlideShow::SetAutoDuration(bool automatic)
{
    if (!UPropertyUtils::Store(*this, mAutoDuration, ValidateAutoDuration(automatic),
                               msgSlideShowAutoDurationChanged))
        return false;
    SideEffectAutoDurationChanged();
    return true;
}

bool CSlideShow::ValidateAutoDuration(bool automatic)
{
    // Without a sound file a request for true turns into false, so it also switches off a setting
    // that was on. The path is looked at only during this call.
    return automatic && !GetInputFile().GetFilePath().IsEmpty();
}

void CSlideShow::SideEffectAutoDurationChanged() {}

bool CSlideShow::SetSlideDuration(double seconds)
{
    if (!UPropertyUtils::Store(*this, mSlideDuration, ValidateSlideDuration(seconds),
                               msgSlideShowSlideDurationChanged))
        return false;
    SideEffectSlideDurationChanged();
    return true;
}

double CSlideShow::ValidateSlideDuration(double seconds)
{
    // The comparison is strict: 0.04 is accepted, but exactly 1/30 (about 0.033) keeps the current
    // duration.
    return std::isfinite(seconds) && seconds > kShortestSlide ? seconds : mSlideDuration;
}

void CSlideShow::SideEffectSlideDurationChanged()
{
    // GetSlide gives null for an item that is not a slide, and such an item is skipped. Each slide
    // applies its own rule as well, which a duration above 1/30 meets by default.
    for (int i = 0; i < GetSlideCount(); ++i)
        if (CSlideInfo* slide = GetSlide(i))
            slide->SetDuration(mSlideDuration);
}

void CSlideShow::AddSlideAt(CSlideInfo* slide, int index)
{
    if (slide == nullptr)
        return;
    // Set before insertion, so the slide already has the show's duration when it joins the list.
    slide->SetDuration(mSlideDuration);
    mSlides.AddAt(slide, index);
}

void CSlideShow::AddSlide(CSlideInfo* slide)
{
    // The slide's own duration survives here, until the next accepted change of the show's
    // duration overwrites it.
    if (slide != nullptr)
        mSlides.Add(slide);
}

void CSlideShow::RemoveSlide(CSlideInfo* slide) { mSlides.Remove(slide); }

CSlideInfo* CSlideShow::GetSlide(int index) const
{
    // The cast relies on GetItem returning only items of the slide type or null, and a null stays
    // null through it.
    return static_cast<CSlideInfo*>(mSlides.GetItem(index));
}
