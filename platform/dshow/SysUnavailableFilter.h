#pragma once
// CSysUnavailableFilter: a class the engine may create that has no working counterpart here
// (the Windows Media decoders, the QuickTime parser). It exists so that creating it never
// fails with "class not registered", and refuses cleanly: it has no pins, so any connection the
// engine asks of it fails with VFW_E_NOT_FOUND, never a crash or a hang.
#include "platform/dshow/CBaseFilter.h"

class CSysUnavailableFilter final : public CBaseFilter {
public:
    template <const CLSID* Clsid>
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result)
    {
        return new CSysUnavailableFilter(*Clsid, outer, result);
    }
    CSysUnavailableFilter(REFCLSID clsid, LPUNKNOWN outer, HRESULT* result)
        : CBaseFilter("Unavailable filter", outer, &mLock, clsid, result)
    {}
    virtual ~CSysUnavailableFilter() = default;
    int GetPinCount() override { return 0; }
    CBasePin* GetPin(int) override { return nullptr; }

private:
    CCritSec mLock; // the filter lock
};
