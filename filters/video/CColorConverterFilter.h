#pragma once
// CColorConverterFilter: the video format filter that the graph engine inserts as its video
// scaler and colour converter. Its automatic converter fits the input picture into the output
// size by the scaling mode and the two display aspect ratios; the output size and the ratios
// follow the input stream while the use-input flags are set. Also the base of the motion
// detector and the video effect filter. Settings calls come on the user-interface thread,
// under the converter lock; samples as CVideoFormatFilter.
#include "filters/base/CVideoFormatFilter.h"
#include "filters/video/VideoFilterInterfaces.h"
#include "frames/CAutoVideoConverter.h"

class CColorConverterFilter : public CVideoFormatFilter,
                              public IConverterSettingsEx,
                              public ISpecifyPropertyPages {
public:
    explicit CColorConverterFilter(LPUNKNOWN outer);
    virtual ~CColorConverterFilter();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    void CreateConverter() override;
    bool CheckOutputSize(const CMediaType* input, const CMediaType* output) override;
    void AdjustOutputType(CMediaType* output) override;
    void ApplyInputType(const CMediaType* input) override;

    // IConverterSettingsEx. A width or height of 0 is ignored.
    HRESULT SetUseInputSize(bool useInputSize) override;
    HRESULT SetWidth(unsigned short width) override;
    HRESULT SetHeight(unsigned short height) override;
    HRESULT SetUseInputAspectRatio(bool useInputAspectRatio) override;
    HRESULT SetUseSameAspectRatio(bool useSameAspectRatio) override;
    HRESULT SetInputAspectRatio(double ratio) override;
    HRESULT SetOutputAspectRatio(double ratio) override;
    HRESULT SetScaling(TVideoScaling scaling) override;
    HRESULT GetUseInputSize(bool* useInputSize) override;
    HRESULT GetWidth(unsigned short* width) override;
    HRESULT GetHeight(unsigned short* height) override;
    HRESULT GetUseInputAspectRatio(bool* useInputAspectRatio) override;
    HRESULT GetUseSameAspectRatio(bool* useSameAspectRatio) override;
    HRESULT GetInputAspectRatio(double* ratio) override;
    HRESULT GetOutputAspectRatio(double* ratio) override;
    HRESULT GetScaling(TVideoScaling* scaling) override;

    // ISpecifyPropertyPages: the colour, scaling and video size pages.
    HRESULT GetPages(CAUUID* pages) override;

protected:
    CColorConverterFilter(LPUNKNOWN outer, LPCTSTR name, REFCLSID clsid);
    // Borrowed; the converter as the automatic kind (null before CreateConverter).
    CAutoVideoConverter* AutoConverter() const;
    // The input pin's current type applied again when a use-input flag is switched on.
    void ReapplyInputType();

    bool mUseInputSize = true;   // guarded by mConverterLock
    bool mUseInputAspect = true; // guarded by mConverterLock
    bool mUseSameAspect = true;  // guarded by mConverterLock
};
