#include "platform/dshow/SysFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dshow/DShowResults.h"
#include "platform/win32/TextConversion.h"

// The open file: positioned writes, the end of what was written, and the cut of a kept file.
class CSysFileWriter::File {
public:
    static std::unique_ptr<File> Open(const std::string& path, bool keepExisting)
    {
        const int fd = ::open(path.c_str(),
                              O_WRONLY | O_CREAT | O_CLOEXEC | (keepExisting ? 0 : O_TRUNC), 0666);
        return fd < 0 ? nullptr : std::unique_ptr<File>(new File(fd, keepExisting));
    }
    ~File() { ::close(mFd); }

    bool WriteAt(int64_t offset, const uint8_t* data, size_t size)
    {
        if (offset < 0)
            offset = mAppendAt;
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(mFd, data + done, size - done,
                                       static_cast<off_t>(offset) + static_cast<off_t>(done));
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        mAppendAt = offset + static_cast<int64_t>(size);
        mEnd = std::max(mEnd, mAppendAt);
        mWritten = mWritten || size > 0;
        return true;
    }
    // A kept file that was written to ends where the writing ended, so nothing of a longer old
    // file remains; one never written to is left as it was.
    bool Cut()
    {
        return !mKeepExisting || !mWritten || ::ftruncate(mFd, static_cast<off_t>(mEnd)) == 0;
    }

private:
    File(int fd, bool keepExisting) : mFd(fd), mKeepExisting(keepExisting) {}
    int mFd;
    bool mKeepExisting;
    int64_t mAppendAt = 0; // where a sample without an offset goes
    int64_t mEnd = 0;      // the furthest byte written
    bool mWritten = false;
};

CSysFileWriterPin::CSysFileWriterPin(CSysFileWriter* filter, CCritSec* lock, HRESULT* result,
                                     LPCWSTR name)
    : CBaseInputPin("File writer input", filter, lock, result, name), mWriter(filter)
{}

CSysFileWriterPin::~CSysFileWriterPin() = default;

HRESULT CSysFileWriterPin::CheckMediaType(const CMediaType* type)
{
    return type->IsValid() ? S_OK : S_FALSE;
}

HRESULT CSysFileWriterPin::Receive(IMediaSample* sample)
{
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK)
        return hr;
    // A byte stream says where each sample goes; other streams are written in order.
    int64_t offset = -1;
    if (CurrentMediaType().majortype == MEDIATYPE_Stream) {
        REFERENCE_TIME start = 0, stop = 0;
        if (FAILED(sample->GetTime(&start, &stop)) || start < 0)
            return E_INVALIDARG;
        offset = start;
    }
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const LONG length = std::clamp<LONG>(sample->GetActualDataLength(), 0, sample->GetSize());
    hr = mWriter->Write(offset, data, static_cast<size_t>(length));
    if (hr == E_FAIL)
        mWriter->NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
    return hr;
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
    : CSysFileWriter("File writer", CLSID_FileWriter, u"in", false, outer, result)
{}

CSysFileWriter::CSysFileWriter(const char* objectName, REFCLSID clsid, const char16_t* pinName,
                               bool keepExisting, LPUNKNOWN outer, HRESULT* result)
    : CBaseFilter(objectName, outer, &mLock, clsid, result), CSysFileSink(&mLock),
      mKeepExisting(keepExisting)
{
    HRESULT hr = S_OK;
    mPin = std::make_unique<CSysFileWriterPin>(this, &mLock, &hr, pinName);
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

HRESULT CSysFileWriter::Pause()
{
    CAutoLock lock(&mLock);
    if (IsStopped()) {
        if (SinkPath().empty())
            return E_UNEXPECTED;
        std::unique_ptr<File> file = File::Open(WideToAnsi(SinkPath()), mKeepExisting);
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
    CloseLocked();
    return hr;
}

void CSysFileWriter::CloseLocked()
{
    if (mFile)
        mFile->Cut(); // a failed cut was reported at the end of the stream, if there was one
    mFile.reset();    // closes the file
}

HRESULT CSysFileWriter::Write(int64_t offset, const uint8_t* data, size_t size)
{
    std::lock_guard<std::mutex> guard(mFileLock);
    if (!mFile)
        return VFW_E_WRONG_STATE; // stopped while the sample was on its way
    return mFile->WriteAt(offset, data, size) ? S_OK : E_FAIL;
}

void CSysFileWriter::EndOfStreamReached()
{
    // Writes go straight to the file, so it is whole on disk, and cut to its length, before the
    // graph says it is complete; it stays open until the filter stops.
    bool cut = true;
    {
        std::lock_guard<std::mutex> guard(mFileLock);
        cut = !mFile || mFile->Cut();
    }
    if (!cut)
        NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
    NotifyEvent(EC_COMPLETE, S_OK, 0);
}

LONGLONG CSysFileWriter::SeekingPosition() { return SysUpstreamPosition(mPin->GetConnected()); }

bool CSysFileWriter::SeekingDuration(LONGLONG* duration)
{
    return SysUpstreamDuration(mPin->GetConnected(), duration);
}
