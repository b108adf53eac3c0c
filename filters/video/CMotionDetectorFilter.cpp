/*
 * Joins the motion settings interface to the motion-following converter behind a colour converter
 * filter. A setter or getter that needs the converter takes the converter lock, tests the base
 * class's pointer for null, casts it and forwards the call. The cast is sound only while
 * CreateConverter fills that pointer, so the two must change together. Settings live in the
 * converter: one sent before it exists is answered with S_OK but not kept.
 */
#include "filters/video/CMotionDetectorFilter.h"

#include "frames/CMotionVideoConverter.h"

namespace {
// Unchecked downcast, so it depends on the type CreateConverter makes. The callers hold the
// converter lock and have tested for null before using the result.
CMotionVideoConverter* Motion(CVideoConverter* converter)
{
    return static_cast<CMotionVideoConverter*>(converter);
}
} // namespace

CMotionDetectorFilter::CMotionDetectorFilter(LPUNKNOWN outer)
    : CColorConverterFilter(outer, "Motion Detector", kClsidMotionDetector)
{}

CMotionDetectorFilter::~CMotionDetectorFilter() = default;

CUnknown* CMotionDetectorFilter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return CreateVideoFormatFilter<CMotionDetectorFilter>(outer, result);
}

HRESULT CMotionDetectorFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    // The cast picks one base explicitly, because the class reaches IUnknown through more than one
    // of them.
    if (riid == kIidMotionDetectorSettings)
        return GetInterface(static_cast<IMotionDetectorSettings*>(this), ppv);
    return CColorConverterFilter::NonDelegatingQueryInterface(riid, ppv);
}

void CMotionDetectorFilter::CreateConverter()
{
    CAutoLock lock(&mConverterLock);
    // A second call keeps the present converter and its settings. A failed allocation leaves null,
    // which the settings methods test for.
    if (mConverter == nullptr)
        mConverter = new (std::nothrow) CMotionVideoConverter();
}

HRESULT CMotionDetectorFilter::SetSensitivity(unsigned char sensitivity)
{
    CAutoLock lock(&mConverterLock);
    if (mConverter != nullptr)
        Motion(mConverter)->SetSensitivity(sensitivity);
    return S_OK;
}

HRESULT CMotionDetectorFilter::SetMotionDuration(double seconds)
{
    CAutoLock lock(&mConverterLock);
    if (mConverter != nullptr)
        Motion(mConverter)->SetMotionDuration(seconds);
    return S_OK;
}

HRESULT CMotionDetectorFilter::GetSensitivity(unsigned char* sensitivity)
{
    CAutoLock lock(&mConverterLock);
    if (sensitivity != nullptr && mConverter != nullptr)
        *sensitivity = Motion(mConverter)->GetSensitivity();
    return S_OK;
}

HRESULT CMotionDetectorFilter::GetMotionDuration(double* seconds)
{
    CAutoLock lock(&mConverterLock);
    if (seconds != nullptr && mConverter != nullptr)
        *seconds = Motion(mConverter)->GetMotionDuration();
    return S_OK;
}

// Needs no lock, as the converter is not touched.
HRESULT CMotionDetectorFilter::GetLastMotion(unsigned short* motion)
{
    if (motion != nullptr)
        *motion = 0;
    return S_OK;
}

HRESULT CMotionDetectorFilter::GetMotionArea(unsigned short* left, unsigned short* right,
                                             unsigned short* top, unsigned short* bottom)
{
    CAutoLock lock(&mConverterLock);
    // Zeros are the answer when there is no converter. The four edges are read under one lock, so
    // they belong to the same moment, and each target may be null on its own.
    unsigned short l = 0;
    unsigned short r = 0;
    unsigned short t = 0;
    unsigned short b = 0;
    if (mConverter != nullptr)
        Motion(mConverter)->GetMotionArea(l, r, t, b);
    if (left)
        *left = l;
    if (right)
        *right = r;
    if (top)
        *top = t;
    if (bottom)
        *bottom = b;
    return S_OK;
}

HRESULT CMotionDetectorFilter::GetPages(CAUUID* pages)
{
    return UPropertyPageList::Fill(pages, {&kClsidColorPropertyPage, &kClsidScalingPropertyPage,
                                           &kClsidVideoSizePropertyPage,
                                           &kClsidMotionDetectionPropertyPage});
}
