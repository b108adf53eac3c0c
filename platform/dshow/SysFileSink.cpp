/*
 * Keeps the output path and mode flags for a writer filter, with both guarded by the lock that the
 * filter lent at construction.
 */
#include "platform/dshow/SysFileSink.h"

#include "platform/dshow/CBasePin.h"
#include "platform/dshow/CMediaType.h"
#include "platform/dshow/DShowGuids.h"
#include "platform/dshow/DShowResults.h"

HRESULT CSysFileSink::SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE*)
{
    CheckPointer(file, E_POINTER);
    CAutoLock lock(mFilterLock);
    if (!SinkIsStopped())
        return VFW_E_NOT_STOPPED;
    // GetCurFile reads an empty mPath as "no file set", so an empty name is refused and the
    // earlier path stays.
    if (!*file)
        return E_INVALIDARG;
    mPath = file;
    return S_OK;
}

HRESULT CSysFileSink::GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type)
{
    CheckPointer(file, E_POINTER);
    *file = nullptr;
    CAutoLock lock(mFilterLock);
    if (mPath.empty())
        return E_FAIL;
    HRESULT hr = AMGetWideString(mPath.c_str(), file);
    if (SUCCEEDED(hr) && type) {
        CMediaType stream(&MEDIATYPE_Stream);
        hr = CopyMediaType(type, &stream);
    }
    return hr;
}

HRESULT CSysFileSink::SetMode(DWORD flags)
{
    // Any bit besides AM_FILE_OVERWRITE is refused, so mMode holds either 0 or that flag.
    if (flags & ~AM_FILE_OVERWRITE)
        return E_INVALIDARG;
    CAutoLock lock(mFilterLock);
    mMode = flags;
    return S_OK;
}

HRESULT CSysFileSink::GetMode(DWORD* flags)
{
    CheckPointer(flags, E_POINTER);
    CAutoLock lock(mFilterLock);
    *flags = mMode;
    return S_OK;
}
