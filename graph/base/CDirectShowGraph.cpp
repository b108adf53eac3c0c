/*
 * Drives one filter graph manager through the interfaces that Create takes from it, and turns its
 * event queue into broadcasts. HandleEvent picks out a completion or an error and sends it through
 * BroadcastEvent, which stops and rewinds the graph if no listener dealt with it. Listeners may
 * release or dispose the graph meanwhile, so three members work together: mEventDepth makes LetGo
 * put releases off, mReleaseCount shows that a Release took place, and mDisposePending asks the
 * outermost broadcast to delete the object. Position calls need a connected seeker.
 */
#include "graph/base/CDirectShowGraph.h"

#include "graph/base/CDirectShowWindow.h"
#include "graph/base/CFilterPin.h"
#include "platform/com/ComRuntime.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"
#include "platform/win32/Sleep.h"

namespace {

// On failure *into keeps its value, so it must be null beforehand. A pointer already there would
// be overwritten without being released.
template <typename T>
void Query(IUnknown* from, REFIID iid, T** into)
{
    void* object = nullptr;
    if (from != nullptr && SUCCEEDED(from->QueryInterface(iid, &object)) && object != nullptr)
        *into = static_cast<T*>(object);
}

bool IsErrorEvent(LONG code)
{
    return code == EC_ERRORABORT || code == EC_ERRORABORTEX || code == EC_STREAM_ERROR_STOPPED;
}

LONGLONG ToMediaTime(double seconds) { return static_cast<LONGLONG>(seconds * 1e7); }

// Rounds where ToMediaTime cuts off: 0.00000017 seconds is 1.7 units, which gives 2 here and 1
// there.
LONGLONG ToRoundedMediaTime(double seconds) { return static_cast<LONGLONG>(seconds * 1e7 + 0.5); }

} // namespace

CDirectShowGraph::CDirectShowGraph() = default;

CDirectShowGraph::~CDirectShowGraph()
{
    // Detaching comes first so that the window's SetGraph(nullptr) runs while this graph is still
    // whole.
    SetVideoWindow(nullptr);
    CDirectShowGraph::Release();
    // Nothing is left deferred when the graph ends outside its broadcasts.
    for (IUnknown* object : mDeferred)
        object->Release();
    mDeferred.clear();
}

void CDirectShowGraph::Dispose(CDirectShowGraph* graph)
{
    if (graph == nullptr)
        return;
    if (graph->mEventDepth > 0) {
        // Releasing at once empties the members and raises mReleaseCount, so the running broadcast
        // neither stops nor rewinds the graph. A second Dispose in the same broadcast only sets
        // the flag again, and the object is still deleted once.
        graph->Release();
        graph->mDisposePending = true;
        return;
    }
    delete graph;
}

// Takes over the caller's reference. The caller must set its own pointer to null afterwards, or
// the same reference would be released twice.
void CDirectShowGraph::LetGo(IUnknown* object)
{
    if (object == nullptr)
        return;
    if (mEventDepth > 0)
        mDeferred.push_back(object);
    else
        object->Release();
}

bool CDirectShowGraph::Create()
{
    if (mBuilder != nullptr)
        return false;
    void* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                &object)) ||
        object == nullptr)
        return false;
    mBuilder = static_cast<IGraphBuilder*>(object);
    // A missing interface does not fail Create. Query leaves that member null, and its users test
    // for that.
    Query(mBuilder, IID_IMediaControl, &mControl);
    Query(mBuilder, IID_IMediaEventEx, &mEvents);
    Query(mBuilder, IID_IMediaFilter, &mMediaFilter);
    Query(mBuilder, IID_IBasicVideo, &mBasicVideo);
    Query(mBuilder, IID_IVideoWindow, &mVideoWindowInterface);
    ConnectSeeker();
    return true;
}

void CDirectShowGraph::Release()
{
    // The count rises even when nothing is held: it records calls, not changes.
    ++mReleaseCount;
    mPending.clear(); // events of the manager being let go of
    mFailed = false;
    // Listeners of this broadcast still find the manager and its control interfaces in place.
    DisconnectSeeker();
    LetGo(mControl);
    LetGo(mEvents);
    LetGo(mMediaFilter);
    LetGo(mBasicVideo);
    mControl = nullptr;
    mEvents = nullptr;
    mMediaFilter = nullptr;
    mBasicVideo = nullptr;
    if (mVideoWindowInterface != nullptr) {
        // The video window is hidden before its owner is cleared, since without an owner it would
        // show as a top-level window of its own.
        mVideoWindowInterface->put_Visible(OAFALSE);
        mVideoWindowInterface->put_MessageDrain(0);
        mVideoWindowInterface->put_Owner(0);
        LetGo(mVideoWindowInterface);
        mVideoWindowInterface = nullptr;
    }
    LetGo(mBuilder);
    mBuilder = nullptr;
}

void CDirectShowGraph::ConnectSeeker()
{
    // A seeker that is already held is kept, but its time format is set and the connection
    // broadcast again.
    if (mSeeker == nullptr)
        Query(mBuilder, IID_IMediaSeeking, &mSeeker);
    if (mSeeker == nullptr)
        return;
    // The format is set before the broadcast because listeners may seek at once, and the
    // conversions here count in 100-nanosecond units.
    mSeeker->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
    Broadcast(msgSeekerConnected, this, nullptr);
}

void CDirectShowGraph::DisconnectSeeker()
{
    if (mSeeker == nullptr)
        return;
    Broadcast(msgSeekerDisconnected, this, nullptr);
    LetGo(mSeeker);
    mSeeker = nullptr;
}

void CDirectShowGraph::ReconnectSeeker()
{
    DisconnectSeeker();
    ConnectSeeker();
}

void CDirectShowGraph::ReconnectSeeker(CFilterPin* pin)
{
    DisconnectSeeker();
    IPin* ipin = pin != nullptr ? pin->GetPin() : nullptr;
    // There is no fallback to the manager: if the pin offers no seeking, the graph stays without a
    // seeker.
    Query(ipin, IID_IMediaSeeking, &mSeeker);
    if (mSeeker == nullptr)
        return;
    mSeeker->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
    Broadcast(msgSeekerConnected, this, nullptr);
}

bool CDirectShowGraph::ConnectPins(CFilterPin* a, CFilterPin* b, const AM_MEDIA_TYPE* type)
{
    if (a == nullptr || b == nullptr || mBuilder == nullptr)
        return false;
    // Only a is asked for its direction, and b is taken to be the opposite. ConnectDirect puts no
    // other filters between the two.
    CFilterPin* output = a->IsInputPin() ? b : a;
    CFilterPin* input = a->IsInputPin() ? a : b;
    IPin* outputPin = output->GetPin();
    IPin* inputPin = input->GetPin();
    if (outputPin == nullptr || inputPin == nullptr)
        return false;
    return SUCCEEDED(mBuilder->ConnectDirect(outputPin, inputPin, type));
}

void CDirectShowGraph::DisconnectPin(CFilterPin* pin)
{
    if (mBuilder == nullptr || pin == nullptr)
        return;
    // The seeker is not fetched again afterwards; the caller has to connect it once the graph is
    // rebuilt.
    DisconnectSeeker();
    IPin* ipin = pin->GetPin();
    if (ipin != nullptr)
        mBuilder->Disconnect(ipin);
}

bool CDirectShowGraph::SetVideoWindow(CDirectShowWindow* window)
{
    if (window == mVideoWindow)
        return true;
    CDirectShowWindow* old = mVideoWindow;
    // The new pointer is stored before either window is called, so a call back with the same
    // window ends at the equality test above.
    mVideoWindow = window;
    // Each side calls back only while the other still points at it, so the pair settles.
    if (old != nullptr && old->GetGraph() == this)
        old->SetGraph(nullptr);
    if (window != nullptr && window->GetGraph() != this)
        window->SetGraph(this);
    return true;
}

bool CDirectShowGraph::SetDisplayWindow(HWND window)
{
    if (mVideoWindowInterface == nullptr)
        return false;
    mVideoWindowInterface->put_Owner(reinterpret_cast<OAHWND>(window));
    if (window == nullptr)
        return true; // detaching: no client area to size the renderer's window from
    // The size is read once, so a display window that is resized later needs another call.
    RECT client{};
    GetClientRect(window, &client);
    mVideoWindowInterface->put_Left(0);
    mVideoWindowInterface->put_Top(0);
    mVideoWindowInterface->put_Width(client.right - client.left);
    mVideoWindowInterface->put_Height(client.bottom - client.top);
    mVideoWindowInterface->put_WindowStyle(
        static_cast<LONG>(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    return true;
}

bool CDirectShowGraph::SetNotifyWindow(HWND window)
{
    if (mEvents == nullptr)
        return false;
    mEvents->SetNotifyWindow(reinterpret_cast<OAHWND>(window), static_cast<LONG>(kWmGraphNotify),
                             0);
    // True says only that the event interface was there; the result of the call itself is not
    // checked.
    return true;
}

bool CDirectShowGraph::TakeEvent(SEvent& event)
{
    // Kept events left the manager's queue earlier, so serving them first preserves the order.
    if (!mPending.empty()) {
        event = mPending.front();
        mPending.pop_front();
        return true;
    }
    LONG_PTR param2 = 0;
    if (mEvents == nullptr || FAILED(mEvents->GetEvent(&event.code, &event.param1, &param2, 0)))
        return false;
    // Freeing the parameters leaves the copied param1 usable for the error events, where it is an
    // HRESULT and not a pointer.
    mEvents->FreeEventParams(event.code, event.param1, param2);
    return true;
}

bool CDirectShowGraph::SetNotificationWindow(const CWnd* window)
{
    return SetNotifyWindow(window != nullptr ? window->GetSafeHwnd() : nullptr);
}

void CDirectShowGraph::HandleEvent(WPARAM, LPARAM)
{
    if (mEvents == nullptr)
        return;
    SEvent event{};
    while (TakeEvent(event)) {
        if (mFailed)
            continue; // a run that failed reports once: its later errors and completion are dropped
        if (IsErrorEvent(event.code)) {
            // The broadcast may have deleted this object, so HandleEvent returns at once and
            // touches no member afterwards.
            BroadcastError(event.param1);
            return;
        }
        if (event.code != EC_COMPLETE)
            continue; // dropped
        // The streams also end when a filter fails; when its error is queued already, the run
        // failed. What else was queued is served at the next messages, one event each.
        SEvent later{};
        // The size is tested before an event is taken, so at 64 kept events the rest stay in the
        // manager's queue. TakeEvent would not do here, as it would hand back the events just
        // kept.
        while (mEvents != nullptr && mPending.size() < kMaxPending && TakeQueuedEvent(later))
            mPending.push_back(later);
        // With a completion, another event and an error abort queued, the completion is taken and
        // the other two are kept. The error is then found and broadcast alone, and mFailed makes
        // later calls drop what remains.
        for (auto it = mPending.begin(); it != mPending.end(); ++it) {
            if (IsErrorEvent(it->code)) {
                const LONG_PTR error = it->param1;
                mPending.erase(it);
                BroadcastError(error);
                return;
            }
        }
        BroadcastEvent(msgGraphComplete, nullptr);
        return; // later events wait for the next message
    }
}

bool CDirectShowGraph::TakeQueuedEvent(SEvent& event)
{
    LONG_PTR param2 = 0;
    if (FAILED(mEvents->GetEvent(&event.code, &event.param1, &param2, 0)))
        return false;
    mEvents->FreeEventParams(event.code, event.param1, param2);
    return true;
}

void CDirectShowGraph::BroadcastError(LONG_PTR param1)
{
    // Set before the broadcast, so that a listener that calls Release or starts the next run with
    // Play has the last word; set afterwards, it would silence the new run.
    mFailed = true;
    const HRESULT error = static_cast<HRESULT>(param1);
    BroadcastEvent(msgGraphError, &error);
}

bool CDirectShowGraph::BroadcastEvent(LONG message, const void* data2)
{
    BOOL handled = FALSE;
    const unsigned releases = mReleaseCount;
    // The depth stays up through the stop and rewind, so that a listener of the 1003 they send
    // may end the graph as well.
    ++mEventDepth;
    Broadcast(message, &handled, data2);
    // The count is compared because a listener may release the graph and create it anew. mBuilder
    // would then be non-null again, and the stop would hit the new manager.
    if (!handled && mReleaseCount == releases && !mDisposePending) {
        Stop();
        // Tested again because Stop broadcasts the state change, and a listener of that may
        // release the graph too.
        if (mReleaseCount == releases && !mDisposePending)
            ResetPosition();
    }
    --mEventDepth;
    if (mEventDepth > 0)
        return true; // an outer broadcast is still running; it finishes the clean-up
    std::vector<IUnknown*> deferred;
    // The list is emptied before the releases, so code that runs during them does not meet a
    // vector that is being walked.
    deferred.swap(mDeferred);
    for (IUnknown* object : deferred)
        object->Release();
    if (mDisposePending) {
        delete this;
        return false;
    }
    return true;
}

bool CDirectShowGraph::Play()
{
    if (mBuilder == nullptr || mControl == nullptr || IsPlaying())
        return false;
    mFailed = false;
    const HRESULT hr = mControl->Run();
    // Sent even when Run failed, so a listener has to ask for the state.
    Broadcast(msgGraphStateChanged, nullptr, nullptr);
    return SUCCEEDED(hr);
}

bool CDirectShowGraph::Pause()
{
    if (mBuilder == nullptr || mControl == nullptr || IsPaused())
        return false;
    const HRESULT hr = mControl->Pause();
    Broadcast(msgGraphStateChanged, nullptr, nullptr);
    return SUCCEEDED(hr);
}

bool CDirectShowGraph::Stop()
{
    if (mBuilder == nullptr || mControl == nullptr || IsStopped())
        return false;
    const HRESULT hr = mControl->Stop();
    // Waits in up to ten steps of 50 ms, about half a second plus the time GetState takes, so that
    // the rewind after an event normally finds the graph stopped. After that it goes on
    // regardless.
    for (int tries = 0; tries < 10 && !IsStopped(); ++tries)
        Sleep(50);
    Broadcast(msgGraphStateChanged, nullptr, nullptr);
    return SUCCEEDED(hr);
}

// Without a manager the answer is false for every state, so a released graph does not count as
// stopped either.
bool CDirectShowGraph::IsInState(FILTER_STATE wanted)
{
    if (mBuilder == nullptr || mControl == nullptr)
        return false;
    OAFilterState state = State_Stopped;
    return SUCCEEDED(mControl->GetState(10, &state)) && state == wanted;
}

bool CDirectShowGraph::IsPlaying() { return IsInState(State_Running); }
bool CDirectShowGraph::IsPaused() { return IsInState(State_Paused); }
bool CDirectShowGraph::IsStopped() { return IsInState(State_Stopped); }

void CDirectShowGraph::TurnOffReferenceClock()
{
    // With no clock the filters do not wait for presentation times, and the graph runs as fast as
    // it can process data.
    if (mMediaFilter != nullptr)
        mMediaFilter->SetSyncSource(nullptr);
}

bool CDirectShowGraph::GetDuration(double& seconds)
{
    LONGLONG value = 0;
    if (mSeeker == nullptr || FAILED(mSeeker->GetDuration(&value)))
        return false;
    seconds = static_cast<double>(value) * 1e-7;
    return true;
}

void CDirectShowGraph::ResetPosition() { SetPosition(0); }

void CDirectShowGraph::SetPosition(double seconds)
{
    if (mSeeker == nullptr)
        return;
    LONGLONG current = ToMediaTime(seconds);
    // The key frame flag allows the seek to land on a nearby key frame, so GetPosition may then
    // differ from the time asked for.
    mSeeker->SetPositions(&current, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame,
                          nullptr, AM_SEEKING_NoPositioning);
}

bool CDirectShowGraph::GetPosition(double& seconds)
{
    LONGLONG value = 0;
    if (mSeeker == nullptr || FAILED(mSeeker->GetCurrentPosition(&value)))
        return false;
    seconds = static_cast<double>(value) * 1e-7;
    return true;
}

// At position 4 of 10 seconds, a length of 3 gives start 40,000,000 and stop 70,000,000. A length
// of 6 reaches the end, and the call changes nothing.
void CDirectShowGraph::SetPlayDuration(double seconds)
{
    if (mSeeker == nullptr)
        return;
    double duration = 0;
    if (GetDuration(duration)) {
        double position = 0;
        if (!GetPosition(position))
            position = 0;
        if (position + seconds >= duration)
            return;
        LONGLONG start = ToRoundedMediaTime(position);
        LONGLONG stop = start + ToRoundedMediaTime(seconds);
        mSeeker->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop,
                              AM_SEEKING_AbsolutePositioning);
        return;
    }
    // When the duration is unknown, the range begins at 0, whatever the current position is.
    LONGLONG start = 0;
    LONGLONG stop = ToRoundedMediaTime(seconds);
    mSeeker->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop,
                          AM_SEEKING_AbsolutePositioning);
}

bool CDirectShowGraph::GetPlayDuration(double& seconds)
{
    LONGLONG current = 0;
    LONGLONG stop = 0;
    if (mSeeker == nullptr || FAILED(mSeeker->GetPositions(&current, &stop)))
        return false;
    seconds = static_cast<double>(stop - current) * 1e-7;
    return true;
}

bool CDirectShowGraph::ShowWindow(bool visible)
{
    // The interface takes Automation booleans, in which true is -1, so the bool is mapped and not
    // cast.
    return mVideoWindowInterface != nullptr &&
           SUCCEEDED(mVideoWindowInterface->put_Visible(visible ? OATRUE : OAFALSE));
}

bool CDirectShowGraph::ShowFullScreen(bool on)
{
    return mVideoWindowInterface != nullptr &&
           SUCCEEDED(mVideoWindowInterface->put_FullScreenMode(on ? OATRUE : OAFALSE));
}
