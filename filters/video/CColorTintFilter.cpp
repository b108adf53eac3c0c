/*
 * Blends the U and V samples of a picture toward a target chroma, in place in the sample's own
 * buffer. SetMediaType passes each accepted type to ApplyGeometry, which describes the picture to
 * the processor and records its byte size; Transform takes in a type change, checks the sample
 * against that size and runs the processor. Luma is never written.
 */
#include "filters/video/CColorTintFilter.h"

#include "filters/base/VideoTypeFields.h"
#include "filters/video/VideoFilterInterfaces.h"
#include "frames/UColorSpace.h"
#include "graph/base/UDirectShowUtils.h"

// The table sums are scaled by 256, and 0x8000 adds the chroma midpoint before the shift: a sum of
// 0 gives 0x8000 >> 8 = 128, meaning no colour. Initialize comes first because the tables are read
// right after it.
void CColorTintProcessor::SetTint(unsigned char red, unsigned char green, unsigned char blue)
{
    UColorSpace::Initialize();
    mTargetU = UColorSpace::Limit((UColorSpace::sRedCb[red] + UColorSpace::sGreenCb[green] +
                                   UColorSpace::sBlueCb[blue] + 0x8000) >>
                                  8);
    mTargetV = UColorSpace::Limit((UColorSpace::sRedCr[red] + UColorSpace::sGreenCr[green] +
                                   UColorSpace::sBlueCr[blue] + 0x8000) >>
                                  8);
}

void CColorTintProcessor::SetUV(unsigned char u, unsigned char v)
{
    mTargetU = u;
    mTargetV = v;
}

void CColorTintProcessor::SetStrength(unsigned char strength)
{
    if (strength > 16)
        return;
    mStrength = strength;
    mComplement = static_cast<unsigned char>(16 - strength);
}

// A weighted mean in sixteenths, rounded down. With value 100, target 200 and strength 4 it is
// (100 * 12 + 200 * 4) >> 4 = 125. As the weights add up to 16, the result cannot exceed 255.
unsigned char CColorTintProcessor::Tint(unsigned char value, unsigned char target) const
{
    return static_cast<unsigned char>((value * mComplement + target * mStrength) >> 4);
}

void CColorTintProcessor::Process()
{
    if (mInputData == nullptr || mStrength == 0 || !InputLineSizesFit())
        return;
    switch (mInputColor) {
    case kColorAyuv:
    case kColorUyvy:
    case kColorYuy2:
    case kColorYvyu:
    case kColorIyuv:
    case kColorYv12:
    case kColorYvu9:
        break;
    default:
        return; // RGB and the layouts without chroma addressing are left alone
    }
    // Chroma samples as the processor addresses them: plane or packed, with their step.
    unsigned char* u = GetInputUDataStart();
    unsigned char* v = GetInputVDataStart();
    if (u == nullptr || v == nullptr)
        return;
    const unsigned short width = GetInputUWidth();
    const unsigned short height = GetInputUHeight();
    const unsigned char step = GetInputUBytePerPixel();
    const short line = GetInputULineSize();
    // One loop serves planes and packed layouts: with a step of 4, x = 3 touches byte 12 of the
    // row. Both chroma channels share the U channel's size, step and line size.
    for (unsigned short y = 0; y < height; ++y) {
        unsigned char* uRow = u + static_cast<LONG>(y) * line;
        unsigned char* vRow = v + static_cast<LONG>(y) * line;
        for (unsigned short x = 0; x < width; ++x) {
            uRow[x * step] = Tint(uRow[x * step], mTargetU);
            vRow[x * step] = Tint(vRow[x * step], mTargetV);
        }
    }
}

CColorTintFilter::CColorTintFilter(LPUNKNOWN outer)
    : CInPlaceVideoFilter("Color Tint", outer, kClsidColorTint)
{}

CColorTintFilter::~CColorTintFilter() = default;

CUnknown* CColorTintFilter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return CreateFilterObject<CColorTintFilter>(outer, result);
}

// RGB types are accepted as well, since Process simply leaves them unchanged.
HRESULT CColorTintFilter::CheckInputType(const CMediaType* input)
{
    return UVideoTypeFields::HasVideoFormat(input) &&
                   UDirectShowUtils::GetColorFormat(input) != kColorNone
               ? S_OK
               : E_FAIL;
}

void CColorTintFilter::ApplyGeometry(const AM_MEDIA_TYPE* type)
{
    // An unreadable type keeps the previous geometry and byte size together, so the two still
    // describe the same picture.
    SVideoPicture picture;
    if (!UVideoTypeFields::ReadPicture(type, picture))
        return;
    UVideoTypeFields::DescribeInput(picture, mTint);
    mPictureBytes = picture.bytes;
}

HRESULT CColorTintFilter::SetMediaType(PIN_DIRECTION direction, const CMediaType* type)
{
    HRESULT hr = CInPlaceVideoFilter::SetMediaType(direction, type);
    if (SUCCEEDED(hr))
        ApplyGeometry(type);
    return hr;
}

HRESULT CColorTintFilter::Transform(IMediaSample* sample)
{
    AM_MEDIA_TYPE* attached = nullptr;
    // A sample may carry a new type that applies from this picture on. It is copied and the
    // attached one freed at once; both pins receive it because the picture is changed in place.
    if (sample->GetMediaType(&attached) == S_OK && attached != nullptr) {
        CMediaType changed(*attached);
        DeleteMediaType(attached);
        m_pInput->SetMediaType(&changed);
        m_pOutput->SetMediaType(&changed);
    }
    BYTE* data = nullptr;
    const LONG actual = sample->GetActualDataLength();
    // A sample shorter than one picture passes on untinted, as Process would run past its data;
    // S_OK keeps the stream going.
    if (FAILED(sample->GetPointer(&data)) || data == nullptr || actual < 0 ||
        static_cast<ULONG>(actual) < mPictureBytes)
        return S_OK;
    mTint.SetInputData(data);
    mTint.Process();
    mTint.SetInputData(nullptr);
    return S_OK;
}
