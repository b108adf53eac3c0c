#pragma once
// Samples and allocators. CMediaSample is a buffer with its stream properties (times, flags,
// an attached media type); when its last reference goes it returns to its allocator's free list.
// CBaseAllocator keeps the free list: GetBuffer blocks until a sample is free and fails once
// the allocator is decommitted. CMemAllocator backs the samples with one aligned memory block.
// GetBuffer, ReleaseBuffer and Commit/Decommit may be called from any thread.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/dshow/BaseObjects.h"
#include "platform/dshow/DShowInterfaces.h"

class CBaseAllocator;

class CMediaSample : public IMediaSample2 {
public:
    // buffer is borrowed from the allocator, which frees it after the sample.
    CMediaSample(LPCTSTR name, CBaseAllocator* allocator, HRESULT* result, BYTE* buffer = nullptr,
                 LONG length = 0);
    virtual ~CMediaSample();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT SetPointer(BYTE* buffer, LONG length);
    HRESULT GetPointer(BYTE** buffer) override;
    LONG GetSize() override;
    HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
    HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
    HRESULT IsSyncPoint() override;
    HRESULT SetSyncPoint(BOOL sync) override;
    HRESULT IsPreroll() override;
    HRESULT SetPreroll(BOOL preroll) override;
    LONG GetActualDataLength() override;
    HRESULT SetActualDataLength(LONG length) override;
    HRESULT GetMediaType(AM_MEDIA_TYPE** type) override;
    HRESULT SetMediaType(AM_MEDIA_TYPE* type) override;
    HRESULT IsDiscontinuity() override;
    HRESULT SetDiscontinuity(BOOL discontinuity) override;
    HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) override;
    HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) override;
    HRESULT GetProperties(DWORD size, BYTE* properties) override;
    HRESULT SetProperties(DWORD size, const BYTE* properties) override;

    // Clears the per-use properties when the sample returns to the free list.
    void ResetProperties();

protected:
    friend class CBaseAllocator;
    DWORD m_dwFlags = 0;
    DWORD m_dwTypeSpecificFlags = 0;
    BYTE* m_pBuffer;
    LONG m_lActual = 0;
    LONG m_cbBuffer;
    CBaseAllocator* m_pAllocator; // borrowed; the allocator outlives its samples
    REFERENCE_TIME m_Start = 0;
    REFERENCE_TIME m_End = 0;
    LONGLONG m_MediaStart = 0;
    LONGLONG m_MediaEnd = 0;               // whole: media times may be byte offsets past 4 GB
    AM_MEDIA_TYPE* m_pMediaType = nullptr; // owned (CreateMediaType)
    DWORD m_dwStreamId = AM_STREAM_MEDIA;
    volatile LONG m_cRef = 0;
    bool m_mediaTimeValid = false;
};

class CBaseAllocator : public CUnknown, public IMemAllocator {
public:
    CBaseAllocator(LPCTSTR name, LPUNKNOWN outer, HRESULT* result);
    virtual ~CBaseAllocator();
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
    HRESULT GetProperties(ALLOCATOR_PROPERTIES* properties) override;
    HRESULT Commit() override;
    HRESULT Decommit() override;
    HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end,
                      DWORD flags) override;
    HRESULT ReleaseBuffer(IMediaSample* sample) override;

    BOOL IsCommitted() const { return m_bCommitted; }
    // GetBuffer that also gives up, with VFW_E_TIMEOUT, once *interrupt is true (checked while
    // waiting; WakeWaiters makes waiters look again).
    HRESULT GetBufferUnless(IMediaSample** sample, const std::atomic<bool>* interrupt);
    void WakeWaiters();

protected:
    // Required: make m_lCount samples of m_lSize bytes into m_free.
    virtual HRESULT Alloc() = 0;
    // Required: free every sample and buffer (all are on the free list).
    virtual void Free() = 0;

    std::mutex m_lock; // guards every field below and the free list
    std::condition_variable m_sampleFreed;
    std::vector<CMediaSample*> m_free; // guarded by m_lock; owned
    LONG m_lAllocated = 0;             // samples made, free or out
    LONG m_lCount = 0;
    LONG m_lSize = 0;
    LONG m_lAlignment = 0;
    LONG m_lPrefix = 0;
    bool m_bChanged = false;
    bool m_bCommitted = false;
    bool m_bDecommitInProgress = false;
};

class CMemAllocator : public CBaseAllocator {
public:
    CMemAllocator(LPCTSTR name, LPUNKNOWN outer, HRESULT* result);
    virtual ~CMemAllocator();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;

protected:
    HRESULT Alloc() override;
    void Free() override;

private:
    BYTE* m_pBuffer = nullptr; // owned; all samples' memory
};
