#pragma once
// CDirectShowGraph: owns one filter graph manager and the control interfaces taken from it (one
// reference each) and gives the engine a small vocabulary over it: create and release, connect
// and disconnect wrapped pins, run, pause and stop with a state broadcast, seek and read
// positions in seconds, hand the video to a window, and turn the event queue into broadcasts.
// The video window is borrowed. Created, driven and released on one thread (the one whose
// window receives kWmGraphNotify); broadcasts run synchronously there. Never copied.
//
// Broadcasts (data1, data2):
//   msgSeekerConnected    1000  (the graph, null)   a seeker was obtained and set to media time
//   msgSeekerDisconnected 1001  (the graph, null)   the seeker is about to be released
//   msgGraphComplete      1002  (BOOL* handled, null)
//   msgGraphStateChanged  1003  (null, null)        after Play, Pause or Stop issued a change
//   msgGraphError         1004  (BOOL* handled, const HRESULT* error)
// The handled flag of 1002 and 1004 is a BOOL (a 32-bit int), FALSE on entry; a listener that
// takes care of the event (stops, rewinds or releases the graph) stores TRUE (1) into it. When
// no listener did, the graph stops and rewinds itself. 1004 is sent, instead of 1002, when the
// graph stopped on an error (EC_ERRORABORT, EC_ERRORABORTEX, EC_STREAM_ERROR_STOPPED), with
// the error the graph reported, so that an owner can count the item as failed and go on. A run
// that failed sends no 1002: an error queued behind the streams' completion wins over it, and
// the completion and further errors after the error are dropped until the next Play.
//
// Releasing from inside an event broadcast: a listener of 1002 or 1004 (or of the 1003 that the
// graph's own stop sends after an unhandled one) may Release the graph or end it with Dispose,
// never with delete. The interfaces it lets go of, and the object itself, are then freed once
// the broadcast has returned, so the broadcast and the rest of HandleEvent never touch freed
// memory.
#include <deque>
#include <vector>

#include "core/CBroadcaster.h"
#include "platform/dshow/DShowInterfaces.h"
#include "platform/user/UserTypes.h"

class CDirectShowWindow;
class CFilterPin;
class CWnd;

constexpr LONG msgSeekerConnected = 1000;
constexpr LONG msgSeekerDisconnected = 1001;
constexpr LONG msgGraphComplete = 1002;
constexpr LONG msgGraphStateChanged = 1003;
constexpr LONG msgGraphError = 1004;
constexpr UINT kWmGraphNotify = 0x480;

// The handled flag of 1002 and 1004 as a listener reaches it from data1.
inline BOOL* GraphEventHandledFlag(const void* data1)
{
    return static_cast<BOOL*>(const_cast<void*>(data1));
}

class CDirectShowGraph : public CBroadcaster {
public:
    CDirectShowGraph();
    CDirectShowGraph(const CDirectShowGraph&) = delete;
    CDirectShowGraph& operator=(const CDirectShowGraph&) = delete;
    // Detaches the video window, then releases. Never call it while the graph broadcasts one of
    // its events: use Dispose.
    virtual ~CDirectShowGraph();

    // Creates the filter graph manager and takes its interfaces; false when one is held already
    // or the manager cannot be made.
    virtual bool Create();
    // Lets go of every interface (seeker first, with 1001). Safe to repeat. Inside an event
    // broadcast the interfaces are released once the broadcast has returned.
    virtual void Release();
    // Deletes the graph now, or, when called inside one of the graph's own event broadcasts,
    // right after that broadcast has returned. Null does nothing. Takes ownership.
    static void Dispose(CDirectShowGraph* graph);

    // The filter graph manager without a reference added; null before Create and after Release.
    IGraphBuilder* GetGraph() const { return mBuilder; }

    void ConnectSeeker();
    void DisconnectSeeker();
    void ReconnectSeeker();
    // Takes the seeker from the pin's IPin instead of from the manager. pin: borrowed.
    void ReconnectSeeker(CFilterPin* pin);
    bool SeekerConnected() const { return mSeeker != nullptr; }

    // ConnectDirect from whichever of the two is the output pin to the input pin. Borrowed.
    bool ConnectPins(CFilterPin* a, CFilterPin* b, const AM_MEDIA_TYPE* type);
    // Drops the seeker, then disconnects the pin's IPin.
    void DisconnectPin(CFilterPin* pin);

    // window: borrowed; attaches both ways (the window's SetGraph). Always true.
    bool SetVideoWindow(CDirectShowWindow* window);
    CDirectShowWindow* GetVideoWindow() const { return mVideoWindow; }
    bool SetDisplayWindow(HWND window);
    bool SetNotifyWindow(HWND window);
    // SetNotifyWindow with the window's handle (null: none). Borrowed.
    bool SetNotificationWindow(const CWnd* window);

    // Drains the event queue up to the first completion or error event and broadcasts it;
    // every other event is freed and dropped. Both arguments are ignored.
    void HandleEvent(WPARAM wParam, LPARAM lParam);

    bool Play();
    bool Stop();
    bool Pause();
    bool IsPlaying();
    bool IsStopped();
    bool IsPaused();
    void TurnOffReferenceClock();

    bool GetDuration(double& seconds);
    void ResetPosition();
    void SetPosition(double seconds);
    bool GetPosition(double& seconds);
    void SetPlayDuration(double seconds);
    bool GetPlayDuration(double& seconds);

    bool ShowWindow(bool visible);
    bool ShowFullScreen(bool on);

private:
    struct SEvent {
        LONG code;
        LONG_PTR param1;
    };
    static constexpr size_t kMaxPending = 64;

    bool IsInState(FILTER_STATE wanted);
    // The next event: one taken earlier and kept, else one from the manager's queue (freed).
    bool TakeEvent(SEvent& event);
    bool TakeQueuedEvent(SEvent& event);
    void BroadcastError(LONG_PTR param1);
    // Releases the interface now, or keeps it for after the running event broadcast.
    void LetGo(IUnknown* object);
    // Broadcasts an event code with the handled flag; stops and rewinds when nobody handled it
    // and the graph was not released meanwhile. False when the graph was disposed (this is gone).
    bool BroadcastEvent(LONG message, const void* data2);

    CDirectShowWindow* mVideoWindow = nullptr; // borrowed
    IGraphBuilder* mBuilder = nullptr;
    IMediaSeeking* mSeeker = nullptr;
    IMediaControl* mControl = nullptr;
    IMediaEventEx* mEvents = nullptr;
    IMediaFilter* mMediaFilter = nullptr;
    IBasicVideo* mBasicVideo = nullptr;
    IVideoWindow* mVideoWindowInterface = nullptr;

    std::deque<SEvent> mPending;      // taken from the queue behind a completion, not yet served
    bool mFailed = false;             // an error was broadcast since the last Play
    int mEventDepth = 0;              // event broadcasts running on this graph
    unsigned mReleaseCount = 0;       // Release calls so far; tells a release inside a broadcast
    bool mDisposePending = false;     // Dispose came during an event broadcast
    std::vector<IUnknown*> mDeferred; // let go of during an event broadcast; released after it
};
