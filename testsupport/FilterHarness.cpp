#include "testsupport/FilterHarness.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>

#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/CBaseOutputPin.h"

namespace kttest {

namespace {

// 1 MiB, used when neither the caller nor the media type gives a size.
constexpr LONG kDefaultBufferBytes = 1 << 20;

// What the recording pins and the stand-in graph write, shared with them so that a pin the
// filter still holds after the harness went writes into live memory.
struct Journal {
    // Mutable so that WaitFor works through a const Journal.
    mutable std::mutex lock; // guards everything below
    mutable std::condition_variable changed;
    // Outputs may be connected in any order, or only some of them, so the index is stored with the
    // record and is not its position in the vector.
    std::vector<std::pair<int, HarnessOutput>> outputs; // by the filter's output index
    std::vector<HarnessEvent> events;

    // Runs the change under the lock and wakes the waiters after letting go of it, so they do not
    // wake straight into a held lock. The mutex is not recursive: a change must not call Update or
    // anything else that takes the lock.
    template <class Change>
    void Update(Change change)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            change();
        }
        changed.notify_all();
    }
    // The caller holds the lock and uses the pointer only while holding it, since adding or
    // erasing a record can move the others. Null when the output has no record.
    HarnessOutput* OutputLocked(int outputIndex)
    {
        for (auto& [index, output] : outputs)
            if (index == outputIndex)
                return &output;
        return nullptr;
    }
    // The condition runs with the lock held, so it may use OutputLocked but not the harness's own
    // query methods. Returns at once when it already holds, and false when it still does not hold
    // at the end of the time.
    bool WaitFor(int seconds, const std::function<bool()>& done) const
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(seconds), done);
    }
};

// The stand-in graph the filters join: it keeps the events and does nothing else.
class HarnessGraph final : public CUnknown, public IFilterGraph, public IMediaEventSink {
public:
    explicit HarnessGraph(std::shared_ptr<Journal> journal)
        : CUnknown("Harness graph", nullptr), mJournal(std::move(journal))
    {}
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // A filter that asks its graph for further interfaces gets the base class's answer.
        if (riid == IID_IFilterGraph)
            return GetInterface(static_cast<IFilterGraph*>(this), ppv);
        if (riid == IID_IMediaEventSink)
            return GetInterface(static_cast<IMediaEventSink*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }
    // Events are stored with their parameters as given, and waiters such as WaitForEvent are
    // woken.
    HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) override
    {
        mJournal->Update([&] { mJournal->events.push_back({code, param1, param2}); });
        return S_OK;
    }
    // Filters enter through their own JoinFilterGraph and pins are connected directly, so the
    // harness needs none of the graph's building methods.
    HRESULT AddFilter(IBaseFilter*, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT RemoveFilter(IBaseFilter*) override { return E_NOTIMPL; }
    HRESULT EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
    HRESULT FindFilterByName(LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
    HRESULT ConnectDirect(IPin*, IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT Disconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT SetDefaultSyncSource() override { return E_NOTIMPL; }

private:
    std::shared_ptr<Journal> mJournal;
};

class FeederFilter;

// Delivers the test's samples in the one type it was given.
class FeederPin final : public CBaseOutputPin {
public:
    FeederPin(CBaseFilter* filter, CCritSec* lock, HRESULT* result)
        : CBaseOutputPin("Harness feeder pin", filter, lock, result, u"Out")
    {}
    HRESULT CheckMediaType(const CMediaType* type) override
    {
        // S_FALSE is a success code, but the base classes take anything other than S_OK as a
        // refusal.
        return *type == mType ? S_OK : S_FALSE;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override
    {
        if (position < 0)
            return E_INVALIDARG;
        if (position > 0)
            return VFW_S_NO_MORE_ITEMS;
        *type = mType;
        return S_OK;
    }
    // Raises the downstream pin's wishes to what Deliver needs. A request of all zeros with
    // mBufferBytes at 4096 becomes 2 buffers of 4096 bytes, aligned to 1. With a single buffer, a
    // filter that keeps hold of a sample would leave GetDeliveryBuffer waiting.
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override
    {
        request->cBuffers = std::max<LONG>(request->cBuffers, 2);
        request->cbBuffer = std::max(request->cbBuffer, mBufferBytes);
        request->cbAlign = std::max<LONG>(request->cbAlign, 1);
        ALLOCATOR_PROPERTIES actual{};
        HRESULT hr = allocator->SetProperties(request, &actual);
        if (FAILED(hr))
            return hr;
        // An allocator may grant less than was asked. Failing the connection here shows the
        // problem earlier than a sample that does not fit.
        return actual.cbBuffer >= request->cbBuffer ? S_OK : E_FAIL;
    }
    // Must come before Connect, which consults the type and the buffer size while it negotiates.
    // The caller's size wins, then the type's sample size, then the default.
    void Prepare(const CMediaType& type, LONG bufferBytes)
    {
        mType = type;
        mBufferBytes = bufferBytes > 0            ? bufferBytes
                       : type.GetSampleSize() > 0 ? static_cast<LONG>(type.GetSampleSize())
                                                  : kDefaultBufferBytes;
    }

private:
    CMediaType mType;                        // set before each connection, on the test thread
    LONG mBufferBytes = kDefaultBufferBytes; // likewise
};

class FeederFilter final : public CBaseFilter {
public:
    FeederFilter() : CBaseFilter("Harness feeder", nullptr, &mLock, GUID_NULL)
    {
        HRESULT hr = S_OK;
        mPin = std::make_unique<FeederPin>(this, &mLock, &hr);
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override { return index == 0 ? mPin.get() : nullptr; }
    FeederPin* Pin() { return mPin.get(); }

private:
    // Declared before mPin, so the pin, which holds a pointer to the lock, is destroyed first.
    CCritSec mLock;
    std::unique_ptr<FeederPin> mPin;
};

// Takes what one output pin of the filter delivers and writes it into the journal.
class RecorderPin final : public CBaseInputPin {
public:
    RecorderPin(CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                std::shared_ptr<Journal> journal, int outputIndex, std::vector<CMediaType> accepted)
        : CBaseInputPin("Harness recorder pin", filter, lock, result, u"In"),
          mJournal(std::move(journal)), mOutputIndex(outputIndex), mAccepted(std::move(accepted))
    {}
    // An empty list takes any type. Listed types may be partial, and the parts they leave open
    // match anything.
    HRESULT CheckMediaType(const CMediaType* type) override
    {
        if (mAccepted.empty())
            return S_OK;
        for (const CMediaType& accepted : mAccepted)
            if (type->MatchesPartial(&accepted))
                return S_OK;
        return S_FALSE;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override
    {
        if (position < 0)
            return E_INVALIDARG;
        // With an empty list even position 0 ends the enumeration, so the filter's output pin has
        // to propose the type.
        if (position >= static_cast<int>(mAccepted.size()))
            return VFW_S_NO_MORE_ITEMS;
        *type = mAccepted[static_cast<size_t>(position)];
        return S_OK;
    }
    HRESULT SetMediaType(const CMediaType* type) override
    {
        HRESULT hr = CBaseInputPin::SetMediaType(type);
        // Recorded after the base class has accepted it, so types holds agreed types and not mere
        // attempts.
        if (SUCCEEDED(hr))
            Record([&](HarnessOutput& output) { output.types.push_back(*type); });
        return hr;
    }
    HRESULT Receive(IMediaSample* sample) override
    {
        HRESULT hr = CBaseInputPin::Receive(sample);
        // The base class answers something other than S_OK when the pin cannot take data, for
        // example during a flush. Such a sample is left out of the record.
        if (hr != S_OK)
            return hr;
        HarnessSample record;
        BYTE* data = nullptr;
        // The bytes are copied because the buffer goes back to its allocator and is used again. A
        // negative length counts as zero.
        if (SUCCEEDED(sample->GetPointer(&data)) && data)
            record.bytes.assign(data, data + std::max<LONG>(sample->GetActualDataLength(), 0));
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        // Three cases: both times, a start alone, or no times, where the record keeps its
        // defaults.
        HRESULT times = sample->GetTime(&start, &stop);
        if (times == S_OK || times == VFW_S_NO_STOP_TIME)
            record.start = start;
        if (times == S_OK)
            record.stop = stop;
        // These methods answer no with S_FALSE, which SUCCEEDED would take for yes, hence the
        // comparison with S_OK.
        record.sync = sample->IsSyncPoint() == S_OK;
        record.discontinuity = sample->IsDiscontinuity() == S_OK;
        record.preroll = sample->IsPreroll() == S_OK;
        CMediaType changed;
        AM_MEDIA_TYPE* attached = nullptr;
        // S_OK means that the sample carries a format change. The type is a copy that the caller
        // has to free.
        if (sample->GetMediaType(&attached) == S_OK && attached) {
            record.typeChanged = true;
            changed = *attached;
            DeleteMediaType(attached);
        }
        // The new type and its sample go in under one lock, so a waiting test does not see one
        // without the other. The copying above was done outside the lock to keep this step short.
        Record([&](HarnessOutput& output) {
            if (record.typeChanged)
                output.types.push_back(changed);
            output.samples.push_back(std::move(record));
        });
        return S_OK;
    }
    HRESULT EndOfStream() override
    {
        HRESULT hr = CBaseInputPin::EndOfStream();
        // Counted only when the base class agrees, as WaitForEndOfStream relies on this number.
        if (hr == S_OK)
            Record([](HarnessOutput& output) { ++output.endOfStream; });
        return hr;
    }
    HRESULT BeginFlush() override
    {
        HRESULT hr = CBaseInputPin::BeginFlush();
        // Counted whatever the base class answers, as are EndFlush and NewSegment: these records
        // show the calls that arrived.
        Record([](HarnessOutput& output) { ++output.beginFlushes; });
        return hr;
    }
    HRESULT EndFlush() override
    {
        HRESULT hr = CBaseInputPin::EndFlush();
        Record([](HarnessOutput& output) { ++output.endFlushes; });
        return hr;
    }
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override
    {
        HRESULT hr = CBaseInputPin::NewSegment(start, stop, rate);
        Record([&](HarnessOutput& output) { output.segments.push_back({start, stop, rate}); });
        return hr;
    }

private:
    // Finds the record anew under the lock each time, because its address may change. When the
    // output has no record the change is dropped.
    template <class Change>
    void Record(Change change)
    {
        mJournal->Update([&] {
            if (HarnessOutput* output = mJournal->OutputLocked(mOutputIndex))
                change(*output);
        });
    }

    std::shared_ptr<Journal> mJournal;
    const int mOutputIndex;
    const std::vector<CMediaType> mAccepted;
};

class RecorderFilter final : public CBaseFilter {
public:
    RecorderFilter(std::shared_ptr<Journal> journal, int outputIndex,
                   std::vector<CMediaType> accepted)
        : CBaseFilter("Harness recorder", nullptr, &mLock, GUID_NULL)
    {
        HRESULT hr = S_OK;
        mPin = std::make_unique<RecorderPin>(this, &mLock, &hr, std::move(journal), outputIndex,
                                             std::move(accepted));
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override { return index == 0 ? mPin.get() : nullptr; }
    RecorderPin* Pin() { return mPin.get(); }

private:
    CCritSec mLock;
    std::unique_ptr<RecorderPin> mPin;
};

// Keeps the filter's enumeration order but counts one direction only: for pins in, out, in, input
// index 1 is the third pin. The pointers carry no reference, so they must not outlive the filter.
std::vector<IPin*> PinsOf(IBaseFilter* filter, PIN_DIRECTION wanted)
{
    std::vector<IPin*> pins;
    IEnumPins* pinList = nullptr;
    if (FAILED(filter->EnumPins(&pinList)) || !pinList)
        return pins;
    IPin* pin = nullptr;
    ULONG fetched = 0;
    while (pinList->Next(1, &pin, &fetched) == S_OK && fetched == 1) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == wanted)
            pins.push_back(pin); // borrowed: a pin lives as long as its filter
        pin->Release();
    }
    pinList->Release();
    return pins;
}

// Disconnect clears just the side it is called on, so both ends are told. The peer is fetched
// first, while the pin still knows it, and the reference from ConnectedTo is given back.
void DisconnectPin(IPin* pin)
{
    IPin* peer = nullptr;
    if (pin->ConnectedTo(&peer) == S_OK && peer) {
        peer->Disconnect();
        peer->Release();
    }
    pin->Disconnect();
}

} // namespace

// The references are counted by hand: the constructor, ConnectOutput and SetClock take them, and
// the destructor gives them back.
struct FilterHarness::State {
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    IBaseFilter* filter = nullptr;          // referenced
    HarnessGraph* graph = nullptr;          // referenced
    FeederFilter* feeder = nullptr;         // referenced
    std::vector<RecorderFilter*> recorders; // referenced
    IReferenceClock* clock = nullptr;       // referenced when set
    // The last state asked for, even if a filter refused it.
    FILTER_STATE state = State_Stopped;

    // Downstream first: the recorders, the filter, the feeder.
    template <class Call>
    HRESULT ForEachFilter(Call call)
    {
        // Goes on after a failure, so the remaining filters still get the call, and returns the
        // first failure. Success codes are not told apart: S_FALSE from Pause comes back as S_OK.
        HRESULT result = S_OK;
        std::vector<IBaseFilter*> order;
        for (RecorderFilter* recorder : recorders)
            order.push_back(recorder);
        order.push_back(filter);
        order.push_back(feeder);
        for (IBaseFilter* each : order) {
            HRESULT hr = call(each);
            if (FAILED(hr) && SUCCEEDED(result))
                result = hr;
        }
        return result;
    }
};

FilterHarness::FilterHarness(IBaseFilter* filter) : mState(std::make_unique<State>())
{
    State& s = *mState;
    s.filter = filter;
    s.filter->AddRef();
    s.graph = new HarnessGraph(s.journal);
    // A new base-class object starts with a count of zero, so this first reference is what makes
    // the harness its owner.
    s.graph->NonDelegatingAddRef();
    s.feeder = new FeederFilter;
    s.feeder->NonDelegatingAddRef();
    s.filter->JoinFilterGraph(s.graph, u"Filter");
    s.feeder->JoinFilterGraph(s.graph, u"Harness feeder");
}

FilterHarness::~FilterHarness()
{
    State& s = *mState;
    // Pins refuse to disconnect while their filter is active. Stop does not look at the recorded
    // state, so calling it again after the test's own Stop is fine.
    Stop();
    for (IPin* pin : InputPins())
        DisconnectPin(pin);
    for (IPin* pin : OutputPins())
        DisconnectPin(pin);
    // By DirectShow's rule a filter keeps its graph pointer without a reference, so all of them
    // have to leave before the graph is released below.
    s.ForEachFilter([&](IBaseFilter* each) { return each->JoinFilterGraph(nullptr, nullptr); });
    for (RecorderFilter* recorder : s.recorders)
        recorder->NonDelegatingRelease();
    s.feeder->NonDelegatingRelease();
    s.filter->Release();
    s.graph->NonDelegatingRelease();
    if (s.clock)
        s.clock->Release();
}

std::vector<IPin*> FilterHarness::InputPins() const { return PinsOf(mState->filter, PINDIR_INPUT); }

std::vector<IPin*> FilterHarness::OutputPins() const
{
    return PinsOf(mState->filter, PINDIR_OUTPUT);
}

HRESULT FilterHarness::ConnectInput(const CMediaType& type, int inputIndex, LONG bufferBytes)
{
    std::vector<IPin*> inputs = InputPins();
    if (inputIndex < 0 || inputIndex >= static_cast<int>(inputs.size()))
        return E_INVALIDARG;
    FeederPin* feeding = mState->feeder->Pin();
    // There is one feeder pin, so a harness feeds one input at a time.
    if (feeding->IsConnected())
        return VFW_E_ALREADY_CONNECTED;
    feeding->Prepare(type, bufferBytes);
    // A refused type leaves the feeder unconnected, so the caller can try the next one, as
    // ConnectFirstInput does.
    return feeding->Connect(inputs[static_cast<size_t>(inputIndex)], &type);
}

HRESULT FilterHarness::ConnectOutputs(const std::vector<CMediaType>& accepted)
{
    HRESULT result = S_OK;
    // The list is taken once, so pins that appear while the outputs are being connected are not
    // visited.
    std::vector<IPin*> outputs = OutputPins();
    for (size_t index = 0; index < outputs.size(); ++index) {
        IPin* peer = nullptr;
        // An output that is already connected is passed over and does not count as a failure.
        if (outputs[index]->ConnectedTo(&peer) == S_OK && peer) {
            peer->Release();
            continue;
        }
        HRESULT hr = ConnectOutput(static_cast<int>(index), accepted);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}

HRESULT FilterHarness::ConnectOutput(int outputIndex, const std::vector<CMediaType>& accepted)
{
    State& s = *mState;
    std::vector<IPin*> outputs = OutputPins();
    if (outputIndex < 0 || outputIndex >= static_cast<int>(outputs.size()))
        return E_INVALIDARG;
    {
        // The lock is held for this block only. Connect below calls the recorder's SetMediaType,
        // which takes the same lock through Update and would deadlock.
        std::lock_guard<std::mutex> guard(s.journal->lock);
        if (s.journal->OutputLocked(outputIndex))
            return VFW_E_ALREADY_CONNECTED;
        HarnessOutput record;
        PIN_INFO info{};
        if (SUCCEEDED(outputs[static_cast<size_t>(outputIndex)]->QueryPinInfo(&info))) {
            record.pinName = info.achName;
            // QueryPinInfo returns the owning filter with a reference, which would otherwise keep
            // it alive.
            if (info.pFilter)
                info.pFilter->Release();
        }
        // The record must exist before Connect, or the type agreed during the connection would be
        // dropped by Record.
        s.journal->outputs.emplace_back(outputIndex, std::move(record));
    }
    auto* recorder = new RecorderFilter(s.journal, outputIndex, accepted);
    recorder->NonDelegatingAddRef();
    recorder->JoinFilterGraph(s.graph, u"Harness recorder");
    // With a null type the two pins settle on one themselves, within what the recorder accepts.
    HRESULT hr = outputs[static_cast<size_t>(outputIndex)]->Connect(recorder->Pin(), nullptr);
    if (FAILED(hr)) {
        // Undoes the steps above: the recorder leaves the graph and is released, and its record is
        // erased so that the same output can be tried again and OutputCount stays right.
        recorder->JoinFilterGraph(nullptr, nullptr);
        recorder->NonDelegatingRelease();
        std::lock_guard<std::mutex> guard(s.journal->lock);
        auto& records = s.journal->outputs;
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [&](const auto& entry) { return entry.first == outputIndex; }),
                      records.end());
        return hr;
    }
    s.recorders.push_back(recorder);
    return hr;
}

void FilterHarness::SetClock(IReferenceClock* clock)
{
    // The new clock is referenced before the old one is released, so setting the same clock again
    // cannot destroy it in between.
    if (clock)
        clock->AddRef();
    if (mState->clock)
        mState->clock->Release();
    // The filters do not hear of it here; they receive the clock at the next Pause from the
    // stopped state.
    mState->clock = clock;
}

HRESULT FilterHarness::Pause()
{
    State& s = *mState;
    // The clock is handed out just on the way out of the stopped state, not when pausing a running
    // chain.
    if (s.state == State_Stopped)
        s.ForEachFilter([&](IBaseFilter* each) { return each->SetSyncSource(s.clock); });
    HRESULT hr = s.ForEachFilter([](IBaseFilter* each) { return each->Pause(); });
    s.state = State_Paused;
    return hr;
}

HRESULT FilterHarness::Run()
{
    State& s = *mState;
    if (s.state == State_Running)
        return S_OK;
    // Filters go through the paused state first, and a failure there ends the attempt before any
    // filter is told to run.
    if (s.state == State_Stopped) {
        HRESULT hr = Pause();
        if (FAILED(hr))
            return hr;
    }
    // Sample times count from this moment. With a clock at 5000000, a sample stamped 400000 is due
    // at 5400000. Without a clock the start stays 0.
    REFERENCE_TIME start = 0;
    if (s.clock)
        s.clock->GetTime(&start);
    HRESULT hr = s.ForEachFilter([&](IBaseFilter* each) { return each->Run(start); });
    s.state = State_Running;
    return hr;
}

HRESULT FilterHarness::Stop()
{
    State& s = *mState;
    // Recorders stop first, so that a filter blocked while delivering to one is let go before its
    // own Stop has to finish.
    HRESULT hr = s.ForEachFilter([](IBaseFilter* each) { return each->Stop(); });
    s.state = State_Stopped;
    return hr;
}

HRESULT FilterHarness::Deliver(const std::vector<BYTE>& bytes, REFERENCE_TIME start,
                               REFERENCE_TIME stop, DWORD flags, const CMediaType* changedType)
{
    FeederPin* feeding = mState->feeder->Pin();
    if (!feeding->IsConnected())
        return VFW_E_NOT_CONNECTED;
    IMediaSample* sample = nullptr;
    // May wait until the filter has given a buffer back.
    HRESULT hr = feeding->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr))
        return hr;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // The size was fixed at connection time: with buffers of 4096 bytes, a sample of 5000 ends
    // here and the filter does not see it.
    if (static_cast<LONG>(bytes.size()) > sample->GetSize()) {
        sample->Release();
        return E_OUTOFMEMORY;
    }
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    sample->SetActualDataLength(static_cast<LONG>(bytes.size()));
    // Without a start the sample carries no times at all, whatever stop says; with a start alone,
    // the stop is left open.
    if (start != kNoTime)
        sample->SetTime(&start, stop != kNoTime ? &stop : nullptr);
    else
        sample->SetTime(nullptr, nullptr);
    // Set or cleared explicitly, so the three marks depend on the flags alone.
    sample->SetSyncPoint((flags & kSampleSync) != 0);
    sample->SetDiscontinuity((flags & kSampleDiscontinuity) != 0);
    sample->SetPreroll((flags & kSamplePreroll) != 0);
    if (changedType) {
        // SetMediaType takes a pointer to a non-const type, hence the copy. The feeder's own type
        // stays as it was connected.
        CMediaType copy(*changedType);
        sample->SetMediaType(&copy);
    }
    hr = feeding->Deliver(sample);
    // Drops the harness's reference; the buffer becomes free once the filter has let go of it too.
    sample->Release();
    return hr;
}

HRESULT FilterHarness::EndOfStream() { return mState->feeder->Pin()->DeliverEndOfStream(); }

HRESULT FilterHarness::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    return mState->feeder->Pin()->DeliverNewSegment(start, stop, rate);
}

HRESULT FilterHarness::BeginFlush() { return mState->feeder->Pin()->DeliverBeginFlush(); }

HRESULT FilterHarness::EndFlush() { return mState->feeder->Pin()->DeliverEndFlush(); }

HarnessOutput FilterHarness::Output(int outputIndex) const
{
    std::lock_guard<std::mutex> guard(mState->journal->lock);
    HarnessOutput* output = mState->journal->OutputLocked(outputIndex);
    // A copy, so the test can examine it while streaming goes on. An output with no record gives
    // an empty one.
    return output ? *output : HarnessOutput{};
}

int FilterHarness::OutputCount() const
{
    std::lock_guard<std::mutex> guard(mState->journal->lock);
    // A failed connection removes its record, so this is the number of outputs that are connected
    // to recorders.
    return static_cast<int>(mState->journal->outputs.size());
}

std::vector<HarnessEvent> FilterHarness::Events() const
{
    std::lock_guard<std::mutex> guard(mState->journal->lock);
    return mState->journal->events;
}

void FilterHarness::ClearRecords()
{
    mState->journal->Update([&] {
        // The records are emptied but kept, because Record and ConnectOutput look them up by
        // index. The types noted at connection time are cleared as well.
        for (auto& [index, output] : mState->journal->outputs) {
            HarnessOutput cleared;
            cleared.pinName = output.pinName;
            output = std::move(cleared);
        }
        mState->journal->events.clear();
    });
}

bool FilterHarness::WaitForEndOfStream(int seconds) const
{
    const Journal& journal = *mState->journal;
    return journal.WaitFor(seconds, [&] {
        // With no outputs connected this holds at once and the wait returns true.
        return std::all_of(journal.outputs.begin(), journal.outputs.end(),
                           [](const auto& entry) { return entry.second.endOfStream > 0; });
    });
}

bool FilterHarness::WaitForSamples(int outputIndex, size_t count, int seconds) const
{
    Journal& journal = *mState->journal;
    return journal.WaitFor(seconds, [&] {
        const HarnessOutput* output = journal.OutputLocked(outputIndex);
        // For an output without a record this stays false, so the call uses up its time and
        // returns false.
        return output && output->samples.size() >= count;
    });
}

bool FilterHarness::WaitForEvent(LONG code, int seconds) const
{
    const Journal& journal = *mState->journal;
    return journal.WaitFor(seconds, [&] {
        // Events stay until ClearRecords, so one that arrived before the call satisfies the wait.
        return std::any_of(journal.events.begin(), journal.events.end(),
                           [&](const HarnessEvent& event) { return event.code == code; });
    });
}

CMediaType HarnessVideoType(const GUID& subtype, LONG width, LONG height, REFERENCE_TIME frameTime)
{
    struct Layout {
        const GUID* subtype;
        WORD bitCount;
        bool fourcc;
    };
    static const Layout kLayouts[] = {
        {&MEDIASUBTYPE_RGB32, 32, false},  {&MEDIASUBTYPE_RGB24, 24, false},
        {&MEDIASUBTYPE_RGB565, 16, false}, {&MEDIASUBTYPE_RGB555, 16, false},
        {&MEDIASUBTYPE_RGB8, 8, false},    {&MEDIASUBTYPE_YUY2, 16, true},
        {&MEDIASUBTYPE_UYVY, 16, true},    {&MEDIASUBTYPE_YV12, 12, true},
    };
    // Subtypes missing from the table, such as Motion JPEG, count as 24-bit FOURCC formats.
    WORD bitCount = 24;
    bool fourcc = true;
    for (const Layout& layout : kLayouts)
        if (*layout.subtype == subtype) {
            bitCount = layout.bitCount;
            fourcc = layout.fourcc;
        }
    CMediaType type(&MEDIATYPE_Video);
    type.SetSubtype(&subtype);
    type.SetFormatType(&FORMAT_VideoInfo);
    auto* info =
        reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    info->AvgTimePerFrame = frameTime;
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = bitCount;
    // Data1 of a FOURCC subtype is the code itself, so YUY2 gives 0x32595559. The RGB layouts use
    // 0, uncompressed.
    info->bmiHeader.biCompression = fourcc ? subtype.Data1 : 0;
    // Computed from the fields set above, so it has to follow them. At 320 by 240, RGB24 gives
    // 230400 bytes and YV12 gives 115200.
    info->bmiHeader.biSizeImage = GetBitmapSize(&info->bmiHeader);
    type.SetSampleSize(info->bmiHeader.biSizeImage);
    return type;
}

CMediaType HarnessAudioType(DWORD rate, WORD channels, WORD bits)
{
    CMediaType type(&MEDIATYPE_Audio);
    type.SetSubtype(&MEDIASUBTYPE_PCM);
    type.SetFormatType(&FORMAT_WaveFormatEx);
    auto* format = reinterpret_cast<WAVEFORMATEX*>(type.AllocFormatBuffer(sizeof(WAVEFORMATEX)));
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = channels;
    format->nSamplesPerSec = rate;
    format->wBitsPerSample = bits;
    // Bytes for one sample of all channels: 2 channels of 16 bits make 4. The byte rate below
    // builds on it, so 44100 Hz gives 176400 bytes a second.
    format->nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format->nAvgBytesPerSec = rate * format->nBlockAlign;
    type.SetSampleSize(format->nBlockAlign);
    return type;
}

} // namespace kttest
