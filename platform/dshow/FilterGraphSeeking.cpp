// The filter graph manager's seeking: IMediaSeeking over the seeking of its sinks.
#include <algorithm>
#include <functional>
#include <set>

#include "platform/dshow/FilterGraph.h"

namespace {

// Drops the one reference that each entry holds, then empties the list so that no released pointer
// stays reachable. The entries must not be null.
void ReleaseAll(std::vector<IMediaSeeking*>& seekers)
{
    for (IMediaSeeking* seeker : seekers)
        seeker->Release();
    seekers.clear();
}

// The seeking interface nearest to a filter's input side: the filter's own, else that of the
// output pins connected to its inputs, searched upstream. Referenced; null when none.
IMediaSeeking* SeekingOf(IBaseFilter* filter, int depth = 0)
{
    IMediaSeeking* seeking = nullptr;
    // The filter's own interface wins over anything upstream; the reference that QueryInterface
    // added passes to the caller.
    if (SUCCEEDED(filter->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking))) &&
        seeking)
        return seeking;
    // Bounds the recursion if the connections are very long or form a loop. Filters at depth 0 to
    // 32 have their pins searched; one at depth 33 is asked only for its own interface.
    if (depth > 32)
        return nullptr;
    IEnumPins* pins = nullptr;
    if (FAILED(filter->EnumPins(&pins)) || !pins)
        return nullptr;
    IPin* pin = nullptr;
    ULONG fetched = 0;
    // Stops at the first interface found. The test comes after the body has released the current
    // pin, so an early end leaks no pin.
    while (!seeking && pins->Next(1, &pin, &fetched) == S_OK && fetched == 1) {
        // Starts as output, so a pin whose direction can't be read is skipped rather than
        // followed.
        PIN_DIRECTION direction = PINDIR_OUTPUT;
        pin->QueryDirection(&direction);
        IPin* upstream = nullptr;
        // ConnectedTo returns the peer pin with a reference, which is given back below whether or
        // not the peer could seek.
        if (direction == PINDIR_INPUT && pin->ConnectedTo(&upstream) == S_OK && upstream) {
            if (FAILED(upstream->QueryInterface(IID_IMediaSeeking,
                                                reinterpret_cast<void**>(&seeking))))
                seeking = nullptr;
            // When the peer pin can't seek, its owning filter is tried, and through it the filters
            // further upstream. QueryPinInfo adds a reference to pFilter, hence the Release after
            // the recursion.
            if (!seeking) {
                PIN_INFO info{};
                if (SUCCEEDED(upstream->QueryPinInfo(&info)) && info.pFilter) {
                    seeking = SeekingOf(info.pFilter, depth + 1);
                    info.pFilter->Release();
                }
            }
            upstream->Release();
        }
        pin->Release();
    }
    pins->Release();
    return seeking;
}

} // namespace

// Call with mLock held. Sinks with no seeking anywhere upstream are left out, so the list may be
// shorter than the sink list or empty. Two sinks may lead to the same upstream interface; it is
// then listed twice, with a reference for each entry. The caller gives the references back with
// ReleaseAll.
std::vector<IMediaSeeking*> CFilterGraph::SeekersLocked()
{
    std::vector<IMediaSeeking*> seekers;
    for (IBaseFilter* sink : SinksLocked())
        if (IMediaSeeking* seeking = SeekingOf(sink))
            seekers.push_back(seeking);
    return seekers;
}

HRESULT CFilterGraph::GetCapabilities(DWORD* capabilities)
{
    CheckPointer(capabilities, E_POINTER);
    CAutoLock lock(&mLock);
    auto seekers = SeekersLocked();
    if (seekers.empty()) {
        *capabilities = 0;
        return E_NOTIMPL;
    }
    // All bits set is the neutral start for the AND. Sinks answering 0x7 and 0x5 give 0x5; a sink
    // that fails to answer brings the result to 0, where it stays.
    DWORD all = 0xFFFFFFFF;
    for (IMediaSeeking* seeker : seekers) {
        DWORD one = 0;
        if (SUCCEEDED(seeker->GetCapabilities(&one)))
            all &= one;
        else
            all = 0;
    }
    ReleaseAll(seekers);
    *capabilities = all;
    return S_OK;
}

// The argument is both the request and the answer. Asking for 0x7 when the graph has 0x5 leaves
// 0x5 and returns S_FALSE; asking for 0x2 leaves 0 and returns E_FAIL. Asking for nothing returns
// S_OK.
HRESULT CFilterGraph::CheckCapabilities(DWORD* capabilities)
{
    CheckPointer(capabilities, E_POINTER);
    DWORD have = 0;
    HRESULT hr = GetCapabilities(&have);
    if (FAILED(hr))
        return hr;
    const DWORD wanted = *capabilities;
    *capabilities = wanted & have;
    return *capabilities == wanted ? S_OK : (*capabilities ? S_FALSE : E_FAIL);
}

HRESULT CFilterGraph::IsFormatSupported(const GUID* format)
{
    CheckPointer(format, E_POINTER);
    // Media time is accepted without asking the sinks. Other formats need S_OK from each seeker,
    // and at least one seeker.
    if (*format == TIME_FORMAT_MEDIA_TIME)
        return S_OK;
    CAutoLock lock(&mLock);
    auto seekers = SeekersLocked();
    HRESULT result = seekers.empty() ? S_FALSE : S_OK;
    for (IMediaSeeking* seeker : seekers)
        if (seeker->IsFormatSupported(format) != S_OK)
            result = S_FALSE;
    ReleaseAll(seekers);
    return result;
}

HRESULT CFilterGraph::QueryPreferredFormat(GUID* format)
{
    CheckPointer(format, E_POINTER);
    *format = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

HRESULT CFilterGraph::GetTimeFormat(GUID* format)
{
    CheckPointer(format, E_POINTER);
    CAutoLock lock(&mLock);
    *format = mTimeFormat;
    return S_OK;
}

HRESULT CFilterGraph::IsUsingTimeFormat(const GUID* format)
{
    CheckPointer(format, E_POINTER);
    CAutoLock lock(&mLock);
    return *format == mTimeFormat ? S_OK : S_FALSE;
}

// Allowed only while stopped. It works in two passes: offer the format to each seeker, then, if
// one refused, put all of them back on the old format so that the sinks never disagree with
// mTimeFormat.
HRESULT CFilterGraph::SetTimeFormat(const GUID* format)
{
    CheckPointer(format, E_POINTER);
    CAutoLock lock(&mLock);
    if (mState != State_Stopped)
        return VFW_E_WRONG_STATE;
    auto seekers = SeekersLocked();
    // The graph changes its format only when every sink takes it (S_FALSE is a refusal).
    HRESULT result = S_OK;
    // The loop goes on after a refusal, but the first refusal is the one reported.
    for (IMediaSeeking* seeker : seekers) {
        HRESULT hr = seeker->SetTimeFormat(format);
        if (hr != S_OK && result == S_OK)
            result = hr;
    }
    // mTimeFormat still holds the old format here, which is why it is updated only after this
    // step. Seekers that refused are sent the old format too.
    if (result != S_OK)
        for (IMediaSeeking* seeker : seekers)
            seeker->SetTimeFormat(&mTimeFormat);
    ReleaseAll(seekers);
    if (result == S_OK)
        mTimeFormat = *format;
    return result;
}

namespace {
// Runs a read over every seeker and combines the answers; E_NOTIMPL when none answers.
HRESULT CombinePositions(std::vector<IMediaSeeking*>& seekers, LONGLONG* value,
                         const std::function<HRESULT(IMediaSeeking*, LONGLONG*)>& read,
                         bool smallest)
{
    CheckPointer(value, E_POINTER);
    bool any = false;
    LONGLONG combined = 0;
    // A seeker that fails is passed over. Answers of 30, a failure and 50 combine to 30 for the
    // smallest and 50 for the largest.
    for (IMediaSeeking* seeker : seekers) {
        LONGLONG one = 0;
        if (FAILED(read(seeker, &one)))
            continue;
        // The first answer is taken as it is; comparing it with the initial 0 would make every
        // smallest result 0 or less.
        combined = !any ? one : (smallest ? std::min(combined, one) : std::max(combined, one));
        any = true;
    }
    ReleaseAll(seekers);
    if (!any)
        return E_NOTIMPL;
    *value = combined;
    return S_OK;
}
} // namespace

// The longest sink counts: 10 s of audio with 12 s of video gives 12 s.
HRESULT CFilterGraph::GetDuration(LONGLONG* duration)
{
    CAutoLock lock(&mLock);
    auto seekers = SeekersLocked();
    return CombinePositions(
        seekers, duration, [](IMediaSeeking* s, LONGLONG* v) { return s->GetDuration(v); }, false);
}

HRESULT CFilterGraph::GetStopPosition(LONGLONG* stop)
{
    CAutoLock lock(&mLock);
    auto seekers = SeekersLocked();
    return CombinePositions(
        seekers, stop, [](IMediaSeeking* s, LONGLONG* v) { return s->GetStopPosition(v); }, false);
}

HRESULT CFilterGraph::GetCurrentPosition(LONGLONG* current)
{
    // The stream is as far as its slowest sink that is still going; once every sink has ended,
    // as far as the longest.
    CheckPointer(current, E_POINTER);
    CAutoLock lock(&mLock);
    std::vector<IMediaSeeking*> going;
    std::vector<IMediaSeeking*> ended;
    {
        std::vector<IBaseFilter*> sinks = SinksLocked();
        std::set<IBaseFilter*> completed;
        {
            // mEventLock is taken while mLock is held, so code that holds mEventLock must not go
            // on to take mLock. The set is copied so that the calls into filters below run without
            // the event lock, and sinks can still report through Notify meanwhile.
            std::lock_guard<std::mutex> events(mEventLock);
            completed = mCompleted;
        }
        // A sink counts as ended when the pointer it passed to Notify equals its pointer in the
        // sink list; the set is compared by address only.
        for (IBaseFilter* sink : sinks)
            if (IMediaSeeking* seeking = SeekingOf(sink))
                (completed.count(sink) ? ended : going).push_back(seeking);
    }
    auto read = [](IMediaSeeking* s, LONGLONG* v) { return s->GetCurrentPosition(v); };
    // With sinks going at 40 and 60 and one ended at 100, the answer is 40. Once all have ended,
    // at 90 and 100, it is 100. CombinePositions releases only the list it is given, so the other
    // one is released here.
    if (!going.empty()) {
        ReleaseAll(ended);
        return CombinePositions(going, current, read, true);
    }
    return CombinePositions(ended, current, read, false);
}

// Either pointer may be null to skip that value. The two reads lock separately, so a seek on
// another thread may fall between them; if the first fails, stop isn't written.
HRESULT CFilterGraph::GetPositions(LONGLONG* current, LONGLONG* stop)
{
    HRESULT hr = S_OK;
    if (current)
        hr = GetCurrentPosition(current);
    if (SUCCEEDED(hr) && stop)
        hr = GetStopPosition(stop);
    return hr;
}

HRESULT CFilterGraph::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                        const GUID* sourceFormat)
{
    CheckPointer(target, E_POINTER);
    GUID from = sourceFormat ? *sourceFormat : mTimeFormat;
    GUID to = targetFormat ? *targetFormat : mTimeFormat;
    if (from == to) {
        *target = source;
        return S_OK;
    }
    CAutoLock lock(&mLock);
    auto seekers = SeekersLocked();
    // Stands when there are no seekers. Otherwise the loop ends at the first seeker that can
    // convert, and if none can, the last failure is returned.
    HRESULT hr = E_NOTIMPL;
    for (IMediaSeeking* seeker : seekers)
        if (SUCCEEDED(hr = seeker->ConvertTimeFormat(target, &to, source, &from)))
            break;
    ReleaseAll(seekers);
    return hr;
}

// The request goes to each seeker even after one fails, and the first failure is returned. A
// positioning request resets the completion state even then, because other sinks may have moved.
HRESULT CFilterGraph::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                   DWORD stopFlags)
{
    HRESULT result = S_OK;
    {
        CAutoLock lock(&mLock);
        auto seekers = SeekersLocked();
        if (seekers.empty())
            return E_NOTIMPL;
        for (IMediaSeeking* seeker : seekers) {
            // Each sink gets the same request: copies, so that one's answer never moves another's.
            LONGLONG currentCopy = current ? *current : 0;
            LONGLONG stopCopy = stop ? *stop : 0;
            HRESULT hr = seeker->SetPositions(current ? &currentCopy : nullptr, currentFlags,
                                              stop ? &stopCopy : nullptr, stopFlags);
            if (FAILED(hr) && SUCCEEDED(result))
                result = hr;
        }
        ReleaseAll(seekers);
    }
    // A new position starts a new run of the stream toward its end.
    if ((currentFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning)
        ResetCompletion();
    return result;
}

// The whole stream counts as available, from 0 to the duration.
HRESULT CFilterGraph::GetAvailable(LONGLONG* earliest, LONGLONG* latest)
{
    if (earliest)
        *earliest = 0;
    return latest ? GetDuration(latest) : S_OK;
}

// Zero and negative rates are refused before any sink is asked. Otherwise each seeker gets the
// rate, and one failure neither stops the loop nor undoes the rates already set.
HRESULT CFilterGraph::SetRate(double rate)
{
    if (rate <= 0)
        return E_INVALIDARG;
    CAutoLock lock(&mLock);
    auto seekers = SeekersLocked();
    HRESULT result = seekers.empty() ? E_NOTIMPL : S_OK;
    for (IMediaSeeking* seeker : seekers) {
        HRESULT hr = seeker->SetRate(rate);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    ReleaseAll(seekers);
    return result;
}

// The first seeker answers for the graph; with no seekers the rate stays at 1.0 and the call still
// succeeds.
HRESULT CFilterGraph::GetRate(double* rate)
{
    CheckPointer(rate, E_POINTER);
    *rate = 1.0;
    CAutoLock lock(&mLock);
    auto seekers = SeekersLocked();
    if (!seekers.empty())
        seekers.front()->GetRate(rate);
    ReleaseAll(seekers);
    return S_OK;
}

HRESULT CFilterGraph::GetPreroll(LONGLONG* preroll)
{
    CheckPointer(preroll, E_POINTER);
    *preroll = 0;
    return S_OK;
}
