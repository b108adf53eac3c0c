#pragma once
// CVideoScalerFilter: copies a free rectangle of the input picture into a free rectangle of an
// output picture of free size (320 x 240 until set), through a plain video converter. Settings
// come on the user-interface thread under the converter lock; samples as CVideoFormatFilter.
#include "filters/base/CVideoFormatFilter.h"
#include "filters/video/VideoFilterInterfaces.h"

class CVideoScalerFilter : public CVideoFormatFilter,
                           public IVideoScalerSettings,
                           public ISpecifyPropertyPages {
public:
    explicit CVideoScalerFilter(LPUNKNOWN outer);
    // For subclasses of another class id.
    CVideoScalerFilter(LPUNKNOWN outer, LPCTSTR name, REFCLSID clsid);
    virtual ~CVideoScalerFilter();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    void CreateConverter() override;

    HRESULT SetInputX(unsigned short value) override;
    HRESULT SetInputY(unsigned short value) override;
    HRESULT SetInputWidth(unsigned short value) override;
    HRESULT SetInputHeight(unsigned short value) override;
    HRESULT SetOutputX(unsigned short value) override;
    HRESULT SetOutputY(unsigned short value) override;
    HRESULT SetOutputWidth(unsigned short value) override;
    HRESULT SetOutputHeight(unsigned short value) override;
    HRESULT SetTargetWidth(unsigned short value) override;
    HRESULT SetTargetHeight(unsigned short value) override;
    HRESULT GetInputX(unsigned short* value) override;
    HRESULT GetInputY(unsigned short* value) override;
    HRESULT GetInputWidth(unsigned short* value) override;
    HRESULT GetInputHeight(unsigned short* value) override;
    HRESULT GetOutputX(unsigned short* value) override;
    HRESULT GetOutputY(unsigned short* value) override;
    HRESULT GetOutputWidth(unsigned short* value) override;
    HRESULT GetOutputHeight(unsigned short* value) override;
    HRESULT GetTargetWidth(unsigned short* value) override;
    HRESULT GetTargetHeight(unsigned short* value) override;

    HRESULT GetPages(CAUUID* pages) override;

private:
    // Runs the step on the converter under the converter lock; S_OK, also without a converter.
    template <typename Step>
    HRESULT WithConverter(Step step)
    {
        CAutoLock lock(&mConverterLock);
        if (mConverter != nullptr)
            step(*mConverter);
        return S_OK;
    }
    // One of the converter's sizes into *value (nothing for null), as WithConverter.
    HRESULT ReadConverter(unsigned short* value, unsigned short (CVideoConverter::*get)() const)
    {
        return WithConverter([value, get](CVideoConverter& c) {
            if (value)
                *value = (c.*get)();
        });
    }
};
