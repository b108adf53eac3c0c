#include "platform/dshow/SysFileWriter.h"

#include <algorithm>

#include "platform/dshow/DShowResults.h"
#include "platform/win32/TextConversion.h"

namespace {

std::string ToUtf8(const std::u16string& text)
{
    const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr,
                            nullptr);
    return out;
}

}  // namespace

CSysFileWriterPin::CSysFileWriterPin(CSysFileWriter* filter, CCritSec* lock, HRESULT* result)
    : CBaseInputPin("File writer input", filter, lock, result, u"in"), mWriter(filter)
{
}

CSysFileWriterPin::~CSysFileWriterPin() = default;

HRESULT CSysFileWriterPin::CheckMediaType(const CMediaType* type)
{
    return type->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
}

HRESULT CSysFileWriterPin::Receive(IMediaSample* sample)
{
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK)
        return hr;
    REFERENCE_TIME start = 0, stop = 0;
    if (FAILED(sample->GetTime(&start, &stop)) || start < 0)
        return E_INVALIDARG;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    if (!mWriter->Write(start, data, static_cast<size_t>(std::max<LONG>(sample->GetActualDataLength(), 0)))) {
        mWriter->NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CSysFileWriterPin::EndOfStream()
{
    HRESULT hr = CBaseInputPin::EndOfStream();
    if (hr != S_OK)
        return hr;
    mWriter->EndOfStreamReached();
    return S_OK;
}

CUnknown* CSysFileWriter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CSysFileWriter(outer, result);
}

CSysFileWriter::CSysFileWriter(LPUNKNOWN outer, HRESULT* result)
    : CBaseFilter("File writer", outer, &mLock, CLSID_FileWriter, result)
{
    HRESULT hr = S_OK;
    mPin = std::make_unique<CSysFileWriterPin>(this, &mLock, &hr);
}

CSysFileWriter::~CSysFileWriter() = default;

HRESULT CSysFileWriter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IFileSinkFilter)
        return GetInterface(static_cast<IFileSinkFilter*>(this), ppv);
    if (riid == IID_IFileSinkFilter2)
        return GetInterface(static_cast<IFileSinkFilter2*>(this), ppv);
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* CSysFileWriter::GetPin(int index) { return index == 0 ? mPin.get() : nullptr; }

HRESULT CSysFileWriter::SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE*)
{
    CheckPointer(file, E_POINTER);
    CAutoLock lock(&mLock);
    if (!IsStopped())
        return VFW_E_NOT_STOPPED;
    if (!*file)
        return E_INVALIDARG;
    mPath = file;
    return S_OK;
}

HRESULT CSysFileWriter::GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type)
{
    CheckPointer(file, E_POINTER);
    *file = nullptr;
    CAutoLock lock(&mLock);
    if (mPath.empty())
        return E_FAIL;
    HRESULT hr = AMGetWideString(mPath.c_str(), file);
    if (SUCCEEDED(hr) && type) {
        CMediaType stream(&MEDIATYPE_Stream);
        hr = CopyMediaType(type, &stream);
    }
    return hr;
}

HRESULT CSysFileWriter::SetMode(DWORD flags)
{
    if (flags & ~AM_FILE_OVERWRITE)
        return E_INVALIDARG;
    CAutoLock lock(&mLock);
    mMode = flags;
    return S_OK;
}

HRESULT CSysFileWriter::GetMode(DWORD* flags)
{
    CheckPointer(flags, E_POINTER);
    CAutoLock lock(&mLock);
    *flags = mMode;
    return S_OK;
}

HRESULT CSysFileWriter::Pause()
{
    CAutoLock lock(&mLock);
    if (IsStopped()) {
        if (mPath.empty())
            return E_UNEXPECTED;
        std::unique_ptr<av::ByteSink> file = av::CreateFileSink(ToUtf8(mPath));
        if (!file)
            return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
        std::lock_guard<std::mutex> guard(mFileLock);
        mFile = std::move(file);
    }
    return CBaseFilter::Pause();
}

HRESULT CSysFileWriter::Stop()
{
    HRESULT hr = CBaseFilter::Stop();
    std::lock_guard<std::mutex> guard(mFileLock);
    mFile.reset();  // closes the file
    return hr;
}

bool CSysFileWriter::Write(int64_t offset, const uint8_t* data, size_t size)
{
    std::lock_guard<std::mutex> guard(mFileLock);
    return mFile && mFile->WriteAt(offset, data, size);
}

void CSysFileWriter::EndOfStreamReached()
{
    NotifyEvent(EC_COMPLETE, S_OK, 0);
}

LONGLONG CSysFileWriter::SeekingPosition()
{
    LONGLONG position = 0;
    IPin* upstream = mPin->GetConnected();
    IMediaSeeking* seeking = nullptr;
    if (upstream && SUCCEEDED(upstream->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)))) {
        seeking->GetCurrentPosition(&position);
        seeking->Release();
    }
    return position;
}

bool CSysFileWriter::SeekingDuration(LONGLONG* duration)
{
    IPin* upstream = mPin->GetConnected();
    IMediaSeeking* seeking = nullptr;
    if (!upstream || FAILED(upstream->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking))))
        return false;
    const bool known = SUCCEEDED(seeking->GetDuration(duration));
    seeking->Release();
    return known;
}
