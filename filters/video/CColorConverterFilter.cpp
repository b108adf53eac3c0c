/*
 * Keeps the automatic converter's target size and aspect ratios in step with the input type and
 * the host's settings. ApplyInputType pushes size, input ratio and output ratio into the
 * converter, each step under its own flag; CheckOutputSize then judges an output type against the
 * result and AdjustOutputType writes the ratio into it. The setters change a flag or a converter
 * value under mConverterLock, and switching a flag on runs ApplyInputType again for a connected
 * input. Before CreateConverter has succeeded there is no converter, so converter settings are
 * dropped and flags are still stored.
 */
#include "filters/video/CColorConverterFilter.h"

#include <cmath>
#include <cstdlib>

#include "filters/base/VideoTypeFields.h"
#include "graph/base/UDirectShowUtils.h"

CColorConverterFilter::CColorConverterFilter(LPUNKNOWN outer)
    : CColorConverterFilter(outer, "Color Converter", kClsidColorConverter)
{}

// Derived filters come in here with their own name and class id, while the public constructor
// supplies those of the plain converter.
CColorConverterFilter::CColorConverterFilter(LPUNKNOWN outer, LPCTSTR name, REFCLSID clsid)
    : CVideoFormatFilter(name, outer, clsid)
{}

CColorConverterFilter::~CColorConverterFilter() = default;

CUnknown* CColorConverterFilter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return CreateVideoFormatFilter<CColorConverterFilter>(outer, result);
}

// The class inherits several COM interfaces, so each cast picks the base whose method table the
// caller expects. Ids not handled here go on to the base class.
HRESULT CColorConverterFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == kIidConverterSettings)
        return GetInterface(static_cast<IConverterSettingsEx*>(this), ppv);
    if (riid == IID_ISpecifyPropertyPages)
        return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
    return CVideoFormatFilter::NonDelegatingQueryInterface(riid, ppv);
}

// Does nothing when a converter already exists, so repeated calls keep its settings. A failed
// allocation leaves mConverter null, which is why the other methods test it before use.
void CColorConverterFilter::CreateConverter()
{
    CAutoLock lock(&mConverterLock);
    if (mConverter == nullptr)
        mConverter = new (std::nothrow) CAutoVideoConverter();
}

// The cast is unchecked: a derived class that overrides CreateConverter must still make a
// CAutoVideoConverter or a class derived from it.
CAutoVideoConverter* CColorConverterFilter::AutoConverter() const
{
    return static_cast<CAutoVideoConverter*>(mConverter);
}

// While the size follows the input, both sizes must be equal. Otherwise the output must match the
// converter's target and the input size plays no part: with a target of 640x480, a 720x576 input
// is accepted with a 640x480 output and refused with a 720x576 one. Without a converter this
// second case refuses everything.
bool CColorConverterFilter::CheckOutputSize(const CMediaType* input, const CMediaType* output)
{
    unsigned short inputWidth = 0;
    unsigned short inputHeight = 0;
    unsigned short outputWidth = 0;
    unsigned short outputHeight = 0;
    UDirectShowUtils::GetVideoSize(input, inputWidth, inputHeight);
    UDirectShowUtils::GetVideoSize(output, outputWidth, outputHeight);
    if (mUseInputSize)
        return inputWidth == outputWidth && inputHeight == outputHeight;
    return mConverter != nullptr && outputWidth == mConverter->GetTargetWidth() &&
           outputHeight == mConverter->GetTargetHeight();
}

void CColorConverterFilter::ApplyInputType(const CMediaType* input)
{
    CAutoVideoConverter* converter = AutoConverter();
    SVideoTypeFields fields;
    if (converter == nullptr || !UVideoTypeFields::Read(input, fields))
        return;
    LONG width = fields.target->right;
    LONG height = fields.target->bottom;
    // If either side of the target rectangle is 0, both are taken from the bitmap header, so width
    // and height come from the same source. biHeight is negative for top-down pictures, hence the
    // absolute value.
    if (width == 0 || height == 0) {
        width = fields.header->biWidth;
        height = std::labs(fields.header->biHeight);
    }
    if (mUseInputSize) {
        converter->SetTargetWidth(UVideoTypeFields::ClampSize(width));
        converter->SetTargetHeight(UVideoTypeFields::ClampSize(height));
    }
    if (mUseInputAspect) {
        // A type with the extended header states its display ratio, which can differ from the
        // pixel ratio: 720x576 marked 16:9 gives 1.78, not 1.25. If the stated Y is 0 the
        // converter keeps its earlier ratio. Types without that header use the pixel size, so
        // 640x480 gives 1.33.
        if (fields.info2 != nullptr) {
            if (fields.info2->dwPictAspectRatioY != 0)
                converter->SetInputAspectRatio(
                    static_cast<double>(fields.info2->dwPictAspectRatioX) /
                    static_cast<double>(fields.info2->dwPictAspectRatioY));
        } else if (height != 0) {
            converter->SetInputAspectRatio(static_cast<double>(width) /
                                           static_cast<double>(height));
        }
    }
    // Must come after the input ratio is set, because it copies that value; run earlier, it would
    // hand the output the ratio of the previous type.
    if (mUseSameAspect)
        converter->SetOutputAspectRatio(converter->GetInputAspectRatio());
}

// Writes the converter's output ratio as a whole-number pair, which only the extended header can
// hold; other types stay as they are.
void CColorConverterFilter::AdjustOutputType(CMediaType* output)
{
    SVideoTypeFields fields;
    if (mConverter == nullptr || !UVideoTypeFields::Read(output, fields) || fields.info2 == nullptr)
        return;
    const double ratio = AutoConverter()->GetOutputAspectRatio();
    // Exact comparison works for ratios made by dividing whole numbers: 640/480 rounds to the same
    // double as 4.0/3.0. These two get their usual small pairs instead of 133:100 and 178:100.
    if (ratio == 4.0 / 3.0) {
        fields.info2->dwPictAspectRatioX = 4;
        fields.info2->dwPictAspectRatioY = 3;
    } else if (ratio == 16.0 / 9.0) {
        fields.info2->dwPictAspectRatioX = 16;
        // Other ratios are rounded to hundredths, so 1.85 becomes 185:100. The upper bound keeps
        // the product below 4e9, which fits a DWORD; zero, negative and non-finite ratios leave
        // the fields untouched.
        fields.info2->dwPictAspectRatioY = 9;
    } else if (std::isfinite(ratio) && ratio > 0.0 && ratio < 4e7) {
        fields.info2->dwPictAspectRatioX = static_cast<DWORD>(std::floor(ratio * 100.0 + 0.5));
        fields.info2->dwPictAspectRatioY = 100;
    }
}

// The setters call this with mConverterLock held. With no connected input the converter keeps its
// present values.
void CColorConverterFilter::ReapplyInputType()
{
    if (m_pInput != nullptr && m_pInput->IsConnected())
        ApplyInputType(&m_pInput->CurrentMediaType());
}

HRESULT CColorConverterFilter::SetUseInputSize(bool useInputSize)
{
    CAutoLock lock(&mConverterLock);
    mUseInputSize = useInputSize;
    // Reapplying runs every step of ApplyInputType, so ratios whose flags are set are refreshed
    // too. Switching the flag off keeps the last size, from which SetWidth and SetHeight then
    // start.
    if (useInputSize)
        ReapplyInputType();
    return S_OK;
}

HRESULT CColorConverterFilter::SetWidth(unsigned short width)
{
    CAutoLock lock(&mConverterLock);
    // An explicit width counts only while the size does not follow the input; otherwise the call
    // changes nothing and still returns S_OK.
    if (!mUseInputSize && mConverter != nullptr && width != 0)
        mConverter->SetTargetWidth(width);
    return S_OK;
}

HRESULT CColorConverterFilter::SetHeight(unsigned short height)
{
    CAutoLock lock(&mConverterLock);
    if (!mUseInputSize && mConverter != nullptr && height != 0)
        mConverter->SetTargetHeight(height);
    return S_OK;
}

HRESULT CColorConverterFilter::SetUseInputAspectRatio(bool useInputAspectRatio)
{
    CAutoLock lock(&mConverterLock);
    mUseInputAspect = useInputAspectRatio;
    if (useInputAspectRatio)
        ReapplyInputType();
    return S_OK;
}

HRESULT CColorConverterFilter::SetUseSameAspectRatio(bool useSameAspectRatio)
{
    CAutoLock lock(&mConverterLock);
    mUseSameAspect = useSameAspectRatio;
    if (useSameAspectRatio)
        ReapplyInputType();
    return S_OK;
}

HRESULT CColorConverterFilter::SetInputAspectRatio(double ratio)
{
    CAutoLock lock(&mConverterLock);
    if (!mUseInputAspect && mConverter != nullptr)
        AutoConverter()->SetInputAspectRatio(ratio);
    return S_OK;
}

HRESULT CColorConverterFilter::SetOutputAspectRatio(double ratio)
{
    CAutoLock lock(&mConverterLock);
    if (!mUseSameAspect && mConverter != nullptr)
        AutoConverter()->SetOutputAspectRatio(ratio);
    return S_OK;
}

HRESULT CColorConverterFilter::SetScaling(TVideoScaling scaling)
{
    CAutoLock lock(&mConverterLock);
    if (mConverter != nullptr)
        AutoConverter()->SetVideoScaling(scaling);
    return S_OK;
}

HRESULT CColorConverterFilter::GetUseInputSize(bool* useInputSize)
{
    CAutoLock lock(&mConverterLock);
    if (useInputSize != nullptr)
        *useInputSize = mUseInputSize;
    return S_OK;
}

// Without a converter the caller's variable is left unchanged although the result is S_OK; the
// other getters that read the converter behave the same way.
HRESULT CColorConverterFilter::GetWidth(unsigned short* width)
{
    CAutoLock lock(&mConverterLock);
    if (width != nullptr && mConverter != nullptr)
        *width = mConverter->GetTargetWidth();
    return S_OK;
}

HRESULT CColorConverterFilter::GetHeight(unsigned short* height)
{
    CAutoLock lock(&mConverterLock);
    if (height != nullptr && mConverter != nullptr)
        *height = mConverter->GetTargetHeight();
    return S_OK;
}

HRESULT CColorConverterFilter::GetUseInputAspectRatio(bool* useInputAspectRatio)
{
    CAutoLock lock(&mConverterLock);
    if (useInputAspectRatio != nullptr)
        *useInputAspectRatio = mUseInputAspect;
    return S_OK;
}

HRESULT CColorConverterFilter::GetUseSameAspectRatio(bool* useSameAspectRatio)
{
    CAutoLock lock(&mConverterLock);
    if (useSameAspectRatio != nullptr)
        *useSameAspectRatio = mUseSameAspect;
    return S_OK;
}

HRESULT CColorConverterFilter::GetInputAspectRatio(double* ratio)
{
    CAutoLock lock(&mConverterLock);
    if (ratio != nullptr && mConverter != nullptr)
        *ratio = AutoConverter()->GetInputAspectRatio();
    return S_OK;
}

HRESULT CColorConverterFilter::GetOutputAspectRatio(double* ratio)
{
    CAutoLock lock(&mConverterLock);
    if (ratio != nullptr && mConverter != nullptr)
        *ratio = AutoConverter()->GetOutputAspectRatio();
    return S_OK;
}

HRESULT CColorConverterFilter::GetScaling(TVideoScaling* scaling)
{
    CAutoLock lock(&mConverterLock);
    if (scaling != nullptr && mConverter != nullptr)
        *scaling = AutoConverter()->GetVideoScaling();
    return S_OK;
}

HRESULT CColorConverterFilter::GetPages(CAUUID* pages)
{
    return UPropertyPageList::Fill(pages, {&kClsidColorPropertyPage, &kClsidScalingPropertyPage,
                                           &kClsidVideoSizePropertyPage});
}
