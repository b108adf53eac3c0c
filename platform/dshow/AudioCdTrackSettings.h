#pragma once
// The settings interface of the runtime's audio CD track source (SysCdTrackSource.h), declared
// here so that the source and the graph engine's wrapper share one type: the host adapter id,
// the SCSI target id and the 0-based track number, set in that order before the graph runs.
// Setters answer S_OK; getters E_POINTER for a null pointer. The graph's thread.
#include "platform/dshow/DShowInterfaces.h"

DEFINE_GUID(CLSID_SysCdTrackSource, 0x49AE6E20, 0x7AE8, 0x43E8, 0x9E, 0x69, 0xAF, 0xA0, 0x1B, 0x49,
            0x02, 0xCE);
DEFINE_GUID(IID_IAudioCdTrackSettings, 0x2FA24AF9, 0x44B3, 0x43E8, 0x97, 0xAB, 0x5F, 0x83, 0xE5,
            0x57, 0xAD, 0x14);

struct IAudioCdTrackSettings : IUnknown {
    virtual HRESULT SetAdapterId(unsigned char adapterId) = 0;
    virtual HRESULT GetAdapterId(unsigned char* adapterId) = 0;
    virtual HRESULT SetScsiId(unsigned char scsiId) = 0;
    virtual HRESULT GetScsiId(unsigned char* scsiId) = 0;
    virtual HRESULT SetTrackNumber(unsigned char trackNumber) = 0;
};
