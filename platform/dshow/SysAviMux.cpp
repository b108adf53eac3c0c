/*
 * Gives the stream multiplexer its AVI side: which media types an input accepts, when another
 * input pin appears, and where the interleaving settings are kept. The constructor makes the first
 * pin through the same hook that later adds the others, so the numbering follows one rule. The
 * settings are stored and read back under the lock that also covers the scan of the pin list.
 */
#include "platform/dshow/SysAviMux.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"

namespace {
const CSysStreamMux::Setup kAviSetup = {"AVI mux",  &CLSID_AviDest,    av::MuxFormat::Avi,
                                        u"AVI Out", &MEDIASUBTYPE_Avi, false};
}

CUnknown* CSysAviMux::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CSysAviMux(outer, result);
}

CSysAviMux::CSysAviMux(LPUNKNOWN outer, HRESULT* result) : CSysStreamMux(kAviSetup, outer, result)
{
    InputConnected(); // the first free input
}

CSysAviMux::~CSysAviMux() = default;

HRESULT CSysAviMux::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IConfigInterleaving)
        return GetInterface(static_cast<IConfigInterleaving*>(this), ppv);
    return CSysStreamMux::NonDelegatingQueryInterface(riid, ppv);
}

// S_FALSE refuses a type. One that cannot be described as a stream fails first; after that video
// needs a raw layout or a FourCC, and anything else a format tag.
HRESULT CSysAviMux::CheckInputType(CSysStreamMuxInputPin*, const CMediaType* type)
{
    av::StreamInfo stream;
    if (!SysMediaTypeToStream(*type, &stream))
        return S_FALSE;
    if (stream.kind == av::MediaKind::Video)
        return stream.rawVideo != av::RawVideo::None || stream.fourCC != 0 ? S_OK : S_FALSE;
    return stream.formatTag != 0 ? S_OK : S_FALSE;
}

void CSysAviMux::InputConnected()
{
    // With no pins yet the count is 0 and the new name is "Input 01"; with two connected pins it
    // is "Input 03". The lock is released before AddInput is called.
    size_t count = 0;
    {
        CAutoLock lock(&mLock);
        for (auto& pin : InputsLocked())
            if (!pin->IsConnected())
                return; // a free one is left
        count = InputsLocked().size();
    }
    char text[16];
    std::snprintf(text, sizeof text, "Input %02d", static_cast<int>(count + 1));
    const std::u16string name(text, text + std::strlen(text));
    AddInput(name.c_str());
}

HRESULT CSysAviMux::put_Mode(InterleavingMode mode)
{
    if (mode < INTERLEAVE_NONE || mode > INTERLEAVE_NONE_BUFFERED)
        return E_INVALIDARG;
    CAutoLock lock(&mLock);
    mMode = mode;
    return S_OK;
}

HRESULT CSysAviMux::get_Mode(InterleavingMode* mode)
{
    CheckPointer(mode, E_POINTER);
    CAutoLock lock(&mLock);
    *mode = mMode;
    return S_OK;
}

HRESULT CSysAviMux::put_Interleaving(const REFERENCE_TIME* interleave,
                                     const REFERENCE_TIME* preroll)
{
    CAutoLock lock(&mLock);
    // Both values are checked before either is stored, so a refused call changes nothing. A null
    // pointer leaves its setting as it was.
    if ((interleave && *interleave <= 0) || (preroll && *preroll < 0))
        return E_INVALIDARG;
    if (interleave)
        mInterleave = *interleave;
    if (preroll)
        mPreroll = *preroll;
    return S_OK;
}

HRESULT CSysAviMux::get_Interleaving(REFERENCE_TIME* interleave, REFERENCE_TIME* preroll)
{
    CAutoLock lock(&mLock);
    if (interleave)
        *interleave = mInterleave;
    if (preroll)
        *preroll = mPreroll;
    return S_OK;
}
