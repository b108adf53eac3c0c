#pragma once
// CSysSinkWriter: the system's own file sink (CLSID_SinkWriter), the writer of the MP3 and Ogg
// output chains. A CSysFileWriter whose input is "Input" and which keeps an existing file until
// it writes (see CSysFileWriter); it adds IPassTime: the upstream multiplexer's position
// in seconds. Threads as its base.
#include "platform/dshow/SysFileWriter.h"
#include "platform/dshow/SysStreamMux.h"

class CSysSinkWriter final : public CSysFileWriter, public IPassTime {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysSinkWriter(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysSinkWriter();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT GetPassTime(double* seconds) override;
};
