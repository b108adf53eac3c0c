#pragma once
// CMotionDetectorFilter: a colour converter whose converter follows the motion in the picture
// and crops toward it, timed by each sample's start. Its pictures always pass through the
// converter. Threads as CColorConverterFilter.
#include "filters/video/CColorConverterFilter.h"

class CMotionDetectorFilter : public CColorConverterFilter, public IMotionDetectorSettings {
public:
    explicit CMotionDetectorFilter(LPUNKNOWN outer);
    virtual ~CMotionDetectorFilter();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    void CreateConverter() override;
    bool AllowsPassThrough() override { return false; }

    HRESULT SetSensitivity(unsigned char sensitivity) override;
    HRESULT SetMotionDuration(double seconds) override;
    HRESULT GetSensitivity(unsigned char* sensitivity) override;
    HRESULT GetMotionDuration(double* seconds) override;
    HRESULT GetLastMotion(unsigned short* motion) override;
    HRESULT GetMotionArea(unsigned short* left, unsigned short* right, unsigned short* top,
                          unsigned short* bottom) override;

    HRESULT GetPages(CAUUID* pages) override;
};
