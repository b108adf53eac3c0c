/*
 * Hands out reusable media buffers and takes them back, with reference counts driving both
 * directions. Commit builds the samples through Alloc, GetBuffer pops one off the free list with a
 * count of one, and the Release that drops this count to zero sends it home through ReleaseBuffer.
 * A sample on loan also holds a reference on the allocator, so the allocator cannot go away under
 * it. Sizes must be set before Commit, and Decommit postpones freeing while samples are out. The
 * mutex m_lock guards the list and the sizes; a sample's own fields have no lock and belong to its
 * current holder.
 */
#include "platform/dshow/CMemAllocator.h"

#include <cstdlib>
#include <cstring>

CMediaSample::CMediaSample(LPCTSTR, CBaseAllocator* allocator, HRESULT* result, BYTE* buffer,
                           LONG length)
    : m_pBuffer(buffer), m_cbBuffer(length), m_pAllocator(allocator)
{
    if (result)
        *result = S_OK;
}

CMediaSample::~CMediaSample() { DeleteMediaType(m_pMediaType); }

HRESULT CMediaSample::QueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    // One pointer answers all three ids, because IMediaSample2 extends IMediaSample, which extends
    // IUnknown.
    if (riid == IID_IUnknown || riid == IID_IMediaSample || riid == IID_IMediaSample2) {
        *ppv = static_cast<IMediaSample2*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CMediaSample::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }

ULONG CMediaSample::Release()
{
    LONG refs = InterlockedDecrement(&m_cRef);
    if (refs == 0) {
        // A count of zero means "home", not "dead", for a sample with an allocator. Only a sample
        // made without one deletes itself here.
        if (m_pAllocator)
            m_pAllocator->ReleaseBuffer(this);
        else
            delete this;
    }
    // The local copy is returned because by now the sample may be deleted or already lent to
    // another thread, so no member may be read.
    return static_cast<ULONG>(refs);
}

// Keeps m_pBuffer and m_cbBuffer, which belong to the sample for its whole life. The media time
// values also stay, but are unreadable once m_mediaTimeValid is false.
void CMediaSample::ResetProperties()
{
    m_dwFlags = 0;
    m_dwTypeSpecificFlags = 0;
    m_lActual = 0;
    m_Start = m_End = 0;
    m_mediaTimeValid = false;
    m_dwStreamId = AM_STREAM_MEDIA;
    DeleteMediaType(m_pMediaType);
    m_pMediaType = nullptr;
}

HRESULT CMediaSample::SetPointer(BYTE* buffer, LONG length)
{
    if (length < 0)
        return VFW_E_BUFFER_OVERFLOW;
    // The previous buffer is not freed, since the sample never owns its memory. The whole new
    // buffer counts as data until SetActualDataLength says otherwise.
    m_pBuffer = buffer;
    m_cbBuffer = length;
    m_lActual = length;
    return S_OK;
}

HRESULT CMediaSample::GetPointer(BYTE** buffer)
{
    CheckPointer(buffer, E_POINTER);
    *buffer = m_pBuffer;
    return S_OK;
}

LONG CMediaSample::GetSize() { return m_cbBuffer; }

HRESULT CMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end)
{
    // The flags decide what is readable, not the stored values. A start without a stop yields an
    // end one unit later, so a start of 400000 gives 400001, together with a success code that
    // tells the caller the end is made up.
    if (!(m_dwFlags & AM_SAMPLE_STOPVALID)) {
        if (!(m_dwFlags & AM_SAMPLE_TIMEVALID))
            return VFW_E_SAMPLE_TIME_NOT_SET;
        if (start)
            *start = m_Start;
        if (end)
            *end = m_Start + 1;
        return VFW_S_NO_STOP_TIME;
    }
    if (start)
        *start = m_Start;
    if (end)
        *end = m_End;
    return S_OK;
}

HRESULT CMediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end)
{
    // A null start withdraws both times, even if end is given. A null end withdraws only the stop,
    // so a stop from an earlier call cannot pair with the new start.
    if (!start) {
        m_dwFlags &= ~(AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID);
        return S_OK;
    }
    m_Start = *start;
    m_dwFlags |= AM_SAMPLE_TIMEVALID;
    if (end) {
        m_End = *end;
        m_dwFlags |= AM_SAMPLE_STOPVALID;
    } else {
        m_dwFlags &= ~AM_SAMPLE_STOPVALID;
    }
    return S_OK;
}

HRESULT CMediaSample::IsSyncPoint() { return (m_dwFlags & AM_SAMPLE_SPLICEPOINT) ? S_OK : S_FALSE; }
HRESULT CMediaSample::SetSyncPoint(BOOL sync)
{
    m_dwFlags = sync ? (m_dwFlags | AM_SAMPLE_SPLICEPOINT) : (m_dwFlags & ~AM_SAMPLE_SPLICEPOINT);
    return S_OK;
}
HRESULT CMediaSample::IsPreroll() { return (m_dwFlags & AM_SAMPLE_PREROLL) ? S_OK : S_FALSE; }
HRESULT CMediaSample::SetPreroll(BOOL preroll)
{
    m_dwFlags = preroll ? (m_dwFlags | AM_SAMPLE_PREROLL) : (m_dwFlags & ~AM_SAMPLE_PREROLL);
    return S_OK;
}
HRESULT CMediaSample::IsDiscontinuity()
{
    return (m_dwFlags & AM_SAMPLE_DATADISCONTINUITY) ? S_OK : S_FALSE;
}
HRESULT CMediaSample::SetDiscontinuity(BOOL discontinuity)
{
    m_dwFlags = discontinuity ? (m_dwFlags | AM_SAMPLE_DATADISCONTINUITY)
                              : (m_dwFlags & ~AM_SAMPLE_DATADISCONTINUITY);
    return S_OK;
}

LONG CMediaSample::GetActualDataLength() { return m_lActual; }

HRESULT CMediaSample::SetActualDataLength(LONG length)
{
    // A length beyond the buffer would let a reader run past its end.
    if (length < 0 || length > m_cbBuffer)
        return VFW_E_BUFFER_OVERFLOW;
    m_lActual = length;
    return S_OK;
}

HRESULT CMediaSample::GetMediaType(AM_MEDIA_TYPE** type)
{
    CheckPointer(type, E_POINTER);
    // S_FALSE with a null type means that the format is unchanged since the previous sample.
    // Otherwise the caller gets its own copy and has to free it.
    if (!(m_dwFlags & AM_SAMPLE_TYPECHANGED) || !m_pMediaType) {
        *type = nullptr;
        return S_FALSE;
    }
    *type = CreateMediaType(m_pMediaType);
    return *type ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMediaSample::SetMediaType(AM_MEDIA_TYPE* type)
{
    DeleteMediaType(m_pMediaType);
    m_pMediaType = nullptr;
    if (!type) {
        m_dwFlags &= ~AM_SAMPLE_TYPECHANGED;
        return S_OK;
    }
    m_pMediaType = CreateMediaType(type);
    // On a failed copy the old type is already gone, so the flag is cleared to keep it in step
    // with the null pointer.
    if (!m_pMediaType) {
        m_dwFlags &= ~AM_SAMPLE_TYPECHANGED;
        return E_OUTOFMEMORY;
    }
    m_dwFlags |= AM_SAMPLE_TYPECHANGED;
    return S_OK;
}

HRESULT CMediaSample::GetMediaTime(LONGLONG* start, LONGLONG* end)
{
    if (!m_mediaTimeValid)
        return VFW_E_MEDIA_TIME_NOT_SET;
    if (start)
        *start = m_MediaStart;
    if (end)
        *end = m_MediaEnd;
    return S_OK;
}

HRESULT CMediaSample::SetMediaTime(LONGLONG* start, LONGLONG* end)
{
    if (!start) {
        m_mediaTimeValid = false;
        return S_OK;
    }
    // Unlike SetTime, a start without an end is refused, and the times set before stay in force.
    if (!end)
        return E_POINTER;
    m_MediaStart = *start;
    m_MediaEnd = *end;
    m_mediaTimeValid = true;
    return S_OK;
}

HRESULT CMediaSample::GetProperties(DWORD size, BYTE* properties)
{
    // A size of zero succeeds before the pointer is looked at, so null is allowed in that case
    // only.
    if (size == 0)
        return S_OK;
    CheckPointer(properties, E_POINTER);
    AM_SAMPLE2_PROPERTIES all{};
    all.cbData = static_cast<DWORD>(sizeof all);
    all.dwTypeSpecificFlags = m_dwTypeSpecificFlags;
    all.dwSampleFlags = m_dwFlags & ~AM_SAMPLE_SPLICEPOINT;
    if (m_dwFlags & AM_SAMPLE_SPLICEPOINT)
        all.dwSampleFlags |= AM_SAMPLE_SPLICEPOINT;
    all.lActual = m_lActual;
    all.tStart = m_Start;
    all.tStop = m_End;
    all.dwStreamId = m_dwStreamId;
    // This is the sample's own type, not a copy as in GetMediaType. The caller must not free it,
    // and it dies with the next SetMediaType or ResetProperties.
    all.pMediaType = (m_dwFlags & AM_SAMPLE_TYPECHANGED) ? m_pMediaType : nullptr;
    all.pbBuffer = m_pBuffer;
    all.cbBuffer = m_cbBuffer;
    // A caller with a shorter structure gets just its leading part, while a larger buffer is
    // filled only up to the size of the structure.
    std::memcpy(properties, &all, size < sizeof all ? size : sizeof all);
    return S_OK;
}

HRESULT CMediaSample::SetProperties(DWORD size, const BYTE* properties)
{
    CheckPointer(properties, E_POINTER);
    AM_SAMPLE2_PROPERTIES all{};
    // Accepts a shorter or longer structure than this one. Each group of fields below is applied
    // only if size reaches the end of its last field, so a caller passing the fields up to lActual
    // leaves times, stream id and type alone. The buffer pointer and its size are never taken
    // over.
    if (size > sizeof all)
        size = sizeof all;
    std::memcpy(&all, properties, size);
    if (size >= offsetof(AM_SAMPLE2_PROPERTIES, lActual) + sizeof(LONG)) {
        // Checked before the first assignment, so a bad length leaves the sample as it was.
        if (all.lActual < 0 || all.lActual > m_cbBuffer)
            return VFW_E_BUFFER_OVERFLOW;
        m_dwTypeSpecificFlags = all.dwTypeSpecificFlags;
        // The type-changed bit is not taken from the caller. SetMediaType below sets it once a
        // type has really been copied, so the bit never promises a type that is absent.
        m_dwFlags = all.dwSampleFlags & ~AM_SAMPLE_TYPECHANGED;
        m_lActual = all.lActual;
    }
    if (size >= offsetof(AM_SAMPLE2_PROPERTIES, tStop) + sizeof(REFERENCE_TIME)) {
        m_Start = all.tStart;
        m_End = all.tStop;
    }
    if (size >= offsetof(AM_SAMPLE2_PROPERTIES, dwStreamId) + sizeof(DWORD))
        m_dwStreamId = all.dwStreamId;
    if (size >= offsetof(AM_SAMPLE2_PROPERTIES, pMediaType) + sizeof(void*) && all.pMediaType)
        return SetMediaType(all.pMediaType);
    return S_OK;
}

CBaseAllocator::CBaseAllocator(LPCTSTR name, LPUNKNOWN outer, HRESULT* result)
    : CUnknown(name, outer, result)
{
    if (result)
        *result = S_OK;
}

CBaseAllocator::~CBaseAllocator() = default;

HRESULT CBaseAllocator::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IMemAllocator)
        return GetInterface(static_cast<IMemAllocator*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CBaseAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual)
{
    CheckPointer(request, E_POINTER);
    CheckPointer(actual, E_POINTER);
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bCommitted)
        return VFW_E_ALREADY_COMMITTED;
    // Being decommitted is not enough: samples may still be out from the last commit, and their
    // memory has the old layout.
    if (m_lAllocated != static_cast<LONG>(m_free.size()))
        return VFW_E_BUFFERS_OUTSTANDING;
    LONG align = request->cbAlign == 0 ? 1 : request->cbAlign;
    // A power of two shares no bit with its predecessor: 16 & 15 is 0 and passes, 12 & 11 is 8 and
    // fails. Zero was turned into 1 above, meaning no special alignment.
    if (align < 0 || (align & (align - 1)) != 0)
        return VFW_E_BADALIGN;
    // Zero buffers or a zero size get through here and are refused by Commit.
    if (request->cBuffers < 0 || request->cbBuffer < 0 || request->cbPrefix < 0)
        return E_INVALIDARG;
    m_lCount = request->cBuffers;
    m_lSize = request->cbBuffer;
    m_lAlignment = align;
    m_lPrefix = request->cbPrefix;
    m_bChanged = true;
    *actual = ALLOCATOR_PROPERTIES{m_lCount, m_lSize, m_lAlignment, m_lPrefix};
    return S_OK;
}

HRESULT CBaseAllocator::GetProperties(ALLOCATOR_PROPERTIES* properties)
{
    CheckPointer(properties, E_POINTER);
    std::lock_guard<std::mutex> guard(m_lock);
    *properties = ALLOCATOR_PROPERTIES{m_lCount, m_lSize, m_lAlignment, m_lPrefix};
    return S_OK;
}

HRESULT CBaseAllocator::Commit()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bCommitted)
        return S_OK;
    // Committing again before the last loaned sample is home cancels the postponed Free, so
    // returning samples simply rejoin the list.
    m_bDecommitInProgress = false;
    if (m_lCount <= 0 || m_lSize <= 0)
        return VFW_E_SIZENOTSET;
    HRESULT hr = Alloc();
    if (FAILED(hr))
        return hr;
    m_bCommitted = true;
    return S_OK;
}

HRESULT CBaseAllocator::Decommit()
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (!m_bCommitted)
        return S_OK;
    m_bCommitted = false;
    // Equal counts mean that nothing is on loan. Otherwise a holder may still be using the memory,
    // so it has to stay.
    if (m_lAllocated == static_cast<LONG>(m_free.size()))
        Free();
    else
        m_bDecommitInProgress = true; // the last sample back frees the memory
    guard.unlock();
    m_sampleFreed.notify_all(); // waiting GetBuffer calls now fail
    return S_OK;
}

HRESULT CBaseAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME*, REFERENCE_TIME*,
                                  DWORD flags)
{
    // A flag that is already true turns the wait into an immediate VFW_E_TIMEOUT. A free sample is
    // still handed out, because the list is checked before the flag.
    if (flags & AM_GBF_NOWAIT) {
        const std::atomic<bool> now{true};
        return GetBufferUnless(sample, &now);
    }
    return GetBufferUnless(sample, nullptr);
}

void CBaseAllocator::WakeWaiters()
{
    // Under the lock, so that a waiter between its check and its wait cannot miss the wake.
    std::lock_guard<std::mutex> guard(m_lock);
    m_sampleFreed.notify_all();
}

HRESULT CBaseAllocator::GetBufferUnless(IMediaSample** sample, const std::atomic<bool>* interrupt)
{
    CheckPointer(sample, E_POINTER);
    *sample = nullptr;
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        // Checked again after each wake, so a Decommit during the wait ends the call. It also
        // comes before the list check, since samples may lie there while a decommit is pending.
        if (!m_bCommitted)
            return VFW_E_NOT_COMMITTED;
        if (!m_free.empty())
            break;
        if (interrupt && *interrupt)
            return VFW_E_TIMEOUT;
        m_sampleFreed.wait(guard);
    }
    CMediaSample* free = m_free.back();
    m_free.pop_back();
    guard.unlock();
    // An outstanding sample keeps its allocator alive.
    AddRef();
    // No lock is needed, as the sample is off the list and no other thread can reach it. The count
    // is set rather than incremented because it rests at zero on the list.
    free->m_cRef = 1;
    *sample = free;
    return S_OK;
}

HRESULT CBaseAllocator::ReleaseBuffer(IMediaSample* released)
{
    CheckPointer(released, E_POINTER);
    // The cast is unchecked, so only samples made by this allocator may be passed in.
    auto* sample = static_cast<CMediaSample*>(released);
    // Must come before push_back, because once listed the sample can be taken by another thread.
    sample->ResetProperties();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_free.push_back(sample);
        // The last sample home carries out the Free that Decommit put off. This deletes the sample
        // just pushed, so it must not be touched below.
        if (m_bDecommitInProgress && m_lAllocated == static_cast<LONG>(m_free.size())) {
            Free();
            m_bDecommitInProgress = false;
        }
    }
    m_sampleFreed.notify_one();
    // Has to be the last step: it may drop the final reference and destroy the allocator with its
    // mutex and condition variable.
    Release(); // the reference GetBuffer took
    return S_OK;
}

CMemAllocator::CMemAllocator(LPCTSTR name, LPUNKNOWN outer, HRESULT* result)
    : CBaseAllocator(name, outer, result)
{}

// Frees here because a virtual call from the base destructor would no longer reach this class's
// Free. Loaned samples hold references, so normally all are on the list by now.
CMemAllocator::~CMemAllocator()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bCommitted = false;
    Free();
}

CUnknown* CMemAllocator::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CMemAllocator("CMemAllocator", outer, result);
}

HRESULT CMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual)
{
    // The base call takes and releases m_lock itself. The mutex is not recursive, so it can only
    // be locked again afterwards.
    HRESULT hr = CBaseAllocator::SetProperties(request, actual);
    if (SUCCEEDED(hr)) {
        // Each buffer (with its prefix) starts on an aligned address.
        std::lock_guard<std::mutex> guard(m_lock);
        const LONG unit = m_lSize + m_lPrefix;
        // Rounds size plus prefix up to the alignment and gives the gain to the buffer. Size 1000,
        // prefix 4 and alignment 16 make 1004, rounded to 1008, so cbBuffer becomes 1004.
        const LONG rounded = (unit + m_lAlignment - 1) / m_lAlignment * m_lAlignment;
        actual->cbBuffer = rounded - m_lPrefix;
        m_lSize = actual->cbBuffer;
    }
    return hr;
}

HRESULT CMemAllocator::Alloc()
{
    // Memory survives to this point only when Commit follows a Decommit with samples still out.
    // Freeing it would pull the buffers from under their holders.
    if (m_pBuffer && !m_bChanged)
        return S_OK; // the samples of the last commit still fit
    Free();
    const size_t unit = static_cast<size_t>(m_lSize) + static_cast<size_t>(m_lPrefix);
    const size_t total = unit * static_cast<size_t>(m_lCount);
    // Small alignments are raised to that of max_align_t, so the block suits any ordinary type.
    const size_t align = static_cast<size_t>(m_lAlignment) < alignof(std::max_align_t)
                             ? alignof(std::max_align_t)
                             : static_cast<size_t>(m_lAlignment);
    // aligned_alloc wants a size that is a multiple of the alignment. Three units of 1008 give
    // 3024, already a multiple of 16, and one extra step makes 3040.
    m_pBuffer =
        static_cast<BYTE*>(std::aligned_alloc(align, (total + align - 1) / align * align + align));
    if (!m_pBuffer)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < m_lCount; ++i) {
        HRESULT hr = S_OK;
        // Samples point past their prefix, so the prefix bytes lie just before the pointer that
        // GetPointer returns. It is the prefix that starts on the aligned address.
        BYTE* start = m_pBuffer + unit * static_cast<size_t>(i) + static_cast<size_t>(m_lPrefix);
        m_free.push_back(new CMediaSample("CMemAllocator sample", this, &hr, start, m_lSize));
    }
    m_lAllocated = m_lCount;
    m_bChanged = false;
    return S_OK;
}

void CMemAllocator::Free()
{
    // Deletes only what is on the list, so callers hold m_lock and make sure that no sample is
    // out. Samples go first, then the block they point into. Calling it with nothing allocated
    // does no harm.
    for (CMediaSample* sample : m_free)
        delete sample;
    m_free.clear();
    m_lAllocated = 0;
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
}
