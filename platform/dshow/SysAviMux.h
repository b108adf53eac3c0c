#pragma once
// CSysAviMux: the AVI multiplexer (CLSID_AviDest) over CSysStreamMux. Input pins "Input 01",
// "Input 02"... appear as each one connects (one free pin always exists); each takes any video
// or audio type a stream can be described by. The output "AVI Out" delivers the file as a byte
// stream to a file writer. Answers IConfigInterleaving (the settings are kept; the muxer
// interleaves by time whatever they say). Threads as its base.
#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/SysStreamMux.h"

class CSysAviMux final : public CSysStreamMux, public IConfigInterleaving {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysAviMux(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysAviMux();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT CheckInputType(CSysStreamMuxInputPin* pin, const CMediaType* type) override;
    // Adds a free input when none is left.
    void InputConnected() override;

    // IConfigInterleaving
    HRESULT put_Mode(InterleavingMode mode) override;
    HRESULT get_Mode(InterleavingMode* mode) override;
    HRESULT put_Interleaving(const REFERENCE_TIME* interleave,
                             const REFERENCE_TIME* preroll) override;
    HRESULT get_Interleaving(REFERENCE_TIME* interleave, REFERENCE_TIME* preroll) override;

private:
    InterleavingMode mMode = INTERLEAVE_NONE; // mLock
    REFERENCE_TIME mInterleave = 10000000;    // mLock
    REFERENCE_TIME mPreroll = 0;              // mLock
};
