/*
 * Forwards rectangle and size settings to the converter, which is where they are stored. Setters
 * wrap their call in a lambda for WithConverter, getters pass a member pointer to ReadConverter,
 * and these helpers do the locking and skip a missing converter. Each call locks by itself, so a
 * change made of several settings is not applied as one step.
 */
#include "filters/video/CVideoScalerFilter.h"

CVideoScalerFilter::CVideoScalerFilter(LPUNKNOWN outer)
    : CVideoScalerFilter(outer, "Video Scaler", kClsidVideoScaler)
{}

// The base takes the name before the outer object, the reverse of this constructor's order.
CVideoScalerFilter::CVideoScalerFilter(LPUNKNOWN outer, LPCTSTR name, REFCLSID clsid)
    : CVideoFormatFilter(name, outer, clsid)
{}

CVideoScalerFilter::~CVideoScalerFilter() = default;

CUnknown* CVideoScalerFilter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return CreateVideoFormatFilter<CVideoScalerFilter>(outer, result);
}

HRESULT CVideoScalerFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == kIidVideoScalerSettings)
        return GetInterface(static_cast<IVideoScalerSettings*>(this), ppv);
    // Answered here because this class adds the property page interface to its bases itself;
    // without this test a property frame's query would depend on the base class.
    if (riid == IID_ISpecifyPropertyPages)
        return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
    return CVideoFormatFilter::NonDelegatingQueryInterface(riid, ppv);
}

void CVideoScalerFilter::CreateConverter()
{
    CAutoLock lock(&mConverterLock);
    // If the allocation fails the pointer stays null, and later settings then return S_OK without
    // effect.
    if (mConverter == nullptr)
        mConverter = new (std::nothrow) CVideoConverter();
}

// The value is captured by copy and handed on unchanged; this layer does not compare it with the
// picture's size.
HRESULT CVideoScalerFilter::SetInputX(unsigned short v)
{
    return WithConverter([v](CVideoConverter& c) { c.SetInputX(v); });
}
HRESULT CVideoScalerFilter::SetInputY(unsigned short v)
{
    return WithConverter([v](CVideoConverter& c) { c.SetInputY(v); });
}
HRESULT CVideoScalerFilter::SetInputWidth(unsigned short v)
{
    return WithConverter([v](CVideoConverter& c) { c.SetInputWidth(v); });
}
HRESULT CVideoScalerFilter::SetInputHeight(unsigned short v)
{
    return WithConverter([v](CVideoConverter& c) { c.SetInputHeight(v); });
}
HRESULT CVideoScalerFilter::SetOutputX(unsigned short v)
{
    return WithConverter([v](CVideoConverter& c) { c.SetOutputX(v); });
}
HRESULT CVideoScalerFilter::SetOutputY(unsigned short v)
{
    return WithConverter([v](CVideoConverter& c) { c.SetOutputY(v); });
}
HRESULT CVideoScalerFilter::SetOutputWidth(unsigned short v)
{
    return WithConverter([v](CVideoConverter& c) { c.SetOutputWidth(v); });
}
HRESULT CVideoScalerFilter::SetOutputHeight(unsigned short v)
{
    return WithConverter([v](CVideoConverter& c) { c.SetOutputHeight(v); });
}
// A picture of no width or height would leave nothing to write: refused.
HRESULT CVideoScalerFilter::SetTargetWidth(unsigned short v)
{
    // Zero returns before the lock is taken, so after 640 a call with 0 leaves 640. The caller
    // gets S_OK either way and must read the width back to tell.
    return v == 0 ? S_OK : WithConverter([v](CVideoConverter& c) { c.SetTargetWidth(v); });
}
HRESULT CVideoScalerFilter::SetTargetHeight(unsigned short v)
{
    return v == 0 ? S_OK : WithConverter([v](CVideoConverter& c) { c.SetTargetHeight(v); });
}
// A null pointer or a missing converter means nothing is written, so callers should give their
// variable a value first.
HRESULT CVideoScalerFilter::GetInputX(unsigned short* v)
{
    return ReadConverter(v, &CVideoConverter::GetInputX);
}
HRESULT CVideoScalerFilter::GetInputY(unsigned short* v)
{
    return ReadConverter(v, &CVideoConverter::GetInputY);
}
HRESULT CVideoScalerFilter::GetInputWidth(unsigned short* v)
{
    return ReadConverter(v, &CVideoConverter::GetInputWidth);
}
HRESULT CVideoScalerFilter::GetInputHeight(unsigned short* v)
{
    return ReadConverter(v, &CVideoConverter::GetInputHeight);
}
HRESULT CVideoScalerFilter::GetOutputX(unsigned short* v)
{
    return ReadConverter(v, &CVideoConverter::GetOutputX);
}
HRESULT CVideoScalerFilter::GetOutputY(unsigned short* v)
{
    return ReadConverter(v, &CVideoConverter::GetOutputY);
}
HRESULT CVideoScalerFilter::GetOutputWidth(unsigned short* v)
{
    return ReadConverter(v, &CVideoConverter::GetOutputWidth);
}
HRESULT CVideoScalerFilter::GetOutputHeight(unsigned short* v)
{
    return ReadConverter(v, &CVideoConverter::GetOutputHeight);
}
HRESULT CVideoScalerFilter::GetTargetWidth(unsigned short* v)
{
    return ReadConverter(v, &CVideoConverter::GetTargetWidth);
}
HRESULT CVideoScalerFilter::GetTargetHeight(unsigned short* v)
{
    return ReadConverter(v, &CVideoConverter::GetTargetHeight);
}

// The second page edits the ten values above through IVideoScalerSettings; the first works through
// the output colour settings.
HRESULT CVideoScalerFilter::GetPages(CAUUID* pages)
{
    return UPropertyPageList::Fill(pages,
                                   {&kClsidColorPropertyPage, &kClsidVideoSpecifyPropertyPage});
}
