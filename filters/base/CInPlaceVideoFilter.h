#pragma once
// CInPlaceVideoFilter: the thin base of the engine's in-place video filters (colour tint, pulse
// regulator, noise reducer). It accepts any pairing of its two sides' types, proposes none of
// its own and leaves samples as they are; subclasses change them in Transform. Declared as
// modifying data, so a read-only upstream buffer is copied before it is changed. The second
// level, CAnyTypeInPlaceFilter, also accepts every input type. Pins, locks and threads are
// CTransInPlaceFilter's.
#include "filters/base/FilterFactory.h"
#include "platform/dshow/CTransInPlaceFilter.h"

class CInPlaceVideoFilter : public CTransInPlaceFilter {
public:
    CInPlaceVideoFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID clsid);
    virtual ~CInPlaceVideoFilter();

    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT Transform(IMediaSample* sample) override;
};

class CAnyTypeInPlaceFilter : public CInPlaceVideoFilter {
public:
    CAnyTypeInPlaceFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID clsid);
    virtual ~CAnyTypeInPlaceFilter();

    HRESULT CheckInputType(const CMediaType* input) override;
};
