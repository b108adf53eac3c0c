#pragma once
// CVideoEffectFilter: a colour converter whose converter applies a picture effect (grey scale,
// sepia, line art, sculpture). The effect may change while streaming: the converter lock keeps
// the change from dropping the effect object a frame is using. A picture with an effect never
// passes unconverted. Threads as CColorConverterFilter.
#include "filters/video/CColorConverterFilter.h"
#include "filters/video/CEffectVideoConverter.h"

class CVideoEffectFilter : public CColorConverterFilter, public IVideoEffectSettings {
public:
    explicit CVideoEffectFilter(LPUNKNOWN outer);
    virtual ~CVideoEffectFilter();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    void CreateConverter() override;
    bool AllowsPassThrough() override;

    HRESULT SetEffectType(int type) override;
    HRESULT GetEffectType(int* type) override;
    HRESULT SetSensitivity(unsigned char sensitivity) override;
    HRESULT GetSensitivity(unsigned char* sensitivity) override;

    HRESULT GetPages(CAUUID* pages) override;

private:
    CEffectVideoConverter* EffectConverter() const;
};
