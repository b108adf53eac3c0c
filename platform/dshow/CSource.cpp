/*
 * Runs a source filter whose output pins each push samples from a worker thread of their own. A
 * stream adds itself to its filter when built and removes itself when destroyed. Active commits
 * the allocator, creates the thread and sends it the init and pause commands; the thread then
 * fills and delivers buffers until a command arrives. A command stays pending until it gets a
 * Reply, which lets the inner loop leave a stop for ThreadProc to answer. Stop must precede Exit,
 * as the inner loop refuses an exit.
 */
#include "platform/dshow/CSource.h"

#include <algorithm>
#include <string>

#include "platform/dshow/CMemAllocator.h"
#include "platform/win32/Sleep.h"

CSource::CSource(LPCTSTR name, LPUNKNOWN outer, CLSID clsid, HRESULT* result)
    : CBaseFilter(name, outer, &m_cStateLock, clsid, result)
{}

CSource::~CSource()
{
    // Each stream's destructor removes it from the list.
    while (!m_paStreams.empty())
        delete m_paStreams.back();
}

int CSource::GetPinCount()
{
    CAutoLock lock(&m_cStateLock);
    return static_cast<int>(m_paStreams.size());
}

CBasePin* CSource::GetPin(int index)
{
    CAutoLock lock(&m_cStateLock);
    if (index < 0 || index >= static_cast<int>(m_paStreams.size()))
        return nullptr;
    return m_paStreams[static_cast<size_t>(index)];
}

HRESULT CSource::FindPin(LPCWSTR id, IPin** pin) { return CBaseFilter::FindPin(id, pin); }

int CSource::FindPinNumber(IPin* pin)
{
    CAutoLock lock(&m_cStateLock);
    // The stream is converted to IPin before comparing, because with several bases the two
    // addresses may differ.
    for (size_t i = 0; i < m_paStreams.size(); ++i)
        if (static_cast<IPin*>(m_paStreams[i]) == pin)
            return static_cast<int>(i);
    return -1;
}

HRESULT CSource::AddPin(CSourceStream* stream)
{
    CAutoLock lock(&m_cStateLock);
    m_paStreams.push_back(stream);
    IncrementPinVersion();
    return S_OK;
}

HRESULT CSource::RemovePin(CSourceStream* stream)
{
    CAutoLock lock(&m_cStateLock);
    auto it = std::find(m_paStreams.begin(), m_paStreams.end(), stream);
    if (it == m_paStreams.end())
        return S_FALSE;
    // Later pins move down one place, so indexes and the position-based ids of QueryId change with
    // them.
    m_paStreams.erase(it);
    IncrementPinVersion();
    return S_OK;
}

CSourceStream::CSourceStream(LPCTSTR objectName, HRESULT* result, CSource* filter, LPCWSTR name)
    : CAMThread(result), CBaseOutputPin(objectName, filter, filter->pStateLock(), result, name),
      m_pFilter(filter)
{
    // From here the filter owns the stream: its destructor deletes whatever is still listed.
    HRESULT hr = m_pFilter->AddPin(this);
    if (result)
        *result = hr;
}

CSourceStream::~CSourceStream()
{
    // A stream destroyed while active ends its thread first.
    if (ThreadExists()) {
        Stop();
        Exit();
        Close();
    }
    m_pFilter->RemovePin(this);
}

HRESULT CSourceStream::QueryId(LPWSTR* id)
{
    // A pin without a name of its own answers its position, as "1", "2", ...
    if (!IdText().empty())
        return CBasePin::QueryId(id);
    // The first pin has index 0 and answers "1". A pin that is not listed gives -1 and so answers
    // "0".
    const int number = m_pFilter->FindPinNumber(this) + 1;
    const std::string text = std::to_string(number < 1 ? 0 : number);
    std::u16string wide(text.begin(), text.end());
    return AMGetWideString(wide.c_str(), id);
}

HRESULT CSourceStream::Active()
{
    // The state lock is held while Init and Pause wait for the worker's reply, so OnThreadCreate
    // must not wait for that lock.
    CAutoLock lock(m_pFilter->pStateLock());
    if (m_pFilter->IsActive())
        return S_FALSE;
    if (!IsConnected())
        return S_OK;
    // Must come before the thread starts, because the worker can get buffers only from a committed
    // allocator.
    HRESULT hr = CBaseOutputPin::Active();
    if (FAILED(hr))
        return hr;
    if (!Create())
        return E_FAIL;
    hr = Init();
    if (FAILED(hr))
        return hr;
    // Pausing already starts the push loop, so samples flow downstream before Run.
    return Pause();
}

HRESULT CSourceStream::Inactive()
{
    CAutoLock lock(m_pFilter->pStateLock());
    if (!IsConnected())
        return S_OK;
    // Decommit first: a worker blocked in GetDeliveryBuffer then fails and sees the stop.
    HRESULT hr = CBaseOutputPin::Inactive();
    if (FAILED(hr))
        return hr;
    if (ThreadExists()) {
        hr = Stop();
        if (FAILED(hr))
            return hr;
        hr = Exit();
        if (FAILED(hr))
            return hr;
        Close();
    }
    return S_OK;
}

// An unconnected pin has no thread, and that is no error.
HRESULT CSourceStream::Run(REFERENCE_TIME) { return ThreadExists() ? Run() : S_OK; }

HRESULT CSourceStream::CheckMediaType(const CMediaType* type)
{
    CAutoLock lock(m_pFilter->pStateLock());
    CMediaType own;
    // Accepts just the one type the stream offers. A subclass offering several by position has to
    // override this check too.
    if (FAILED(GetMediaType(&own)))
        return E_INVALIDARG;
    return own == *type ? S_OK : E_INVALIDARG;
}

HRESULT CSourceStream::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    // This is a success code, so an enumerating caller must compare for it rather than test for
    // failure.
    if (position > 0)
        return VFW_S_NO_MORE_ITEMS;
    return GetMediaType(type);
}

HRESULT CSourceStream::GetMediaType(CMediaType*) { return E_UNEXPECTED; }

void CSourceStream::OnRequestSent()
{
    // The pending flag must already be true at this point, or the woken worker would find nothing
    // and wait again.
    if (auto* allocator = dynamic_cast<CBaseAllocator*>(m_pAllocator))
        allocator->WakeWaiters();
}

HRESULT CSourceStream::GetBufferOrCommand(IMediaSample** sample)
{
    if (auto* allocator = dynamic_cast<CBaseAllocator*>(m_pAllocator))
        return allocator->GetBufferUnless(sample, RequestPendingFlag());
    return GetDeliveryBuffer(sample, nullptr, nullptr, 0); // another allocator: its own waiting
}

BOOL CSourceStream::CheckRequest(Command* command)
{
    DWORD request = 0;
    // Only peeks at the command; it remains pending until Reply.
    if (!CAMThread::CheckRequest(&request))
        return FALSE;
    *command = static_cast<Command>(request);
    return TRUE;
}

DWORD CSourceStream::ThreadProc()
{
    Command command;
    do {
        command = GetRequest();
        if (command != CMD_INIT)
            Reply(static_cast<DWORD>(E_UNEXPECTED));
    } while (command != CMD_INIT);
    HRESULT hr = OnThreadCreate();
    if (FAILED(hr)) {
        // Runs even when OnThreadCreate failed, so it has to cope with a half-finished setup.
        OnThreadDestroy();
        Reply(static_cast<DWORD>(hr));
        return 1;
    }
    Reply(S_OK);
    do {
        command = GetRequest();
        switch (command) {
        case CMD_EXIT:
            Reply(S_OK);
            break;
        case CMD_RUN:
        case CMD_PAUSE:
            // The reply comes before the loop, since the sender would otherwise wait for the whole
            // playback. A run that arrives after the loop has ended starts it again, so FillBuffer
            // may be called after it reported the end.
            Reply(S_OK);
            DoBufferProcessingLoop();
            break;
        case CMD_STOP:
            Reply(S_OK);
            break;
        default:
            Reply(static_cast<DWORD>(E_NOTIMPL));
            break;
        }
    } while (command != CMD_EXIT);
    OnThreadDestroy();
    return 0;
}

HRESULT CSourceStream::DoBufferProcessingLoop()
{
    OnThreadStartPlay();
    Command command;
    do {
        while (!CheckRequest(&command)) {
            IMediaSample* sample = nullptr;
            HRESULT hr = GetBufferOrCommand(&sample);
            if (hr == VFW_E_TIMEOUT)
                continue; // a command is pending
            if (FAILED(hr)) {
                // Decommitted: a stop is on its way.
                Sleep(1);
                continue;
            }
            hr = FillBuffer(sample);
            // S_OK means a filled sample and S_FALSE the end of the stream. Any other value, even
            // a success code, is treated as an error and aborts. The sample is released on each
            // path, or the allocator would run dry.
            if (hr == S_OK) {
                hr = Deliver(sample);
                sample->Release();
                if (hr != S_OK)
                    return S_OK; // downstream refused: stop pushing, wait for a command
            } else if (hr == S_FALSE) {
                sample->Release();
                DeliverEndOfStream();
                return S_OK;
            } else {
                sample->Release();
                DeliverEndOfStream();
                m_pFilter->NotifyEvent(EC_ERRORABORT, hr, 0);
                return hr;
            }
        }
        // Run and pause only change the filter's state, so pushing goes on. A stop gets no reply
        // here: ThreadProc receives it again from GetRequest and answers it.
        if (command == CMD_RUN || command == CMD_PAUSE)
            Reply(S_OK);
        else if (command != CMD_STOP)
            Reply(static_cast<DWORD>(E_UNEXPECTED));
    } while (command != CMD_STOP);
    return S_FALSE;
}
