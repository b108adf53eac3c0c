/*
 * Puts the effect choice of the converter behind a COM interface and leaves the other work to the
 * colour converter base. The effect type is held by the converter alone, so changing it, reading
 * it and deciding on pass-through take the same lock. The sensitivity calls touch neither lock nor
 * converter.
 */
#include "filters/video/CVideoEffectFilter.h"

CVideoEffectFilter::CVideoEffectFilter(LPUNKNOWN outer)
    : CColorConverterFilter(outer, "Video Effect", kClsidVideoEffect)
{}

CVideoEffectFilter::~CVideoEffectFilter() = default;

CUnknown* CVideoEffectFilter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return CreateVideoFormatFilter<CVideoEffectFilter>(outer, result);
}

HRESULT CVideoEffectFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == kIidVideoEffectSettings)
        return GetInterface(static_cast<IVideoEffectSettings*>(this), ppv);
    return CColorConverterFilter::NonDelegatingQueryInterface(riid, ppv);
}

void CVideoEffectFilter::CreateConverter()
{
    CAutoLock lock(&mConverterLock);
    if (mConverter == nullptr)
        mConverter = new (std::nothrow) CEffectVideoConverter();
}

// Takes no lock itself: callers hold it and test for null. The cast relies on CreateConverter
// making this type.
CEffectVideoConverter* CVideoEffectFilter::EffectConverter() const
{
    return static_cast<CEffectVideoConverter*>(mConverter);
}

// Type 0 gives true, 101 gives false, and a missing converter gives false. The lock ends on
// return, so a later change of type can outdate the answer.
bool CVideoEffectFilter::AllowsPassThrough()
{
    CAutoLock lock(&mConverterLock);
    return mConverter != nullptr && !EffectConverter()->IsEffectActive();
}

HRESULT CVideoEffectFilter::SetEffectType(int type)
{
    CAutoLock lock(&mConverterLock);
    if (mConverter != nullptr)
        EffectConverter()->SetEffectType(type);
    return S_OK;
}

HRESULT CVideoEffectFilter::GetEffectType(int* type)
{
    CAutoLock lock(&mConverterLock);
    if (type != nullptr && mConverter != nullptr)
        *type = EffectConverter()->GetEffectType();
    return S_OK;
}

HRESULT CVideoEffectFilter::SetSensitivity(unsigned char) { return S_OK; }

HRESULT CVideoEffectFilter::GetSensitivity(unsigned char* sensitivity)
{
    if (sensitivity != nullptr)
        *sensitivity = 5;
    return S_OK;
}

HRESULT CVideoEffectFilter::GetPages(CAUUID* pages)
{
    return UPropertyPageList::Fill(pages,
                                   {&kClsidColorPropertyPage, &kClsidScalingPropertyPage,
                                    &kClsidVideoSizePropertyPage, &kClsidVideoEffectPropertyPage});
}
