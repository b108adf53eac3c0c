// The filter graph manager: membership, connections, states and its life.
#include "platform/dshow/FilterGraph.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/CBasePin.h"
#include "platform/dshow/ReferenceClock.h"

namespace {

// How long after the clock's current time a run's stream time 0 lies, so that the filters have
// all entered Run before the first picture is due (100 ns units: 20 ms).
constexpr REFERENCE_TIME kRunLatency = 200000;

// The filter that owns a pin, referenced; null when the pin does not say.
IBaseFilter* OwnerOf(IPin* pin)
{
    // Zeroed first, so the filter pointer is null if a pin succeeds without filling it. A filter
    // returned from here must be released by the caller.
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info)))
        return nullptr;
    return info.pFilter;
}

// Calls visit for each pin of a filter (each pin referenced for the call only).
void ForEachPin(IBaseFilter* filter, const std::function<void(IPin*)>& visit)
{
    // Stays null when a filter reports success without an enumerator, which the check below treats
    // like a failure.
    IEnumPins* pins = nullptr;
    if (FAILED(filter->EnumPins(&pins)) || !pins)
        return;
    IPin* pin = nullptr;
    ULONG fetched = 0;
    while (pins->Next(1, &pin, &fetched) == S_OK && fetched == 1) {
        visit(pin);
        // visit has only borrowed the pin until here. A visitor that wants to keep it needs its
        // own AddRef.
        pin->Release();
    }
    pins->Release();
}

PIN_DIRECTION DirectionOf(IPin* pin)
{
    // A pin that fails the query counts as an input, so the ordering walk does not follow it and
    // ConnectDirect refuses it as an output.
    PIN_DIRECTION direction = PINDIR_INPUT;
    pin->QueryDirection(&direction);
    return direction;
}

// A snapshot enumerator of the graph's filters; holds a reference on each.
class CEnumGraphFilters final : public IEnumFilters {
public:
    // The vector arrives with plain pointers and the references are added here. Callers must
    // therefore keep the filters alive until construction ends: EnumFilters does so by holding the
    // graph's lock, Clone through the references of the original.
    explicit CEnumGraphFilters(std::vector<IBaseFilter*> filters, size_t position = 0)
        : mFilters(std::move(filters)), mPosition(position)
    {
        for (IBaseFilter* filter : mFilters)
            filter->AddRef();
    }
    virtual ~CEnumGraphFilters()
    {
        for (IBaseFilter* filter : mFilters)
            filter->Release();
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        CheckPointer(ppv, E_POINTER);
        if (riid == IID_IUnknown || riid == IID_IEnumFilters) {
            *ppv = static_cast<IEnumFilters*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&mRefs)); }
    ULONG Release() override
    {
        LONG refs = InterlockedDecrement(&mRefs);
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }
    HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) override
    {
        CheckPointer(filters, E_POINTER);
        // Without fetched a caller could not tell how many of several slots were filled. With a
        // count of 1 the result code alone says it.
        if (count > 1 && !fetched)
            return E_INVALIDARG;
        ULONG made = 0;
        while (made < count && mPosition < mFilters.size()) {
            filters[made] = mFilters[mPosition++];
            filters[made]->AddRef();
            ++made;
        }
        if (fetched)
            *fetched = made;
        // With three filters, Next(2) fills two and returns S_OK, and another Next(2) fills one
        // and returns S_FALSE. A count of 0 gives S_OK.
        return made == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        mPosition += count;
        // Skipping exactly to the end is still S_OK; only going past it is S_FALSE. The position
        // is then set to the end so that Next finds nothing instead of reading outside the vector.
        if (mPosition > mFilters.size()) {
            mPosition = mFilters.size();
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT Reset() override
    {
        mPosition = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumFilters** copy) override
    {
        CheckPointer(copy, E_POINTER);
        *copy = new CEnumGraphFilters(mFilters, mPosition);
        return S_OK;
    }

private:
    std::vector<IBaseFilter*> mFilters;
    size_t mPosition;
    // Starts at 1, which is the reference EnumFilters or Clone hands to its caller. Neither of
    // them calls AddRef on the new object.
    volatile LONG mRefs = 1;
};

} // namespace

// Remembers the creating thread, because LeaveOutwardCall deletes the graph directly only when it
// runs on that thread.
CFilterGraph::CFilterGraph(LPUNKNOWN outer, HRESULT* result)
    : CUnknown("Filter graph", outer), mTimeFormat(TIME_FORMAT_MEDIA_TIME),
      mHomeThread(std::this_thread::get_id())
{
    if (result)
        *result = S_OK;
}

// Takes the graph apart in a fixed order: stop streaming, break the connections, detach and
// release the filters, then release the clock. Filters hold the graph without a reference, so each
// must be told to forget it before the memory goes.
CFilterGraph::~CFilterGraph()
{
    Stop();
    CAutoLock lock(&mLock);
    // Connected pins hold references on each other's filters: break every connection first.
    for (Member& member : mMembers)
        ForEachPin(member.filter, [](IPin* pin) {
            IPin* peer = nullptr;
            // ConnectedTo gave a reference on the peer, which keeps it valid through its own
            // Disconnect. Both halves are dropped because a pin disconnects only itself.
            if (pin->ConnectedTo(&peer) == S_OK && peer) {
                peer->Disconnect();
                peer->Release();
            }
            pin->Disconnect();
        });
    for (Member& member : mMembers) {
        // Detaching comes before Release because the filter may live on through other references
        // and would otherwise keep a pointer to a destroyed graph.
        member.filter->JoinFilterGraph(nullptr, nullptr);
        member.filter->Release();
    }
    mMembers.clear();
    if (mClock)
        mClock->Release();
}

CUnknown* CFilterGraph::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CFilterGraph(outer, result);
}

// The graph inherits several interfaces, each with its own IUnknown part, so the cast chooses
// which table the caller gets. Identifiers not listed here go on to the base class.
HRESULT CFilterGraph::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    // IFilterGraph2 derives from IGraphBuilder and that from IFilterGraph, so one pointer answers
    // all three.
    if (riid == IID_IFilterGraph || riid == IID_IGraphBuilder || riid == IID_IFilterGraph2)
        return GetInterface(static_cast<IFilterGraph2*>(this), ppv);
    if (riid == IID_IMediaControl)
        return GetInterface(static_cast<IMediaControl*>(this), ppv);
    if (riid == IID_IMediaEvent || riid == IID_IMediaEventEx)
        return GetInterface(static_cast<IMediaEventEx*>(this), ppv);
    if (riid == IID_IMediaEventSink)
        return GetInterface(static_cast<IMediaEventSink*>(this), ppv);
    if (riid == IID_IMediaFilter || riid == IID_IPersist)
        return GetInterface(static_cast<IMediaFilter*>(this), ppv);
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    if (riid == IID_IVideoWindow)
        return GetInterface(static_cast<IVideoWindow*>(this), ppv);
    if (riid == IID_IBasicVideo)
        return GetInterface(static_cast<IBasicVideo*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// Deletes the graph on the last release unless a notification is still running on it. In that case
// the deletion is left to LeaveOutwardCall. The count and the flags change together under
// mLifeLock, so just one of the two paths performs it.
ULONG CFilterGraph::NonDelegatingRelease()
{
    std::unique_lock<std::mutex> life(mLifeLock);
    LONG refs = InterlockedDecrement(&m_cRef);
    if (refs != 0)
        return static_cast<ULONG>(refs);
    if (mOutwardCalls > 0) {
        // Released from inside a notification: the post that is still running finishes first.
        mDeletePending = true;
        return 0;
    }
    mDeleting = true;
    // The lock is a member of the object about to be deleted, so it must be released before the
    // delete.
    life.unlock();
    // Teardown calls filters that may briefly take and release a reference on the graph. Starting
    // from 1, such a pair goes to 2 and back to 1, so it does not reach 0 and start a second
    // delete.
    m_cRef = 1;
    delete this;
    return 0;
}

// Marks the start of a call out of the graph during which the receiver may release it. Calls may
// overlap, hence a count rather than a flag, and each needs its LeaveOutwardCall.
void CFilterGraph::EnterOutwardCall()
{
    std::lock_guard<std::mutex> life(mLifeLock);
    ++mOutwardCalls;
}

// Ends an outward call and carries out a deletion that was postponed meanwhile. After it returns
// the graph may be gone, so the caller must not touch a member afterwards.
void CFilterGraph::LeaveOutwardCall()
{
    bool destroy = false;
    {
        std::lock_guard<std::mutex> life(mLifeLock);
        // A notification raised while the graph is being torn down never starts a second teardown.
        destroy = --mOutwardCalls == 0 && mDeletePending && !mDeleting;
        if (destroy) {
            // Set while the lock is still held, so that another thread leaving at the same time
            // does not also decide to delete.
            mDeleting = true;
            mDeletePending = false;
        }
    }
    if (!destroy)
        return;
    // On the home thread the delete can run directly, since the streaming threads that the
    // destructor waits for are other threads.
    if (std::this_thread::get_id() == mHomeThread) {
        m_cRef = 1;
        delete this;
    } else {
        // Off the graph's own thread this may be one of its streaming threads, which the
        // destructor waits for: end the graph from a thread of its own instead.
        std::thread([this] {
            m_cRef = 1;
            delete this;
        }).detach();
    }
}

// Compares IBaseFilter pointers, not COM identities. The caller must hold mLock, as for the other
// methods whose names end in Locked.
bool CFilterGraph::ContainsLocked(IBaseFilter* filter) const
{
    return std::any_of(mMembers.begin(), mMembers.end(),
                       [filter](const Member& m) { return m.filter == filter; });
}

bool CFilterGraph::PinInGraphLocked(IPin* pin) const
{
    // A pin that cannot name its filter counts as being outside the graph.
    IBaseFilter* owner = OwnerOf(pin);
    if (!owner)
        return false;
    bool inGraph = ContainsLocked(owner);
    owner->Release();
    return inGraph;
}

// Returns the wanted name when it is free, otherwise the first free numbered form. If "Filter" and
// "Filter 0001" exist, asking for "Filter" gives "Filter 0002".
std::u16string CFilterGraph::UniqueNameLocked(const std::u16string& wanted) const
{
    auto taken = [this](const std::u16string& name) {
        return std::any_of(mMembers.begin(), mMembers.end(),
                           [&name](const Member& m) { return m.name == name; });
    };
    if (!taken(wanted))
        return wanted;
    for (int i = 1;; ++i) {
        char suffix[16];
        // Four digits is a minimum width, so number 10000 simply gets five. The buffer also holds
        // the longest positive int with the space and the terminating zero.
        std::snprintf(suffix, sizeof suffix, " %04d", i);
        std::u16string candidate = wanted;
        for (const char* p = suffix; *p; ++p)
            candidate.push_back(static_cast<char16_t>(*p));
        if (!taken(candidate))
            return candidate;
    }
}

// Adds a filter under a name unique within the graph and gives it the current clock. The same
// filter object cannot be added twice, even under another name.
HRESULT CFilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR name)
{
    CheckPointer(filter, E_POINTER);
    CAutoLock lock(&mLock);
    if (ContainsLocked(filter))
        return VFW_E_DUPLICATE_NAME;
    const std::u16string wanted = name && *name ? std::u16string(name) : std::u16string(u"Filter");
    const std::u16string unique = UniqueNameLocked(wanted);
    // The filter is asked first. If it refuses, neither a reference nor a list entry has been
    // made, so nothing has to be undone.
    HRESULT hr = filter->JoinFilterGraph(this, unique.c_str());
    if (FAILED(hr))
        return hr;
    filter->AddRef();
    mMembers.push_back(Member{filter, unique});
    // mClock may be null here. The filter then gets its clock when a later start chooses one.
    filter->SetSyncSource(mClock);
    // A changed name is still a success, with a code that differs from S_OK. Callers that care
    // should read the name back from the filter.
    return unique == wanted ? S_OK : VFW_S_DUPLICATE_NAME;
}

HRESULT CFilterGraph::RemoveFilter(IBaseFilter* filter)
{
    CheckPointer(filter, E_POINTER);
    CAutoLock lock(&mLock);
    auto it = std::find_if(mMembers.begin(), mMembers.end(),
                           [filter](const Member& m) { return m.filter == filter; });
    if (it == mMembers.end())
        return VFW_E_NOT_FOUND;
    // Only this filter is stopped, not the graph. It must be idle before its pins are disconnected
    // below.
    if (mState != State_Stopped)
        filter->Stop();
    ForEachPin(filter, [](IPin* pin) {
        IPin* peer = nullptr;
        if (pin->ConnectedTo(&peer) == S_OK && peer) {
            peer->Disconnect();
            peer->Release();
        }
        pin->Disconnect();
    });
    filter->JoinFilterGraph(nullptr, nullptr);
    // The entry goes before the release, so the list does not hold a pointer to a filter that the
    // release may destroy.
    mMembers.erase(it);
    filter->Release();
    return S_OK;
}

HRESULT CFilterGraph::EnumFilters(IEnumFilters** filters)
{
    CheckPointer(filters, E_POINTER);
    CAutoLock lock(&mLock);
    // Collected under the lock and then independent of the graph, so adding or removing filters
    // later does not disturb an enumeration in progress.
    std::vector<IBaseFilter*> snapshot;
    for (Member& member : mMembers)
        snapshot.push_back(member.filter);
    *filters = new CEnumGraphFilters(std::move(snapshot));
    return S_OK;
}

HRESULT CFilterGraph::FindFilterByName(LPCWSTR name, IBaseFilter** filter)
{
    CheckPointer(filter, E_POINTER);
    CheckPointer(name, E_POINTER);
    CAutoLock lock(&mLock);
    for (Member& member : mMembers) {
        // The whole name must match, including case and any number that AddFilter appended.
        if (member.name == name) {
            *filter = member.filter;
            member.filter->AddRef();
            return S_OK;
        }
    }
    *filter = nullptr;
    return VFW_E_NOT_FOUND;
}

// Checks in turn that the graph is stopped, that both pins belong to it and that their directions
// fit, then lets the output pin negotiate. A null type lets the pins choose.
HRESULT CFilterGraph::ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type)
{
    CheckPointer(output, E_POINTER);
    CheckPointer(input, E_POINTER);
    CAutoLock lock(&mLock);
    if (mState != State_Stopped)
        return VFW_E_NOT_STOPPED;
    if (!PinInGraphLocked(output) || !PinInGraphLocked(input))
        return VFW_E_NOT_IN_GRAPH;
    if (DirectionOf(output) != PINDIR_OUTPUT || DirectionOf(input) != PINDIR_INPUT)
        return VFW_E_INVALID_DIRECTION;
    HRESULT hr = output->Connect(input, type);
    if (FAILED(hr)) {
        // A refused connection leaves neither pin half-connected, so that another route can be
        // tried.
        IPin* peer = nullptr;
        if (input->ConnectedTo(&peer) == S_OK && peer) {
            // Undoes the input's half only if it points back to this output. An input that was
            // already connected elsewhere, and refused for that reason, keeps its old connection.
            if (peer == output)
                input->Disconnect();
            peer->Release();
        }
    }
    return hr;
}

HRESULT CFilterGraph::Reconnect(IPin* pin) { return ReconnectEx(pin, nullptr); }

// Breaks a connection and makes it again between the same two pins. Either end may be given. A
// type from the caller is the only one tried; without one, the previous type comes first and then
// free negotiation.
HRESULT CFilterGraph::ReconnectEx(IPin* pin, const AM_MEDIA_TYPE* type)
{
    CheckPointer(pin, E_POINTER);
    CAutoLock lock(&mLock);
    IPin* peer = nullptr;
    if (pin->ConnectedTo(&peer) != S_OK || !peer)
        return VFW_E_NOT_CONNECTED;
    IPin* output = DirectionOf(pin) == PINDIR_OUTPUT ? pin : peer;
    IPin* input = output == pin ? peer : pin;
    // The type to keep when none is given: the current one, tried again after the other side
    // changed.
    CMediaType previous;
    AM_MEDIA_TYPE current{};
    // Read before the disconnect, since a disconnected pin has no type to report. previous takes
    // its own copy, so the format block in current can be freed at once.
    if (!type && SUCCEEDED(output->ConnectionMediaType(&current))) {
        previous = current;
        FreeMediaType(current);
    }
    output->Disconnect();
    input->Disconnect();
    HRESULT hr = type                 ? output->Connect(input, type)
                 : previous.IsValid() ? output->Connect(input, &previous)
                                      : VFW_E_NO_ACCEPTABLE_TYPES;
    if (FAILED(hr) && !type)
        hr = output->Connect(input, nullptr);
    // Held until now so that the peer stays valid after both ends have let go of each other.
    peer->Release();
    return hr;
}

HRESULT CFilterGraph::Disconnect(IPin* pin)
{
    CheckPointer(pin, E_POINTER);
    CAutoLock lock(&mLock);
    // Only the given end is disconnected. A caller that wants the link gone must also call this
    // for the other pin.
    return pin->Disconnect();
}

HRESULT CFilterGraph::SetDefaultSyncSource()
{
    CAutoLock lock(&mLock);
    // Clears an earlier explicit choice, including a chosen null clock, so that the next line
    // really selects again.
    mClockChosen = false;
    ChooseDefaultClockLocked();
    return S_OK;
}

// Takes the clock of the first filter, in the order they were added, that offers one, and
// otherwise makes a system clock. It does nothing after SetSyncSource, even when that call chose
// to have no clock.
void CFilterGraph::ChooseDefaultClockLocked()
{
    if (mClockChosen)
        return;
    IReferenceClock* clock = nullptr;
    for (Member& member : mMembers) {
        void* offered = nullptr;
        if (SUCCEEDED(member.filter->QueryInterface(IID_IReferenceClock, &offered)) && offered) {
            clock = static_cast<IReferenceClock*>(offered);
            break;
        }
    }
    if (!clock)
        clock = CSystemClock::Make();
    SetClockLocked(clock);
    // Drops the reference from QueryInterface or Make. SetClockLocked has taken its own for the
    // graph.
    clock->Release();
}

HRESULT CFilterGraph::Connect(IPin* output, IPin* input)
{
    // Only direct connections: no filters are brought in to bridge two pins.
    return ConnectDirect(output, input, nullptr);
}

// Automatic building is refused outright in all four forms, so callers must add and connect the
// filters themselves.
HRESULT CFilterGraph::Render(IPin*) { return VFW_E_CANNOT_RENDER; }
HRESULT CFilterGraph::RenderFile(LPCWSTR, LPCWSTR) { return VFW_E_CANNOT_RENDER; }
HRESULT CFilterGraph::RenderEx(IPin*, DWORD, DWORD*) { return VFW_E_CANNOT_RENDER; }
HRESULT CFilterGraph::RenderFile(BSTR) { return VFW_E_CANNOT_RENDER; }

// Creates the file source, loads the path and only then adds the filter, so a file that cannot be
// opened leaves the graph unchanged.
HRESULT CFilterGraph::AddSourceFilter(LPCWSTR file, LPCWSTR name, IBaseFilter** filter)
{
    CheckPointer(file, E_POINTER);
    CheckPointer(filter, E_POINTER);
    *filter = nullptr;
    // The path is the call's own copy, whole, for as long as the source needs it.
    const std::u16string path(file);
    // A null name falls back to the path. An empty one is passed on, and AddFilter turns it into
    // "Filter".
    const std::u16string filterName = name ? std::u16string(name) : path;
    IBaseFilter* source = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_AsyncReader, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                  reinterpret_cast<void**>(&source));
    if (FAILED(hr))
        return VFW_E_CANNOT_LOAD_SOURCE_FILTER;
    IFileSourceFilter* loader = nullptr;
    hr = source->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(&loader));
    if (SUCCEEDED(hr)) {
        hr = loader->Load(path.c_str(), nullptr);
        loader->Release();
    }
    if (SUCCEEDED(hr))
        hr = AddFilter(source, filterName.c_str());
    if (FAILED(hr)) {
        // Gives back the creation reference on failure. On success that reference goes to the
        // caller, while the graph holds the one AddFilter took.
        source->Release();
        return hr;
    }
    *filter = source;
    return S_OK;
}

HRESULT CFilterGraph::AddSourceFilterForMoniker(IMoniker* moniker, IBindCtx* ctx, LPCWSTR name,
                                                IBaseFilter** filter)
{
    CheckPointer(moniker, E_POINTER);
    CheckPointer(filter, E_POINTER);
    HRESULT hr =
        moniker->BindToObject(ctx, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(filter));
    if (FAILED(hr))
        return hr;
    // The caller keeps the reference from BindToObject and the graph adds another. A success code
    // for a changed name is returned unchanged.
    hr = AddFilter(*filter, name);
    if (FAILED(hr)) {
        (*filter)->Release();
        *filter = nullptr;
    }
    return hr;
}

// These three accept the call and do nothing: there is no log, and no lengthy building operation
// to abort.
HRESULT CFilterGraph::SetLogFile(DWORD_PTR) { return S_OK; }
HRESULT CFilterGraph::Abort() { return S_OK; }
HRESULT CFilterGraph::ShouldOperationContinue() { return S_OK; }

// Orders the filters so that each receiver comes before what feeds it. For a source connected to
// an encoder and that to a writer, the result is writer, encoder, source, whatever order they were
// added in.
std::vector<IBaseFilter*> CFilterGraph::DownstreamFirstLocked()
{
    // Depth-first over the connections out of each filter; a filter is placed after all of
    // its downstream filters.
    std::vector<IBaseFilter*> order;
    std::set<IBaseFilter*> placed;
    // Holds the filters on the current path. If connections form a loop, meeting one of them again
    // ends the descent instead of recursing without end.
    std::set<IBaseFilter*> visiting;
    std::function<void(IBaseFilter*)> place = [&](IBaseFilter* filter) {
        if (placed.count(filter) || visiting.count(filter))
            return;
        visiting.insert(filter);
        ForEachPin(filter, [&](IPin* pin) {
            if (DirectionOf(pin) != PINDIR_OUTPUT)
                return;
            IPin* peer = nullptr;
            if (pin->ConnectedTo(&peer) != S_OK || !peer)
                return;
            IBaseFilter* downstream = OwnerOf(peer);
            peer->Release();
            if (downstream) {
                // Filters outside this graph are not followed, so a connection leading out of it
                // does not bring in strangers to be started or stopped.
                if (ContainsLocked(downstream))
                    place(downstream);
                downstream->Release();
            }
        });
        visiting.erase(filter);
        placed.insert(filter);
        order.push_back(filter);
    };
    for (Member& member : mMembers)
        place(member.filter);
    return order;
}

// Finds the filters where data ends: at least one connected input and no connected output. A
// filter without connections is left out, since no stream would ever complete in it.
std::vector<IBaseFilter*> CFilterGraph::SinksLocked()
{
    std::vector<IBaseFilter*> sinks;
    for (Member& member : mMembers) {
        bool connectedInput = false;
        bool connectedOutput = false;
        ForEachPin(member.filter, [&](IPin* pin) {
            IPin* peer = nullptr;
            if (pin->ConnectedTo(&peer) == S_OK && peer) {
                (DirectionOf(pin) == PINDIR_INPUT ? connectedInput : connectedOutput) = true;
                peer->Release();
            }
        });
        if (connectedInput && !connectedOutput)
            sinks.push_back(member.filter);
    }
    return sinks;
}

// Forgets which sinks have finished and counts them afresh, for a new start from the stopped
// state.
void CFilterGraph::ResetCompletion()
{
    std::vector<IBaseFilter*> sinks;
    {
        // Run and Pause already hold mLock when they get here, so the lock must allow the same
        // thread to enter again. mEventLock is therefore taken inside mLock, and code that takes
        // both must keep that order.
        CAutoLock lock(&mLock);
        sinks = SinksLocked();
    }
    std::lock_guard<std::mutex> events(mEventLock);
    mCompleted.clear();
    mSinkCount = sinks.size();
    mCompleteSent = false;
}

// Asks each filter for the new state, receivers first. When starting, they are ready before data
// arrives; when stopping, they let go of samples and blocked calls before the filters upstream
// have to stop.
HRESULT CFilterGraph::ChangeStateLocked(FILTER_STATE target, REFERENCE_TIME start)
{
    HRESULT result = S_OK;
    for (IBaseFilter* filter : DownstreamFirstLocked()) {
        HRESULT hr = target == State_Stopped  ? filter->Stop()
                     : target == State_Paused ? filter->Pause()
                                              : filter->Run(start);
        // Keeps the first failure but goes on with the rest, so a stop reaches the remaining
        // filters even when one of them fails.
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}

HRESULT CFilterGraph::Run()
{
    CAutoLock lock(&mLock);
    if (mState == State_Running)
        return S_OK;
    if (mState == State_Stopped) {
        ChooseDefaultClockLocked();
        // -1 means no paused position, so a run from stopped starts at stream time 0.
        mPausedAt = -1;
    }
    // Without a clock there is nothing to measure a start time against, so the filters get 0.
    if (!mClock)
        return RunLocked(0);
    // Stream time 0 a moment from now, or where a paused run stood.
    const REFERENCE_TIME resumeAt = mState == State_Paused && mPausedAt > 0 ? mPausedAt : 0;
    // With the clock at 50,000,000 and a pause at 30,000,000, the start is 50,000,000 + 200,000 -
    // 30,000,000 = 20,200,000. The sample stamped 30,000,000 is then due at 50,200,000, which is
    // 20 ms from now.
    return RunLocked(ClockTimeLocked() + kRunLatency - resumeAt);
}

// Uses the caller's start time as given, adding neither the latency nor a paused position. This
// lets several graphs share one start.
HRESULT CFilterGraph::Run(REFERENCE_TIME start)
{
    CAutoLock lock(&mLock);
    if (mState == State_Running)
        return S_OK;
    if (mState == State_Stopped)
        ChooseDefaultClockLocked();
    return RunLocked(start);
}

REFERENCE_TIME CFilterGraph::ClockTimeLocked() const
{
    REFERENCE_TIME now = 0;
    // A clock that fails is read as 0, the same as having none.
    if (mClock && FAILED(mClock->GetTime(&now)))
        now = 0;
    return now;
}

// Takes the graph to running, by way of paused if it was stopped. On a failure at either step all
// filters are stopped again, so the graph is not left half started.
HRESULT CFilterGraph::RunLocked(REFERENCE_TIME start)
{
    // Kept so that Pause can work out how far the stream has come.
    mRunStart = start;
    if (mState == State_Stopped) {
        // Must come before the filters pause, because data can flow from then on and a short
        // stream could finish before a later reset.
        ResetCompletion();
        HRESULT hr = ChangeStateLocked(State_Paused, 0);
        if (FAILED(hr)) {
            ChangeStateLocked(State_Stopped, 0);
            mState = State_Stopped;
            return hr;
        }
        mState = State_Paused;
    }
    HRESULT hr = ChangeStateLocked(State_Running, start);
    if (FAILED(hr)) {
        ChangeStateLocked(State_Stopped, 0);
        mState = State_Stopped;
        return hr;
    }
    mState = State_Running;
    return S_OK;
}

HRESULT CFilterGraph::Pause()
{
    CAutoLock lock(&mLock);
    if (mState == State_Paused)
        return S_OK;
    if (mState == State_Stopped) {
        ChooseDefaultClockLocked();
        mPausedAt = -1;
        ResetCompletion();
    }
    // The position is clock time minus run start: 70,200,000 - 20,200,000 = 50,000,000, or 5
    // seconds. A pause within the start latency would come out negative and is raised to 0. It is
    // read before the filters change state, so their delay does not count.
    if (mState == State_Running && mClock)
        mPausedAt = std::max<REFERENCE_TIME>(ClockTimeLocked() - mRunStart, 0);
    HRESULT hr = ChangeStateLocked(State_Paused, 0);
    if (FAILED(hr)) {
        ChangeStateLocked(State_Stopped, 0);
        mState = State_Stopped;
        return hr;
    }
    mState = State_Paused;
    return S_OK;
}

HRESULT CFilterGraph::Stop()
{
    CAutoLock lock(&mLock);
    if (mState == State_Stopped)
        return S_OK;
    HRESULT hr = ChangeStateLocked(State_Stopped, 0);
    // Recorded as stopped even when a filter reported a failure. The caller still gets that
    // failure, but a second Stop returns S_OK without asking the filters again.
    mState = State_Stopped;
    return hr;
}

// Stops at once, without first pausing to let a picture arrive.
HRESULT CFilterGraph::StopWhenReady() { return Stop(); }

// The timeout is not used. The answer is the state the graph has recorded, even if a filter is
// still completing its change.
HRESULT CFilterGraph::GetState(LONG, OAFilterState* state)
{
    CheckPointer(state, E_POINTER);
    CAutoLock lock(&mLock);
    *state = static_cast<OAFilterState>(mState);
    return S_OK;
}

HRESULT CFilterGraph::GetState(DWORD, FILTER_STATE* state)
{
    CheckPointer(state, E_POINTER);
    CAutoLock lock(&mLock);
    *state = mState;
    return S_OK;
}

HRESULT CFilterGraph::GetClassID(CLSID* clsid)
{
    CheckPointer(clsid, E_POINTER);
    *clsid = CLSID_FilterGraph;
    return S_OK;
}

HRESULT CFilterGraph::SetSyncSource(IReferenceClock* clock)
{
    CAutoLock lock(&mLock);
    // Also set for a null clock, so that running without one is not overridden at the next start.
    mClockChosen = true;
    SetClockLocked(clock);
    return S_OK;
}

// Stores the clock with a reference of the graph's own and passes it to each member, so they all
// measure against the same one.
void CFilterGraph::SetClockLocked(IReferenceClock* clock)
{
    // The new clock is referenced before the old one is released. Setting the same clock again
    // could otherwise destroy it in between.
    if (clock)
        clock->AddRef();
    if (mClock)
        mClock->Release();
    mClock = clock;
    for (Member& member : mMembers)
        member.filter->SetSyncSource(clock);
}

HRESULT CFilterGraph::GetSyncSource(IReferenceClock** clock)
{
    CheckPointer(clock, E_POINTER);
    CAutoLock lock(&mLock);
    *clock = mClock;
    // Having no clock is a success with a null pointer, so callers must check the pointer and not
    // just the result.
    if (mClock)
        mClock->AddRef();
    return S_OK;
}
