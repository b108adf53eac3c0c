/*
 * Lets a downstream filter pull bytes from a local file. Load opens the file, detects its
 * container and then makes the output pin, whose offered type depends on that result. Request just
 * queues a sample; the disk read happens in WaitForNext, on the caller's thread, while the
 * synchronous calls bypass the queue. Every path to the bytes ends in CSysFileSource::ReadAt,
 * which runs one read at a time under mReadLock. The filter lock covers Load and GetCurFile, and
 * the pin's own mQueueLock covers its queue and flush flag.
 */
#include "platform/dshow/SysFileSource.h"

#include <algorithm>

#include "platform/av/Demuxer.h"
#include "platform/dshow/CMemAllocator.h"
#include "platform/dshow/DShowResults.h"
#include "platform/win32/TextConversion.h"

namespace {

// One row of the pairing that both lookups below scan, so a container added to the table is known
// in both directions.
struct SubtypeOfKind {
    av::Container kind;
    const GUID* subtype;
};
const SubtypeOfKind* SubtypeTable(size_t* count)
{
    static const SubtypeOfKind table[] = {
        {av::Container::Avi, &MEDIASUBTYPE_Avi},
        {av::Container::Mpeg1System, &MEDIASUBTYPE_MPEG1System},
        {av::Container::Mpeg2Program, &MEDIASUBTYPE_MPEG2_PROGRAM},
        {av::Container::Wav, &MEDIASUBTYPE_WAVE},
        {av::Container::Dv, &MEDIASUBTYPE_dvsd},
        {av::Container::Ogg, &MEDIASUBTYPE_OggStream},
        {av::Container::Ac3, &MEDIASUBTYPE_DOLBY_AC3},
        {av::Container::Asf, &MEDIASUBTYPE_AsfStream},
        {av::Container::QuickTime, &MEDIASUBTYPE_QTMovie},
    };
    *count = std::size(table);
    return table;
}

// Byte positions travel in sample times in whole seconds' units, as pull reads state them.
constexpr LONGLONG kUnits = 10000000;

// Serves the probe from the filter's own reader.
class FilterByteSource final : public av::ByteSource {
public:
    explicit FilterByteSource(CSysFileSource* source) : mSource(source) {}
    int64_t Size() override { return mSource->FileSize(); }
    bool ReadAt(int64_t offset, uint8_t* buffer, size_t size, size_t* done) override
    {
        return mSource->ReadAt(offset, buffer, size, done);
    }

private:
    CSysFileSource* mSource; // borrowed
};

} // namespace

GUID SysContainerSubtype(av::Container kind)
{
    size_t count = 0;
    const SubtypeOfKind* table = SubtypeTable(&count);
    for (size_t i = 0; i < count; ++i)
        if (table[i].kind == kind)
            return *table[i].subtype;
    return GUID_NULL;
}

std::optional<av::Container> SysContainerOfSubtype(REFGUID subtype)
{
    size_t count = 0;
    const SubtypeOfKind* table = SubtypeTable(&count);
    for (size_t i = 0; i < count; ++i)
        if (*table[i].subtype == subtype)
            return table[i].kind;
    return std::nullopt;
}

// ---- the pin ----

CSysAsyncOutputPin::CSysAsyncOutputPin(CSysFileSource* filter, CCritSec* lock, HRESULT* result)
    : CBasePin("Async output pin", filter, lock, result, u"Output", PINDIR_OUTPUT), mSource(filter)
{}

CSysAsyncOutputPin::~CSysAsyncOutputPin()
{
    BeginFlush(); // releases whatever is still queued
}

HRESULT CSysAsyncOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IAsyncReader)
        return GetInterface(static_cast<IAsyncReader*>(this), ppv);
    return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSysAsyncOutputPin::CheckMediaType(const CMediaType* type)
{
    if (type->majortype != MEDIATYPE_Stream)
        return S_FALSE;
    const std::optional<av::Container> kind = mSource->Container();
    const GUID own = kind ? SysContainerSubtype(*kind) : GUID_NULL;
    // A null subtype is accepted as "not specified" whatever the container is. For an undetected
    // container own is null too, so then nothing but a null subtype passes.
    return type->subtype == GUID_NULL || type->subtype == own ? S_OK : S_FALSE;
}

HRESULT CSysAsyncOutputPin::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    // VFW_S_NO_MORE_ITEMS is a success code, so a caller that enumerates types has to compare with
    // S_OK and not use SUCCEEDED.
    if (position > 0)
        return VFW_S_NO_MORE_ITEMS;
    type->InitMediaType();
    type->SetType(&MEDIATYPE_Stream);
    const std::optional<av::Container> kind = mSource->Container();
    const GUID subtype = kind ? SysContainerSubtype(*kind) : GUID_NULL;
    type->SetSubtype(&subtype);
    type->SetTemporalCompression(FALSE);
    // Fixed samples of one byte: a read of any length is then a whole number of samples.
    type->SetSampleSize(1);
    return S_OK;
}

// Prefers the caller's allocator if it accepts the properties, and otherwise makes a
// CMemAllocator. Either way *actual carries a reference that the caller must release; on failure
// it stays null.
HRESULT CSysAsyncOutputPin::RequestAllocator(IMemAllocator* preferred,
                                             ALLOCATOR_PROPERTIES* properties,
                                             IMemAllocator** actual)
{
    CheckPointer(properties, E_POINTER);
    CheckPointer(actual, E_POINTER);
    *actual = nullptr;
    // Written into the caller's own structure, so the caller sees the corrected alignment as well.
    if (properties->cbAlign <= 0)
        properties->cbAlign = 1;
    ALLOCATOR_PROPERTIES got{};
    if (preferred && SUCCEEDED(preferred->SetProperties(properties, &got))) {
        preferred->AddRef();
        *actual = preferred;
        return S_OK;
    }
    HRESULT hr = S_OK;
    CUnknown* made = CMemAllocator::CreateInstance(nullptr, &hr);
    if (!made)
        return E_OUTOFMEMORY;
    IMemAllocator* allocator = nullptr;
    // The reference taken here is the one passed to the caller at the end, so the failure paths
    // below have to release it.
    made->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(&allocator));
    if (FAILED(hr) || !allocator) {
        if (allocator)
            allocator->Release();
        return FAILED(hr) ? hr : E_NOINTERFACE;
    }
    hr = allocator->SetProperties(properties, &got);
    if (FAILED(hr)) {
        allocator->Release();
        return hr;
    }
    *actual = allocator;
    return S_OK;
}

// The sample's times carry the byte range multiplied by kUnits. With start 20480000000 and stop
// 40960000000, position is 2048 and wanted is 2048; in a file of 3000 bytes, 952 are read, the
// sample's data length becomes 952 and the result is S_FALSE.
HRESULT CSysAsyncOutputPin::ReadSample(IMediaSample* sample)
{
    REFERENCE_TIME start = 0, stop = 0;
    if (FAILED(sample->GetTime(&start, &stop)))
        return E_INVALIDARG;
    const LONGLONG position = start / kUnits;
    const LONGLONG wanted = (stop - start) / kUnits;
    BYTE* buffer = nullptr;
    // A range longer than the sample's buffer is refused before the read, which would otherwise
    // write past its end.
    if (FAILED(sample->GetPointer(&buffer)) || position < 0 || wanted < 0 ||
        wanted > sample->GetSize())
        return E_INVALIDARG;
    size_t done = 0;
    if (!mSource->ReadAt(position, buffer, static_cast<size_t>(wanted), &done))
        return E_FAIL;
    sample->SetActualDataLength(static_cast<LONG>(done));
    return static_cast<LONGLONG>(done) == wanted ? S_OK : S_FALSE;
}

// Takes a reference that lasts while the sample is queued: WaitForNext passes it on to its caller,
// BeginFlush releases it. The sample's range is not checked here, so a bad one shows up as the
// result of WaitForNext.
HRESULT CSysAsyncOutputPin::Request(IMediaSample* sample, DWORD_PTR user)
{
    CheckPointer(sample, E_POINTER);
    std::lock_guard<std::mutex> guard(mQueueLock);
    if (mFlushing)
        return VFW_E_WRONG_STATE;
    sample->AddRef();
    mQueue.push_back({sample, user});
    return S_OK;
}

// The timeout is unused because no worker thread completes requests: the read is made here, and an
// empty queue answers at once with VFW_E_TIMEOUT, or VFW_E_WRONG_STATE during a flush.
HRESULT CSysAsyncOutputPin::WaitForNext(DWORD, IMediaSample** sample, DWORD_PTR* user)
{
    CheckPointer(sample, E_POINTER);
    CheckPointer(user, E_POINTER);
    *sample = nullptr;
    *user = 0;
    Pending next{};
    {
        // The lock covers just the removal from the queue. The read comes after it is released, so
        // a slow disk holds up neither Request nor BeginFlush.
        std::lock_guard<std::mutex> guard(mQueueLock);
        if (mQueue.empty())
            return mFlushing ? VFW_E_WRONG_STATE : VFW_E_TIMEOUT;
        next = mQueue.front();
        mQueue.pop_front();
        if (mFlushing) { // handed back unread
            *sample = next.sample;
            *user = next.user;
            return VFW_E_WRONG_STATE;
        }
    }
    *sample = next.sample; // the queue's reference passes to the caller
    *user = next.user;
    // *sample is already set, so the caller owns the reference even when this read fails.
    return ReadSample(next.sample);
}

HRESULT CSysAsyncOutputPin::SyncReadAligned(IMediaSample* sample)
{
    CheckPointer(sample, E_POINTER);
    return ReadSample(sample);
}

// Position and length are plain bytes here, without the kUnits scaling of the sample reads.
// S_FALSE means that fewer bytes than asked for were read.
HRESULT CSysAsyncOutputPin::SyncRead(LONGLONG position, LONG length, BYTE* buffer)
{
    CheckPointer(buffer, E_POINTER);
    if (position < 0 || length < 0)
        return E_INVALIDARG;
    size_t done = 0;
    if (!mSource->ReadAt(position, buffer, static_cast<size_t>(length), &done))
        return E_FAIL;
    return static_cast<LONGLONG>(done) == length ? S_OK : S_FALSE;
}

HRESULT CSysAsyncOutputPin::Length(LONGLONG* total, LONGLONG* available)
{
    CheckPointer(total, E_POINTER);
    CheckPointer(available, E_POINTER);
    const int64_t size = mSource->FileSize();
    if (size < 0)
        return E_FAIL;
    *total = *available = size;
    return S_OK;
}

HRESULT CSysAsyncOutputPin::BeginFlush()
{
    // The flag is set and the queue emptied in one locked step, so no request can slip in between.
    // The samples are released after the lock is dropped, which keeps whatever a final Release
    // runs from happening under mQueueLock.
    std::deque<Pending> dropped;
    {
        std::lock_guard<std::mutex> guard(mQueueLock);
        mFlushing = true;
        dropped.swap(mQueue);
    }
    for (Pending& pending : dropped)
        pending.sample->Release();
    return S_OK;
}

HRESULT CSysAsyncOutputPin::EndFlush()
{
    std::lock_guard<std::mutex> guard(mQueueLock);
    mFlushing = false;
    return S_OK;
}

// ---- the filter ----

CUnknown* CSysFileSource::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CSysFileSource(outer, result);
}

CSysFileSource::CSysFileSource(LPUNKNOWN outer, HRESULT* result)
    : CBaseFilter("File source", outer, &mLock, CLSID_AsyncReader, result)
{}

// Members are destroyed in reverse order, so mFile and mReadLock are gone before mPin. The pin's
// destructor may therefore release its queued samples but must not read.
CSysFileSource::~CSysFileSource() = default;

HRESULT CSysFileSource::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IFileSourceFilter)
        return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

int CSysFileSource::GetPinCount() { return mPin ? 1 : 0; }

CBasePin* CSysFileSource::GetPin(int index) { return index == 0 ? mPin.get() : nullptr; }

HRESULT CSysFileSource::Load(LPCOLESTR file, const AM_MEDIA_TYPE*)
{
    CheckPointer(file, E_POINTER);
    CAutoLock lock(&mLock);
    // The pin doubles as the mark of a loaded file, so a second Load is refused. A failed open
    // returns before anything is stored, and Load can then be tried again.
    if (mPin)
        return E_UNEXPECTED;
    std::unique_ptr<av::ByteSource> opened = av::OpenFileSource(WideToAnsi(file));
    if (!opened)
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    {
        // This guard must end before the probe below: the probe reads through ReadAt, which locks
        // mReadLock again, and a std::mutex locked twice by one thread would deadlock.
        std::lock_guard<std::mutex> guard(mReadLock);
        mFile = std::move(opened);
    }
    FilterByteSource probe(this);
    // Set before the pin exists, because the pin's type methods read mContainer without taking a
    // lock.
    mContainer = av::Demuxer::DetectContainer(&probe);
    mPath = file;
    HRESULT hr = S_OK;
    mPin = std::make_unique<CSysAsyncOutputPin>(this, &mLock, &hr);
    // Tells pin enumerators made before Load that their view of the filter is out of date.
    IncrementPinVersion();
    return hr;
}

HRESULT CSysFileSource::GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type)
{
    CheckPointer(file, E_POINTER);
    *file = nullptr;
    CAutoLock lock(&mLock);
    if (!mPin)
        return E_FAIL;
    HRESULT hr = AMGetWideString(mPath.c_str(), file);
    if (SUCCEEDED(hr) && type) {
        CMediaType own;
        // Reports the same type that the pin offers on connection, including a null subtype for an
        // unrecognised container.
        mPin->GetMediaType(0, &own);
        hr = CopyMediaType(type, &own);
    }
    return hr;
}

// Holds the lock for the whole read, so calls from the connecting and streaming threads take
// turns. With no file open it returns false and *done is 0.
bool CSysFileSource::ReadAt(int64_t offset, uint8_t* buffer, size_t size, size_t* done)
{
    std::lock_guard<std::mutex> guard(mReadLock);
    *done = 0;
    return mFile && mFile->ReadAt(offset, buffer, size, done);
}

int64_t CSysFileSource::FileSize()
{
    std::lock_guard<std::mutex> guard(mReadLock);
    // -1 stands for "no file", since 0 is a valid size; Length turns a negative size into E_FAIL.
    return mFile ? mFile->Size() : -1;
}
