#pragma once
// CFilterGraph: the filter graph manager (CLSID_FilterGraph). It holds its filters by name,
// connects pins directly (no automatic graph building: Connect without a direct agreement
// fails with the pins' result, Render answers VFW_E_CANNOT_RENDER), moves every filter through
// Stop, Pause and Run (downstream filters first), and paces the stream by a reference clock. Its
// event queue aggregates the sinks' EC_COMPLETE into one, passes errors on, and posts one
// notification per queued event to the window set by SetNotifyWindow (GraphNotify.h).
// IMediaSeeking aggregates the sinks' seeking; IVideoWindow/IBasicVideo forward to the first
// filter that has them (E_NOINTERFACE when none does).
// Threads: structure and state calls come from the thread that uses the graph, under mLock;
// filters raise events from any thread through IMediaEventSink, under mEventLock only (never
// mLock, which Stop holds while it waits for streaming threads).
// A release of the last reference while the graph is posting a notification (a handler that runs
// inside the post) is deferred until the post returns.
// Clock: unless the caller chose one with SetSyncSource (null included: an unpaced graph, as a
// conversion runs), each run from Stopped takes the default: the clock of the first member that
// offers one (the audio renderer), else the system clock. IMediaControl::Run starts the stream a
// moment after the clock's current time and resumes a paused run where it stood; without a clock
// the stream runs as fast as the filters deliver.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/dshow/BaseObjects.h"
#include "platform/dshow/DShowInterfaces.h"

class CFilterGraph : public CUnknown,
                     public IFilterGraph2,
                     public IMediaControl,
                     public IMediaEventEx,
                     public IMediaEventSink,
                     public IMediaFilter,
                     public IMediaSeeking,
                     public IVideoWindow,
                     public IBasicVideo {
public:
    CFilterGraph(LPUNKNOWN outer, HRESULT* result);
    virtual ~CFilterGraph();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    ULONG NonDelegatingRelease() override;

    // IFilterGraph / IGraphBuilder / IFilterGraph2
    HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT EnumFilters(IEnumFilters** filters) override;
    HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) override;
    HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) override;
    HRESULT Reconnect(IPin* pin) override;
    HRESULT Disconnect(IPin* pin) override;
    HRESULT SetDefaultSyncSource() override;
    HRESULT Connect(IPin* output, IPin* input) override;
    HRESULT Render(IPin* output) override;
    HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override;
    HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR name, IBaseFilter** filter) override;
    HRESULT SetLogFile(DWORD_PTR file) override;
    HRESULT Abort() override;
    HRESULT ShouldOperationContinue() override;
    HRESULT AddSourceFilterForMoniker(IMoniker* moniker, IBindCtx* ctx, LPCWSTR name,
                                      IBaseFilter** filter) override;
    HRESULT ReconnectEx(IPin* pin, const AM_MEDIA_TYPE* type) override;
    HRESULT RenderEx(IPin* output, DWORD flags, DWORD* context) override;

    // IMediaControl (Stop and Pause serve IMediaFilter too)
    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG milliseconds, OAFilterState* state) override;
    HRESULT RenderFile(BSTR file) override;
    HRESULT StopWhenReady() override;

    // IMediaFilter
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(DWORD milliseconds, FILTER_STATE* state) override;
    HRESULT SetSyncSource(IReferenceClock* clock) override;
    HRESULT GetSyncSource(IReferenceClock** clock) override;

    // IMediaEvent / IMediaEventEx / IMediaEventSink
    HRESULT GetEventHandle(OAEVENT* handle) override;
    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG milliseconds) override;
    HRESULT WaitForCompletion(LONG milliseconds, LONG* code) override;
    HRESULT CancelDefaultHandling(LONG code) override;
    HRESULT RestoreDefaultHandling(LONG code) override;
    HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) override;
    HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance) override;
    HRESULT SetNotifyFlags(LONG flags) override;
    HRESULT GetNotifyFlags(LONG* flags) override;
    HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) override;

    // IMediaSeeking
    HRESULT GetCapabilities(DWORD* capabilities) override;
    HRESULT CheckCapabilities(DWORD* capabilities) override;
    HRESULT IsFormatSupported(const GUID* format) override;
    HRESULT QueryPreferredFormat(GUID* format) override;
    HRESULT GetTimeFormat(GUID* format) override;
    HRESULT IsUsingTimeFormat(const GUID* format) override;
    HRESULT SetTimeFormat(const GUID* format) override;
    HRESULT GetDuration(LONGLONG* duration) override;
    HRESULT GetStopPosition(LONGLONG* stop) override;
    HRESULT GetCurrentPosition(LONGLONG* current) override;
    HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                              const GUID* sourceFormat) override;
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                         DWORD stopFlags) override;
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double* rate) override;
    HRESULT GetPreroll(LONGLONG* preroll) override;

    // IVideoWindow
    HRESULT put_Caption(BSTR caption) override;
    HRESULT get_Caption(BSTR* caption) override;
    HRESULT put_WindowStyle(LONG style) override;
    HRESULT get_WindowStyle(LONG* style) override;
    HRESULT put_WindowStyleEx(LONG style) override;
    HRESULT get_WindowStyleEx(LONG* style) override;
    HRESULT put_AutoShow(LONG autoShow) override;
    HRESULT get_AutoShow(LONG* autoShow) override;
    HRESULT put_WindowState(LONG state) override;
    HRESULT get_WindowState(LONG* state) override;
    HRESULT put_BackgroundPalette(LONG palette) override;
    HRESULT get_BackgroundPalette(LONG* palette) override;
    HRESULT put_Visible(LONG visible) override;
    HRESULT get_Visible(LONG* visible) override;
    HRESULT put_Left(LONG left) override;
    HRESULT get_Left(LONG* left) override;
    HRESULT put_Width(LONG width) override;
    HRESULT get_Width(LONG* width) override;
    HRESULT put_Top(LONG top) override;
    HRESULT get_Top(LONG* top) override;
    HRESULT put_Height(LONG height) override;
    HRESULT get_Height(LONG* height) override;
    HRESULT put_Owner(OAHWND owner) override;
    HRESULT get_Owner(OAHWND* owner) override;
    HRESULT put_MessageDrain(OAHWND drain) override;
    HRESULT get_MessageDrain(OAHWND* drain) override;
    HRESULT get_BorderColor(LONG* color) override;
    HRESULT put_BorderColor(LONG color) override;
    HRESULT get_FullScreenMode(LONG* mode) override;
    HRESULT put_FullScreenMode(LONG mode) override;
    HRESULT SetWindowForeground(LONG focus) override;
    HRESULT NotifyOwnerMessage(OAHWND window, LONG message, LONG_PTR wParam,
                               LONG_PTR lParam) override;
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
    HRESULT GetMinIdealImageSize(LONG* width, LONG* height) override;
    HRESULT GetMaxIdealImageSize(LONG* width, LONG* height) override;
    HRESULT GetRestorePosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
    HRESULT HideCursor(LONG hide) override;
    HRESULT IsCursorHidden(LONG* hidden) override;

    // IBasicVideo
    HRESULT get_AvgTimePerFrame(REFTIME* time) override;
    HRESULT get_VideoWidth(LONG* width) override;
    HRESULT get_VideoHeight(LONG* height) override;
    HRESULT GetVideoSize(LONG* width, LONG* height) override;
    HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) override;

private:
    struct Member {
        IBaseFilter* filter; // a reference
        std::u16string name;
    };
    struct Event {
        LONG code;
        LONG_PTR param1;
        LONG_PTR param2;
    };

    // Filters ordered so that each comes after every filter downstream of it (sinks first).
    std::vector<IBaseFilter*> DownstreamFirstLocked();
    // Filters with a connected input and no connected output; they end the stream.
    std::vector<IBaseFilter*> SinksLocked();
    bool ContainsLocked(IBaseFilter* filter) const;
    bool PinInGraphLocked(IPin* pin) const;
    std::u16string UniqueNameLocked(const std::u16string& wanted) const;
    HRESULT ChangeStateLocked(FILTER_STATE target, REFERENCE_TIME start);
    HRESULT RunLocked(REFERENCE_TIME start);
    void SetClockLocked(IReferenceClock* clock);
    // The default clock for a run from Stopped, unless the caller chose one.
    void ChooseDefaultClockLocked();
    // The clock's time, or 0 without a clock.
    REFERENCE_TIME ClockTimeLocked() const;
    // Clears the end-of-stream bookkeeping for a new run of the stream.
    void ResetCompletion();
    // The seeking interfaces of the sinks (or the nearest upstream pin that seeks), referenced.
    std::vector<IMediaSeeking*> SeekersLocked();
    // The first member answering the interface, referenced; null when none.
    IUnknown* FindInterfaceLocked(REFIID riid);
    void QueueEvent(LONG code, LONG_PTR param1, LONG_PTR param2);
    // Posts one notification for a queued event, outside every lock (see the class contract).
    void PostNotification();
    void EnterOutwardCall();
    void LeaveOutwardCall();

    CCritSec mLock;                      // guards the members below up to mEventLock
    std::vector<Member> mMembers;        // guarded by mLock
    FILTER_STATE mState = State_Stopped; // guarded by mLock
    IReferenceClock* mClock = nullptr;   // guarded by mLock; a reference; null: unpaced
    bool mClockChosen = false;           // guarded by mLock; SetSyncSource was called
    REFERENCE_TIME mRunStart = 0;        // guarded by mLock; the clock time of stream time 0
    REFERENCE_TIME mPausedAt = -1;       // guarded by mLock; stream time a paused run stood at
    GUID mTimeFormat;                    // guarded by mLock

    std::mutex mEventLock; // guards the members below up to mLifeLock
    std::condition_variable mEventQueued;
    std::deque<Event> mEvents;            // guarded by mEventLock
    std::set<IBaseFilter*> mCompleted;    // guarded by mEventLock; borrowed keys
    size_t mSinkCount = 0;                // guarded by mEventLock; sinks of this run
    bool mCompleteSent = false;           // guarded by mEventLock
    bool mDefaultCompleteHandling = true; // guarded by mEventLock
    HWND mNotifyWindow = nullptr;         // guarded by mEventLock
    UINT mNotifyMessage = 0;              // guarded by mEventLock
    LONG_PTR mNotifyInstance = 0;         // guarded by mEventLock
    LONG mNotifyFlags = 0;                // guarded by mEventLock

    std::mutex mLifeLock; // guards the four below
    int mOutwardCalls = 0;
    bool mDeletePending = false;
    bool mDeleting = false;
    std::thread::id mHomeThread;
};
