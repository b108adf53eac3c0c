/*
 * Gives in-place filters neutral answers, so a subclass overrides only the steps where it differs;
 * input types are judged by CheckInputType, which is defined here for CAnyTypeInPlaceFilter alone.
 */
#include "filters/base/CInPlaceVideoFilter.h"

CInPlaceVideoFilter::CInPlaceVideoFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID clsid)
    : CTransInPlaceFilter(name, outer, clsid, nullptr, true)
{}

CInPlaceVideoFilter::~CInPlaceVideoFilter() = default;

HRESULT CInPlaceVideoFilter::CheckTransform(const CMediaType*, const CMediaType*) { return S_OK; }
HRESULT CInPlaceVideoFilter::GetMediaType(int, CMediaType*) { return E_UNEXPECTED; }
// S_OK has the base pass the sample on; S_FALSE would drop it.
HRESULT CInPlaceVideoFilter::Transform(IMediaSample*) { return S_OK; }

CAnyTypeInPlaceFilter::CAnyTypeInPlaceFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID clsid)
    : CInPlaceVideoFilter(name, outer, clsid)
{}

CAnyTypeInPlaceFilter::~CAnyTypeInPlaceFilter() = default;

HRESULT CAnyTypeInPlaceFilter::CheckInputType(const CMediaType*) { return S_OK; }
