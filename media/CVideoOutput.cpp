/*
 * Describes the picture a conversion should produce, adding size, rate, timecode and scaling
 * choices to CVideoInfo. It tightens the inherited validators with lower limits, which take effect
 * inside base code because they are virtual. ShortCut fills in a disc preset by way of the
 * ordinary setters, so each change is validated and announced as if made singly, and a listener
 * can see the steps in between.
 */
#include "media/CVideoOutput.h"

#include <cmath>

#include "media/ULoadedValues.h"
#include "media/UPropertyUtils.h"

namespace {

constexpr USHORT kMinimumSide = 32;
constexpr double kMinimumFrameRate = 2.5;

// One width serves both TV systems, as the presets differ between them only in height.
struct SDiscSize {
    USHORT width;
    USHORT ntscHeight;
    USHORT palHeight;
};

// The picture size of a disc preset; false when the preset leaves the size alone.
bool GetDiscSize(EDiscType disc, int quality, SDiscSize& size)
{
    // Indexed by quality, from 0 for the smallest picture to 3 for the largest.
    static constexpr SDiscSize kDvd[] = {
        {352, 240, 288}, {352, 480, 576}, {704, 480, 576}, {720, 480, 576}};
    switch (disc) {
    case kDiscDvd:
        // Keeps the index inside the four rows; size is left untouched when this fails.
        if (quality < 0 || quality > 3)
            return false;
        size = kDvd[quality];
        return true;
    case kDiscSvcd:
        size = {480, 480, 576};
        return true;
    case kDiscVcd:
        size = {352, 240, 288};
        return true;
    case kDiscDv:
        size = {720, 480, 576};
        return true;
    }
    // Reached by a disc type without a case above.
    return false;
}

} // namespace

bool CVideoOutput::Initialize()
{
    sMetaClass.SetType(kTypeIdVideoOutput);
    sMetaClass.SetNewObjectFunc(&CVideoOutput::Create);
    return true;
}

CPersistObject* CVideoOutput::Create() { return new CVideoOutput; }

CVideoOutput::CVideoOutput()
{
    // 320 by 240 has the ratio 4:3, so size and ratio agree from the start.
    SetDefaultPicture(320, 240, 4.0 / 3.0);
    SetDefaultVideo(29.97, 4.0 / 3.0);
}

CVideoOutput::CVideoOutput(const CVideoOutput& other)
    : CVideoInfo(other), mKeepSize(other.mKeepSize), mKeepFrameRate(other.mKeepFrameRate),
      mRegulateTimecode(other.mRegulateTimecode), mScaling(other.mScaling)
{}

CVideoOutput::~CVideoOutput() = default;

CVideoOutput& CVideoOutput::operator=(const CVideoOutput& other)
{
    CVideoInfo::operator=(other);
    mKeepSize = other.mKeepSize;
    mKeepFrameRate = other.mKeepFrameRate;
    mRegulateTimecode = other.mRegulateTimecode;
    mScaling = other.mScaling;
    return *this;
}

LONG CVideoOutput::GetObjectType() const { return kTypeIdVideoOutput; }

bool CVideoOutput::IsInstanceOf(LONG type) const
{
    return type == kTypeIdVideoOutput || CVideoInfo::IsInstanceOf(type);
}

CPersistObject* CVideoOutput::Clone() const
{
    auto* copy = new CVideoOutput;
    *copy = *this;
    return copy;
}

void CVideoOutput::SaveSelf(CPersistStorage& storage)
{
    CVideoInfo::SaveSelf(storage);
    // These four values follow the whole CVideoInfo part; LoadSelf depends on this order.
    storage.Save(mKeepSize);
    storage.Save(mKeepFrameRate);
    storage.Save(mRegulateTimecode);
    storage.Save(static_cast<LONG>(mScaling));
}

void CVideoOutput::LoadSelf(CPersistStorage& storage)
{
    // The base load already uses this class's ValidateFrameRate.
    CVideoInfo::LoadSelf(storage);
    storage.Load(mKeepSize);
    storage.Load(mKeepFrameRate);
    storage.Load(mRegulateTimecode);
    LONG scaling = 0;
    storage.Load(scaling);
    // Validated first and checked afterwards, so a replacement made by an overriding validator is
    // checked too.
    const TVideoScaling validated = ValidateScaling(static_cast<TVideoScaling>(scaling));
    ULoadedValues::Take(mScaling, validated, ULoadedValues::IsScaling(validated));
}

USHORT CVideoOutput::ValidateWidth(USHORT width)
{
    // A width of 0 or 31 becomes 32; there is no upper limit here.
    return width < kMinimumSide ? kMinimumSide : width;
}
USHORT CVideoOutput::ValidateHeight(USHORT height)
{
    return height < kMinimumSide ? kMinimumSide : height;
}

double CVideoOutput::ValidateFrameRate(double rate)
{
    // Unlike in CVideoInfo, 0 cannot mean unknown here: 0, 1 and NaN all become 2.5, and 25 stays
    // 25.
    return std::isfinite(rate) && rate > kMinimumFrameRate ? rate : kMinimumFrameRate;
}

bool CVideoOutput::SetKeepSize(bool keep)
{
    // As in the other setters here, the hook is called only when Store returns true.
    if (!UPropertyUtils::Store(*this, mKeepSize, ValidateKeepSize(keep),
                               msgVideoOutputKeepSizeChanged))
        return false;
    SideEffectKeepSizeChanged();
    return true;
}

bool CVideoOutput::SetKeepFrameRate(bool keep)
{
    if (!UPropertyUtils::Store(*this, mKeepFrameRate, ValidateKeepFrameRate(keep),
                               msgVideoOutputKeepFrameRateChanged))
        return false;
    SideEffectKeepFrameRateChanged();
    return true;
}

bool CVideoOutput::SetRegulateTimecode(bool regulate)
{
    if (!UPropertyUtils::Store(*this, mRegulateTimecode, ValidateRegulateTimecode(regulate),
                               msgVideoOutputRegulateTimecodeChanged))
        return false;
    SideEffectRegulateTimecodeChanged();
    return true;
}

bool CVideoOutput::SetScaling(TVideoScaling scaling)
{
    if (!UPropertyUtils::Store(*this, mScaling, ValidateScaling(scaling),
                               msgVideoOutputScalingChanged))
        return false;
    SideEffectScalingChanged();
    return true;
}

bool CVideoOutput::ValidateKeepSize(bool keep) { return keep; }
void CVideoOutput::SideEffectKeepSizeChanged() {}
bool CVideoOutput::ValidateKeepFrameRate(bool keep) { return keep; }
void CVideoOutput::SideEffectKeepFrameRateChanged() {}
bool CVideoOutput::ValidateRegulateTimecode(bool regulate) { return regulate; }
void CVideoOutput::SideEffectRegulateTimecodeChanged() {}
TVideoScaling CVideoOutput::ValidateScaling(TVideoScaling scaling) { return scaling; }
void CVideoOutput::SideEffectScalingChanged() {}

// Quality matters for DVD alone. For example, DVD with quality 2 on a TV type other than NTSC
// gives 704 by 576 at 25 frames per second, and VCD with NTSC gives 352 by 240 at 29.97.
void CVideoOutput::ShortCut(EDiscType disc, ETvType tv, int quality)
{
    // The preset dictates size and rate, so keeping those of the source is switched off.
    SetKeepSize(false);
    SetKeepFrameRate(false);
    SetRegulateTimecode(true);
    // Every TV type other than kTvNtsc gets the PAL rate and height.
    const bool ntsc = tv == kTvNtsc;
    SetFrameRate(ntsc ? 29.97 : 25.0);
    SDiscSize size{};
    // Without a size for the preset, width and height stay as they were, but the flags and the
    // frame rate set above remain changed.
    if (!GetDiscSize(disc, quality, size))
        return;
    SetWidth(size.width);
    SetHeight(ntsc ? size.ntscHeight : size.palHeight);
}
