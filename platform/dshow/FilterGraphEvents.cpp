// The filter graph manager's event queue and its notification window.
#include <chrono>
#include <mutex>

#include "platform/dshow/FilterGraph.h"
#include "platform/dshow/GraphNotify.h"

namespace {
std::mutex gPosterLock;
GraphNotifyPoster gPoster = nullptr; // guarded by gPosterLock
} // namespace

// The previous poster is handed back so that a caller can restore it later. Null is a valid value
// and turns posting off.
GraphNotifyPoster SetGraphNotifyPoster(GraphNotifyPoster poster)
{
    std::lock_guard<std::mutex> guard(gPosterLock);
    GraphNotifyPoster previous = gPoster;
    gPoster = poster;
    return previous;
}

// Returns a copy, so PostNotification calls the poster with gPosterLock free; a post that already
// took its copy may still run the old poster after a swap.
GraphNotifyPoster GetGraphNotifyPoster()
{
    std::lock_guard<std::mutex> guard(gPosterLock);
    return gPoster;
}

// With default handling on, the EC_COMPLETE of each sink is collected here instead of queued.
// Other codes, and EC_COMPLETE once default handling is cancelled, go to the queue unchanged.
HRESULT CFilterGraph::Notify(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    if (code == EC_COMPLETE) {
        // A unique_lock, because it must be dropped before QueueEvent, which takes the same
        // non-recursive mutex.
        std::unique_lock<std::mutex> events(mEventLock);
        if (mDefaultCompleteHandling) {
            // One EC_COMPLETE for the graph, once every sink of this run has ended its stream.
            auto* sink = reinterpret_cast<IBaseFilter*>(param2);
            // mCompleted is a set, so a sink that reports twice in one run counts once.
            if (sink)
                mCompleted.insert(sink);
            // With two sinks, the first report leaves the size at 1 < 2 and is swallowed, the
            // second passes, and a third stops at mCompleteSent. In a graph without sinks, only a
            // report that names a filter passes.
            if (mCompleteSent || mCompleted.size() < mSinkCount || (mSinkCount == 0 && !sink))
                return S_OK;
            // Set before the unlock, so that two sinks ending at the same moment on different
            // threads can't both queue the event.
            mCompleteSent = true;
            events.unlock();
            QueueEvent(EC_COMPLETE, S_OK, 0);
            return S_OK;
        }
    }
    QueueEvent(code, param1, param2);
    return S_OK;
}

// The event is stored before anyone is told, so a window handler that calls GetEvent at once finds
// it. All waiters are woken because GetEvent and WaitForCompletion share the condition but wait
// for different events; waking just one could pick the waiter that has no use for this event.
void CFilterGraph::QueueEvent(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    {
        std::lock_guard<std::mutex> events(mEventLock);
        mEvents.push_back(Event{code, param1, param2});
    }
    mEventQueued.notify_all();
    PostNotification();
}

void CFilterGraph::PostNotification()
{
    HWND window = nullptr;
    UINT message = 0;
    LONG_PTR instance = 0;
    {
        std::lock_guard<std::mutex> events(mEventLock);
        // Only the window message is suppressed; the event is already queued and GetEvent still
        // returns it.
        if (!mNotifyWindow || (mNotifyFlags & AM_MEDIAEVENT_NONOTIFY))
            return;
        window = mNotifyWindow;
        message = mNotifyMessage;
        instance = mNotifyInstance;
    }
    GraphNotifyPoster poster = GetGraphNotifyPoster();
    if (!poster)
        return;
    // The handler may release the graph's last reference while this post runs (when it runs
    // inside the post): the graph stays until the post returns.
    EnterOutwardCall();
    poster(window, message, 0, static_cast<LPARAM>(instance));
    LeaveOutwardCall();
}

HRESULT CFilterGraph::GetEventHandle(OAEVENT* handle)
{
    CheckPointer(handle, E_POINTER);
    *handle = 0;
    return E_NOTIMPL; // waits go through GetEvent's timeout or the notify window
}

// A negative timeout waits without limit and zero polls. On timeout the three outputs are zeroed
// and E_ABORT is returned.
HRESULT CFilterGraph::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG milliseconds)
{
    CheckPointer(code, E_POINTER);
    CheckPointer(param1, E_POINTER);
    CheckPointer(param2, E_POINTER);
    std::unique_lock<std::mutex> events(mEventLock);
    auto ready = [this] { return !mEvents.empty(); };
    if (milliseconds < 0)
        mEventQueued.wait(events, ready);
    else if (!mEventQueued.wait_for(events, std::chrono::milliseconds(milliseconds), ready)) {
        *code = 0;
        *param1 = *param2 = 0;
        return E_ABORT;
    }
    // Copied, because pop_front destroys the element that front refers to.
    const Event event = mEvents.front();
    mEvents.pop_front();
    *code = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}

// Takes just the first ending event out of the queue and leaves the rest in order for GetEvent.
// mLock covers only the state check, so other graph calls can go on during the wait.
HRESULT CFilterGraph::WaitForCompletion(LONG milliseconds, LONG* code)
{
    CheckPointer(code, E_POINTER);
    *code = 0;
    {
        CAutoLock lock(&mLock);
        if (mState != State_Running)
            return VFW_E_WRONG_STATE;
    }
    std::unique_lock<std::mutex> events(mEventLock);
    // Must run with mEventLock held. In a queue of EC_PAUSED, EC_COMPLETE, EC_USERABORT it finds
    // the second entry.
    auto findEnd = [this] {
        for (auto it = mEvents.begin(); it != mEvents.end(); ++it)
            if (it->code == EC_COMPLETE || it->code == EC_ERRORABORT || it->code == EC_USERABORT)
                return it;
        return mEvents.end();
    };
    auto ended = [&] { return findEnd() != mEvents.end(); };
    if (milliseconds < 0)
        mEventQueued.wait(events, ended);
    else if (!mEventQueued.wait_for(events, std::chrono::milliseconds(milliseconds), ended))
        return E_ABORT;
    // The wait tells only that an ending event exists. The lock has been held since that test, so
    // this search can't come up empty.
    auto it = findEnd();
    *code = it->code;
    mEvents.erase(it);
    return S_OK;
}

// From here on each sink's EC_COMPLETE is queued with its own parameters, so the application may
// see several per run.
HRESULT CFilterGraph::CancelDefaultHandling(LONG code)
{
    std::lock_guard<std::mutex> events(mEventLock);
    if (code != EC_COMPLETE)
        return E_INVALIDARG;
    mDefaultCompleteHandling = false;
    return S_OK;
}

HRESULT CFilterGraph::RestoreDefaultHandling(LONG code)
{
    std::lock_guard<std::mutex> events(mEventLock);
    if (code != EC_COMPLETE)
        return E_INVALIDARG;
    mDefaultCompleteHandling = true;
    return S_OK;
}

// Event parameters are plain values here: nothing to free.
HRESULT CFilterGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR) { return S_OK; }

// The three values change under one lock, so PostNotification never pairs a new window with an old
// message. A null window stops the posts.
HRESULT CFilterGraph::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance)
{
    std::lock_guard<std::mutex> events(mEventLock);
    mNotifyWindow = reinterpret_cast<HWND>(window);
    mNotifyMessage = static_cast<UINT>(message);
    mNotifyInstance = instance;
    return S_OK;
}

HRESULT CFilterGraph::SetNotifyFlags(LONG flags)
{
    if (flags != 0 && flags != AM_MEDIAEVENT_NONOTIFY)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> events(mEventLock);
    mNotifyFlags = flags;
    return S_OK;
}

HRESULT CFilterGraph::GetNotifyFlags(LONG* flags)
{
    CheckPointer(flags, E_POINTER);
    std::lock_guard<std::mutex> events(mEventLock);
    *flags = mNotifyFlags;
    return S_OK;
}
