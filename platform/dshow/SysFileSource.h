#pragma once
// CSysFileSource: the file source (CLSID_AsyncReader) that AddSourceFilter makes. Load opens the
// file and detects its container from FFmpeg's probe; the one output pin "Output" offers
// MEDIATYPE_Stream with the container's subtype (GUID_NULL when none of ours) and serves the
// splitter's pull reads through IAsyncReader. Reads may come from any thread (the splitter's
// connection and its streaming thread); the file is guarded by the pin's read lock.
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/av/ByteSource.h"
#include "platform/av/FormatMap.h"
#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBasePin.h"

// The stream subtype of a container kind, and the kind of a stream subtype (none when foreign).
GUID SysContainerSubtype(av::Container kind);
std::optional<av::Container> SysContainerOfSubtype(REFGUID subtype);

class CSysFileSource;

class CSysAsyncOutputPin final : public CBasePin, public IAsyncReader {
public:
    // filter and lock borrowed (the filter owns the pin).
    CSysAsyncOutputPin(CSysFileSource* filter, CCritSec* lock, HRESULT* result);
    virtual ~CSysAsyncOutputPin();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;

    // IAsyncReader: requests are served in order, each read when WaitForNext hands it back.
    HRESULT RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* properties,
                             IMemAllocator** actual) override;
    HRESULT Request(IMediaSample* sample, DWORD_PTR user) override;
    HRESULT WaitForNext(DWORD timeout, IMediaSample** sample, DWORD_PTR* user) override;
    HRESULT SyncReadAligned(IMediaSample* sample) override;
    HRESULT SyncRead(LONGLONG position, LONG length, BYTE* buffer) override;
    HRESULT Length(LONGLONG* total, LONGLONG* available) override;
    // IAsyncReader's and IPin's flush share one signature; an output pin gets no IPin flush,
    // so these are the reader's: BeginFlush hands back queued requests unread and refuses
    // new ones until EndFlush.
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;

private:
    struct Pending {
        IMediaSample* sample; // a reference while queued
        DWORD_PTR user;
    };
    HRESULT ReadSample(IMediaSample* sample);
    CSysFileSource* mSource; // borrowed: the owner
    std::mutex mQueueLock;   // guards mQueue and mFlushing
    std::deque<Pending> mQueue;
    bool mFlushing = false;
    friend class CSysFileSource;
};

class CSysFileSource final : public CBaseFilter, public IFileSourceFilter {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysFileSource(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysFileSource();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    int GetPinCount() override;
    CBasePin* GetPin(int index) override;

    // IFileSourceFilter: the type is ignored (the container is detected); fails when the file
    // cannot be opened or a file is already loaded.
    HRESULT Load(LPCOLESTR file, const AM_MEDIA_TYPE* type) override;
    HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type) override;

    // The detected container; nothing before Load or for a foreign file.
    std::optional<av::Container> Container() const { return mContainer; }
    // Reads at an offset (any thread); false on a read error; *done short only at the end.
    bool ReadAt(int64_t offset, uint8_t* buffer, size_t size, size_t* done);
    int64_t FileSize();

private:
    CCritSec mLock;                           // the filter lock
    std::unique_ptr<CSysAsyncOutputPin> mPin; // made by Load
    std::u16string mPath;
    std::mutex mReadLock; // guards mFile
    std::unique_ptr<av::ByteSource> mFile;
    std::optional<av::Container> mContainer;
};
