/*
 * Defines the contracts by which a media graph is built, run and observed. An application adds
 * filters to a graph and connects output pins to input pins; the two pins agree on a media type
 * and an allocator, and samples then travel from pin to pin through IMemInputPin. State changes
 * and the shared clock go from the graph to its filters, while events go the other way through
 * IMediaEventSink and are read from IMediaEvent. Seeking, window and format interfaces are reached
 * with QueryInterface on the object that supports them. Callers and implementers must agree on the
 * order of the virtual functions, since it fixes the slot of each call.
 */
#pragma once
// The interfaces of the media runtime: filters, pins, samples and allocators, the graph and its
// control, event, seeking and window interfaces, and the device enumerator. Every object
// handed out through an out-pointer is AddRef'd for the caller, who releases it.
#include "platform/com/ComInterfaces.h"
#include "platform/dshow/DShowGuids.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/MediaTypes.h"

// The interfaces refer to one another in circles, a pin naming its filter and a filter its pins,
// so these names must exist before the first definition.
struct IBaseFilter;
struct IEnumMediaTypes;
struct IFilterGraph;
struct IMemAllocator;
struct IPin;
struct IReferenceClock;

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
// The graph casts these values straight to OAFilterState, so the numbers are part of what callers
// of IMediaControl::GetState see. Paused lies between the other two: a stopped graph passes
// through it on the way to running.
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };
// Counts WCHAR units including the terminating zero, so the longest name that fits has 127.
constexpr int MAX_PIN_NAME = 128;
constexpr int MAX_FILTER_NAME = 128;

// pFilter is AddRef'd for the receiver.
struct PIN_INFO {
    IBaseFilter* pFilter;
    PIN_DIRECTION dir;
    WCHAR achName[MAX_PIN_NAME];
};
// pGraph is AddRef'd for the receiver when set.
struct FILTER_INFO {
    WCHAR achName[MAX_FILTER_NAME];
    IFilterGraph* pGraph;
};

using HEVENT = DWORD_PTR;
using HSEMAPHORE = DWORD_PTR;
using REFTIME = double;
using OAFilterState = LONG;
using OAHWND = LONG_PTR;
using OAEVENT = LONG_PTR;
// Automation truth has all bits set. Compare a returned LONG with OAFALSE rather than with 1 or
// TRUE, since -1 equals neither.
constexpr LONG OATRUE = -1;
constexpr LONG OAFALSE = 0;

// Next returns S_OK only when it delivers the full count and S_FALSE when it delivers fewer, and
// each pin it stores carries a reference. A loop that asks for one pin at a time ends on the first
// result other than S_OK.
struct IEnumPins : IUnknown {
    virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumPins** copy) = 0;
};

// Each type handed out is the caller's, freed with DeleteMediaType.
struct IEnumMediaTypes : IUnknown {
    // Stores pointers to whole allocated types, not filled structures, so each element is freed
    // separately.
    virtual HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumMediaTypes** copy) = 0;
};

struct IPin : IUnknown {
    // Output pins: agree a type with the receiver and connect (type may be partial or null).
    virtual HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) = 0;
    // Input pins: accept a connection from an output pin with a complete type.
    virtual HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) = 0;
    // Drops this end only. The peer keeps its own half of the connection until its Disconnect is
    // called as well, which is why the graph calls both sides.
    virtual HRESULT Disconnect() = 0;
    // Returns the peer with a reference. An unconnected pin answers with a failure, so check the
    // result before using the pointer.
    virtual HRESULT ConnectedTo(IPin** pin) = 0;
    // Fills a structure the caller owns. The format block inside it is the caller's too and is
    // freed with FreeMediaType, while the structure itself may live on the stack.
    virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) = 0;
    // The filter in the result carries a reference even when the caller wanted only the name or
    // the direction, so it must be released in each case.
    virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;
    // The id in a CoTaskMemAlloc block the caller frees.
    virtual HRESULT QueryId(LPWSTR* id) = 0;
    // S_OK means accepted and S_FALSE means refused. S_FALSE is a success code, so SUCCEEDED gives
    // the wrong answer here.
    virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT EnumMediaTypes(IEnumMediaTypes** types) = 0;
    virtual HRESULT QueryInternalConnections(IPin** pins, ULONG* count) = 0;
    // Travels downstream in order with the samples: it says that no more data follows until a
    // flush or a new run.
    virtual HRESULT EndOfStream() = 0;
    // Between BeginFlush and EndFlush an input pin refuses samples, and threads blocked in
    // delivery or waiting for a buffer are let go. The calls come as a pair; without EndFlush the
    // pin would go on refusing data.
    virtual HRESULT BeginFlush() = 0;
    virtual HRESULT EndFlush() = 0;
    // Announces the range and rate that the following samples belong to. Their time stamps count
    // from start, so a sample stamped 0 after a segment starting at 50,000,000 shows the material
    // 5 seconds in.
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;
};

// Time is in 100 ns units and its zero point is arbitrary, so only differences between two
// readings mean anything.
struct IReferenceClock : IUnknown {
    virtual HRESULT GetTime(REFERENCE_TIME* time) = 0;
    // The event is signalled once, when the clock reaches baseTime + streamTime. With a base of
    // 70,000,000 and a stream time of 5,000,000 that is 75,000,000.
    virtual HRESULT AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT event,
                               DWORD_PTR* cookie) = 0;
    virtual HRESULT AdvisePeriodic(REFERENCE_TIME start, REFERENCE_TIME period,
                                   HSEMAPHORE semaphore, DWORD_PTR* cookie) = 0;
    // Takes the cookie from either advise call. A periodic advise goes on releasing its semaphore
    // until it is cancelled here.
    virtual HRESULT Unadvise(DWORD_PTR cookie) = 0;
};

struct IMediaFilter : IPersist {
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    // The argument is the clock time at which stream time is 0, not a position in the stream. A
    // sample stamped 10,000,000 in a run started with 70,000,000 is due when the clock shows
    // 80,000,000.
    virtual HRESULT Run(REFERENCE_TIME start) = 0;
    // A change to paused may complete later, when a renderer has received its first sample. The
    // timeout limits how long the caller waits for that.
    virtual HRESULT GetState(DWORD milliseconds, FILTER_STATE* state) = 0;
    // Null: no clock; the stream runs as fast as it can.
    virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;
    virtual HRESULT GetSyncSource(IReferenceClock** clock) = 0;
};

struct IBaseFilter : IMediaFilter {
    virtual HRESULT EnumPins(IEnumPins** pins) = 0;
    // Takes the same id that IPin::QueryId returns, which need not be the display name in
    // PIN_INFO.
    virtual HRESULT FindPin(LPCWSTR id, IPin** pin) = 0;
    // The graph pointer in the result is null for a filter outside a graph. Otherwise it carries a
    // reference, and forgetting to release it keeps the whole graph alive.
    virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
    // The graph is borrowed (a filter never holds a reference on its graph); null leaves it.
    virtual HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) = 0;
    virtual HRESULT QueryVendorInfo(LPWSTR* info) = 0;
};

struct IEnumFilters : IUnknown {
    virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFilters** copy) = 0;
};

// The AM_SAMPLE values are single bits, combined in dwSampleFlags. The two AM_STREAM values
// further down are plain numbers for dwStreamId and must not be mixed in with them.
constexpr DWORD AM_SAMPLE_SPLICEPOINT = 0x1;
constexpr DWORD AM_SAMPLE_PREROLL = 0x2;
constexpr DWORD AM_SAMPLE_DATADISCONTINUITY = 0x4;
constexpr DWORD AM_SAMPLE_TYPECHANGED = 0x8;
constexpr DWORD AM_SAMPLE_TIMEVALID = 0x10;
constexpr DWORD AM_SAMPLE_TIMEDISCONTINUITY = 0x40;
constexpr DWORD AM_SAMPLE_STOPVALID = 0x100;
constexpr DWORD AM_SAMPLE_ENDOFSTREAM = 0x200;
constexpr DWORD AM_STREAM_MEDIA = 0;
constexpr DWORD AM_STREAM_CONTROL = 1;

// A sample is a reference-counted view of one buffer. Its final Release gives the buffer back to
// the allocator, so a filter that holds on to samples can leave the upstream filter waiting in
// GetBuffer.
struct IMediaSample : IUnknown {
    virtual HRESULT GetPointer(BYTE** buffer) = 0;
    // Returns the capacity in bytes directly, not an HRESULT. GetActualDataLength gives the part
    // that holds data, which can be smaller.
    virtual LONG GetSize() = 0;
    // The result tells how much is valid: a sample may have both times, a start without a stop, or
    // none. Check it before reading either value.
    virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
    virtual HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
    // The yes-or-no questions of this interface answer S_OK for yes and S_FALSE for no, so compare
    // with S_OK.
    virtual HRESULT IsSyncPoint() = 0;
    virtual HRESULT SetSyncPoint(BOOL sync) = 0;
    virtual HRESULT IsPreroll() = 0;
    virtual HRESULT SetPreroll(BOOL preroll) = 0;
    virtual LONG GetActualDataLength() = 0;
    virtual HRESULT SetActualDataLength(LONG length) = 0;
    // A changed type attached to the sample, copied for the caller (DeleteMediaType); S_FALSE
    // and null when none is attached.
    virtual HRESULT GetMediaType(AM_MEDIA_TYPE** type) = 0;
    virtual HRESULT SetMediaType(AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT IsDiscontinuity() = 0;
    virtual HRESULT SetDiscontinuity(BOOL discontinuity) = 0;
    // Media times are stream positions such as frame or byte numbers, separate from the
    // presentation times of GetTime.
    virtual HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) = 0;
    virtual HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) = 0;
};

// Gathers what the separate IMediaSample getters return, so one call can read it all. The
// TIMEVALID, STOPVALID and TYPECHANGED bits in dwSampleFlags say whether tStart, tStop and
// pMediaType hold anything.
struct AM_SAMPLE2_PROPERTIES {
    DWORD cbData;
    DWORD dwTypeSpecificFlags;
    DWORD dwSampleFlags;
    LONG lActual;
    REFERENCE_TIME tStart;
    REFERENCE_TIME tStop;
    DWORD dwStreamId;
    AM_MEDIA_TYPE* pMediaType; // borrowed; valid while the sample holds it
    BYTE* pbBuffer;
    LONG cbBuffer;
};

struct IMediaSample2 : IMediaSample {
    // The size lets a caller ask for the leading part of AM_SAMPLE2_PROPERTIES only. Fields beyond
    // it are not touched, so keep the order of the structure's fields.
    virtual HRESULT GetProperties(DWORD size, BYTE* properties) = 0;
    virtual HRESULT SetProperties(DWORD size, const BYTE* properties) = 0;
};

// cbBuffer is the usable size of one buffer and does not include the cbPrefix bytes that lie in
// front of it. cbAlign applies to the start of the buffer.
struct ALLOCATOR_PROPERTIES {
    LONG cBuffers;
    LONG cbBuffer;
    LONG cbAlign;
    LONG cbPrefix;
};

constexpr DWORD AM_GBF_PREVFRAMESKIPPED = 1;
constexpr DWORD AM_GBF_NOTASYNCPOINT = 2;
constexpr DWORD AM_GBF_NOWAIT = 4;

struct IMemAllocator : IUnknown {
    // The allocator may grant something other than what was requested, so a pin checks actual, not
    // request, before relying on the buffer count and size. Properties are settled before Commit.
    virtual HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) = 0;
    virtual HRESULT GetProperties(ALLOCATOR_PROPERTIES* properties) = 0;
    virtual HRESULT Commit() = 0;
    // Wakes threads waiting in GetBuffer, which is how a stop gets a blocked streaming thread to
    // return. Samples still held downstream stay valid until they are released.
    virtual HRESULT Decommit() = 0;
    // Blocks until a buffer is free (unless AM_GBF_NOWAIT); VFW_E_NOT_COMMITTED once decommitted.
    virtual HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end,
                              DWORD flags) = 0;
    virtual HRESULT ReleaseBuffer(IMediaSample* sample) = 0;
};

// Transport on an input pin: the output pin asks for an allocator, announces the one finally
// chosen and then delivers samples with Receive.
struct IMemInputPin : IUnknown {
    virtual HRESULT GetAllocator(IMemAllocator** allocator) = 0;
    // With readOnly set, the receiver must not change the samples in place, because the sender or
    // another branch may still read the same buffer.
    virtual HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) = 0;
    virtual HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) = 0;
    // The caller keeps its own reference on the sample. A receiver that needs it after returning
    // adds one. S_FALSE asks the sender to stop delivering, although it is a success code.
    virtual HRESULT Receive(IMediaSample* sample) = 0;
    // On return *processed tells how many samples were taken, which matters when a failure comes
    // partway through the array.
    virtual HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) = 0;
    // S_OK when Receive may block, S_FALSE when it never does.
    virtual HRESULT ReceiveCanBlock() = 0;
};

// The pull model: the downstream filter asks for byte ranges at its own pace instead of having
// samples pushed to it.
struct IAsyncReader : IUnknown {
    virtual HRESULT RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* properties,
                                     IMemAllocator** actual) = 0;
    // The byte range is carried in the sample's time stamps, with each byte position multiplied by
    // 10,000,000. Bytes 512 to 1024 become 5,120,000,000 to 10,240,000,000.
    virtual HRESULT Request(IMediaSample* sample, DWORD_PTR user) = 0;
    // Completed requests may come back in a different order from the one they were made in, so the
    // user value is what matches a sample to its request.
    virtual HRESULT WaitForNext(DWORD timeout, IMediaSample** sample, DWORD_PTR* user) = 0;
    virtual HRESULT SyncReadAligned(IMediaSample* sample) = 0;
    // Takes a plain byte position and length with no alignment rule, unlike SyncReadAligned, which
    // reads its range from the sample.
    virtual HRESULT SyncRead(LONGLONG position, LONG length, BYTE* buffer) = 0;
    virtual HRESULT Length(LONGLONG* total, LONGLONG* available) = 0;
    virtual HRESULT BeginFlush() = 0;
    virtual HRESULT EndFlush() = 0;
};

enum QualityMessageType { Famine = 0, Flood = 1 };
// A renderer's report to the filters feeding it. Proportion is in thousandths of the current rate,
// so 800 asks for 80 percent, and Late is positive when samples arrive after they are due.
struct Quality {
    QualityMessageType Type;
    LONG Proportion;
    REFERENCE_TIME Late;
    REFERENCE_TIME TimeStamp;
};
struct IQualityControl : IUnknown {
    virtual HRESULT Notify(IBaseFilter* self, Quality quality) = 0;
    virtual HRESULT SetSink(IQualityControl* sink) = 0;
};

struct IFilterGraph : IUnknown {
    // The graph holds a reference on each filter it holds; a duplicate name is made unique.
    virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
    // Also breaks the filter's connections and gives up the graph's reference, so a caller that
    // still needs the filter must hold one of its own.
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
    virtual HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) = 0;
    // Joins exactly these two pins. A null type leaves the choice to them.
    virtual HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT Reconnect(IPin* pin) = 0;
    virtual HRESULT Disconnect(IPin* pin) = 0;
    virtual HRESULT SetDefaultSyncSource() = 0;
};

// Adds building by intent to the explicit calls of IFilterGraph. How far Connect and Render go in
// finding intermediate filters is up to the graph that implements them.
struct IGraphBuilder : IFilterGraph {
    virtual HRESULT Connect(IPin* output, IPin* input) = 0;
    virtual HRESULT Render(IPin* output) = 0;
    virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
    virtual HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR name, IBaseFilter** filter) = 0;
    virtual HRESULT SetLogFile(DWORD_PTR file) = 0;
    virtual HRESULT Abort() = 0;
    virtual HRESULT ShouldOperationContinue() = 0;
};

struct IFilterGraph2 : IGraphBuilder {
    virtual HRESULT AddSourceFilterForMoniker(IMoniker* moniker, IBindCtx* ctx, LPCWSTR name,
                                              IBaseFilter** filter) = 0;
    virtual HRESULT ReconnectEx(IPin* pin, const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT RenderEx(IPin* output, DWORD flags, DWORD* context) = 0;
};

// How filters raise events into their graph's queue (any thread).
struct IMediaEventSink : IUnknown {
    // The parameters' meaning depends on the code. Some codes pass strings or references in them,
    // and these belong to the queue after the call.
    virtual HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
};

struct IMediaControl : IUnknown {
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    // Reports through a LONG rather than FILTER_STATE, so a class that implements this and
    // IMediaFilter has two GetState overloads that differ in both parameter types.
    virtual HRESULT GetState(LONG milliseconds, OAFilterState* state) = 0;
    virtual HRESULT RenderFile(BSTR file) = 0;
    virtual HRESULT StopWhenReady() = 0;
};

struct IMediaEvent : IUnknown {
    // The handle belongs to the graph: wait on it, but do not close it.
    virtual HRESULT GetEventHandle(OAEVENT* handle) = 0;
    // E_ABORT when no event comes within milliseconds (0: do not wait).
    virtual HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG milliseconds) = 0;
    // Takes events from the queue while it waits, so a caller that needs the other events should
    // read them with GetEvent instead.
    virtual HRESULT WaitForCompletion(LONG milliseconds, LONG* code) = 0;
    virtual HRESULT CancelDefaultHandling(LONG code) = 0;
    virtual HRESULT RestoreDefaultHandling(LONG code) = 0;
    // Call this once for each event GetEvent delivered, with the same three values. It frees
    // strings and releases references that some events carry, and for others it does nothing.
    virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
};

constexpr LONG AM_MEDIAEVENT_NONOTIFY = 0x01;
struct IMediaEventEx : IMediaEvent {
    // Each event queued from now on posts one message (wParam = 0, lParam = instance).
    virtual HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance) = 0;
    // The flags replace the earlier set: AM_MEDIAEVENT_NONOTIFY turns notification off and 0 turns
    // it on again.
    virtual HRESULT SetNotifyFlags(LONG flags) = 0;
    virtual HRESULT GetNotifyFlags(LONG* flags) = 0;
};

constexpr DWORD AM_SEEKING_CanSeekAbsolute = 0x1;
constexpr DWORD AM_SEEKING_CanSeekForwards = 0x2;
constexpr DWORD AM_SEEKING_CanSeekBackwards = 0x4;
constexpr DWORD AM_SEEKING_CanGetCurrentPos = 0x8;
constexpr DWORD AM_SEEKING_CanGetStopPos = 0x10;
constexpr DWORD AM_SEEKING_CanGetDuration = 0x20;
constexpr DWORD AM_SEEKING_CanPlayBackwards = 0x40;
constexpr DWORD AM_SEEKING_CanDoSegments = 0x80;
constexpr DWORD AM_SEEKING_Source = 0x100;

// The low two bits form one number and the higher bits are separate flags. Absolute positioning to
// a key frame with the time returned is 0x1 | 0x4 | 0x8 = 0xD, and 0xD & 0x3 gives back 0x1.
constexpr DWORD AM_SEEKING_NoPositioning = 0x0;
constexpr DWORD AM_SEEKING_AbsolutePositioning = 0x1;
constexpr DWORD AM_SEEKING_RelativePositioning = 0x2;
// 3 is a mode of its own, not absolute and relative together, so mask with
// AM_SEEKING_PositioningBitsMask and compare rather than testing single bits.
constexpr DWORD AM_SEEKING_IncrementalPositioning = 0x3;
constexpr DWORD AM_SEEKING_PositioningBitsMask = 0x3;
constexpr DWORD AM_SEEKING_SeekToKeyFrame = 0x4;
constexpr DWORD AM_SEEKING_ReturnTime = 0x8;
constexpr DWORD AM_SEEKING_Segment = 0x10;
constexpr DWORD AM_SEEKING_NoFlush = 0x20;

// Positions are counted in the current time format, so the same number can mean 100 ns units,
// frames or bytes. Read or set the format before interpreting one.
struct IMediaSeeking : IUnknown {
    virtual HRESULT GetCapabilities(DWORD* capabilities) = 0;
    // The argument goes both ways: the caller puts in the capabilities it wants and gets back
    // those that are present. S_FALSE means only some of them are.
    virtual HRESULT CheckCapabilities(DWORD* capabilities) = 0;
    virtual HRESULT IsFormatSupported(const GUID* format) = 0;
    virtual HRESULT QueryPreferredFormat(GUID* format) = 0;
    virtual HRESULT GetTimeFormat(GUID* format) = 0;
    virtual HRESULT IsUsingTimeFormat(const GUID* format) = 0;
    virtual HRESULT SetTimeFormat(const GUID* format) = 0;
    virtual HRESULT GetDuration(LONGLONG* duration) = 0;
    virtual HRESULT GetStopPosition(LONGLONG* stop) = 0;
    virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;
    virtual HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                      const GUID* sourceFormat) = 0;
    // Each flags argument governs the position before it. With AM_SEEKING_ReturnTime the position
    // is overwritten with a media time, so do not pass a variable whose old value is still needed.
    virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                 DWORD stopFlags) = 0;
    virtual HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) = 0;
    virtual HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) = 0;
    virtual HRESULT SetRate(double rate) = 0;
    virtual HRESULT GetRate(double* rate) = 0;
    virtual HRESULT GetPreroll(LONGLONG* preroll) = 0;
};

// Works in seconds as doubles, where IMediaSeeking in media time counts 100 ns units: 1.5 here is
// 15,000,000 there.
struct IMediaPosition : IUnknown {
    virtual HRESULT get_Duration(REFTIME* length) = 0;
    virtual HRESULT put_CurrentPosition(REFTIME time) = 0;
    virtual HRESULT get_CurrentPosition(REFTIME* time) = 0;
    virtual HRESULT get_StopTime(REFTIME* time) = 0;
    virtual HRESULT put_StopTime(REFTIME time) = 0;
    virtual HRESULT get_PrerollTime(REFTIME* time) = 0;
    virtual HRESULT put_PrerollTime(REFTIME time) = 0;
    virtual HRESULT put_Rate(double rate) = 0;
    virtual HRESULT get_Rate(double* rate) = 0;
    virtual HRESULT CanSeekForward(LONG* can) = 0;
    virtual HRESULT CanSeekBackward(LONG* can) = 0;
};

// The LONG switches use OATRUE and OAFALSE. Getters and setters do not follow one fixed order, the
// BorderColor and FullScreenMode pairs having the getter first, so keep the order when editing.
struct IVideoWindow : IUnknown {
    virtual HRESULT put_Caption(BSTR caption) = 0;
    virtual HRESULT get_Caption(BSTR* caption) = 0;
    virtual HRESULT put_WindowStyle(LONG style) = 0;
    virtual HRESULT get_WindowStyle(LONG* style) = 0;
    virtual HRESULT put_WindowStyleEx(LONG style) = 0;
    virtual HRESULT get_WindowStyleEx(LONG* style) = 0;
    virtual HRESULT put_AutoShow(LONG autoShow) = 0;
    virtual HRESULT get_AutoShow(LONG* autoShow) = 0;
    virtual HRESULT put_WindowState(LONG state) = 0;
    virtual HRESULT get_WindowState(LONG* state) = 0;
    virtual HRESULT put_BackgroundPalette(LONG palette) = 0;
    virtual HRESULT get_BackgroundPalette(LONG* palette) = 0;
    virtual HRESULT put_Visible(LONG visible) = 0;
    virtual HRESULT get_Visible(LONG* visible) = 0;
    virtual HRESULT put_Left(LONG left) = 0;
    virtual HRESULT get_Left(LONG* left) = 0;
    virtual HRESULT put_Width(LONG width) = 0;
    virtual HRESULT get_Width(LONG* width) = 0;
    virtual HRESULT put_Top(LONG top) = 0;
    virtual HRESULT get_Top(LONG* top) = 0;
    virtual HRESULT put_Height(LONG height) = 0;
    virtual HRESULT get_Height(LONG* height) = 0;
    // Detach the window before the owner is destroyed, by hiding it and setting the owner to 0;
    // otherwise it goes on treating a dead window as its parent.
    virtual HRESULT put_Owner(OAHWND owner) = 0;
    virtual HRESULT get_Owner(OAHWND* owner) = 0;
    virtual HRESULT put_MessageDrain(OAHWND drain) = 0;
    virtual HRESULT get_MessageDrain(OAHWND* drain) = 0;
    virtual HRESULT get_BorderColor(LONG* color) = 0;
    virtual HRESULT put_BorderColor(LONG color) = 0;
    virtual HRESULT get_FullScreenMode(LONG* mode) = 0;
    virtual HRESULT put_FullScreenMode(LONG mode) = 0;
    virtual HRESULT SetWindowForeground(LONG focus) = 0;
    // A window that owns the video passes on messages that only top-level windows receive, such as
    // palette and display changes, so that the renderer learns of them.
    virtual HRESULT NotifyOwnerMessage(OAHWND window, LONG message, LONG_PTR wParam,
                                       LONG_PTR lParam) = 0;
    virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
    virtual HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) = 0;
    virtual HRESULT GetMinIdealImageSize(LONG* width, LONG* height) = 0;
    virtual HRESULT GetMaxIdealImageSize(LONG* width, LONG* height) = 0;
    virtual HRESULT GetRestorePosition(LONG* left, LONG* top, LONG* width, LONG* height) = 0;
    virtual HRESULT HideCursor(LONG hide) = 0;
    virtual HRESULT IsCursorHidden(LONG* hidden) = 0;
};

// The part of IBasicVideo the system reaches: the native picture size.
struct IBasicVideo : IUnknown {
    virtual HRESULT get_AvgTimePerFrame(REFTIME* time) = 0;
    virtual HRESULT get_VideoWidth(LONG* width) = 0;
    virtual HRESULT get_VideoHeight(LONG* height) = 0;
    virtual HRESULT GetVideoSize(LONG* width, LONG* height) = 0;
    // Used in two steps: a null image returns the needed number of bytes in *bufferSize, and a
    // second call with a buffer of that size fills it.
    virtual HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) = 0;
};

// The path is copied by the filter; the type is optional.
struct IFileSourceFilter : IUnknown {
    virtual HRESULT Load(LPCOLESTR file, const AM_MEDIA_TYPE* type) = 0;
    // The path in a CoTaskMemAlloc block the caller frees; the type is filled when given.
    virtual HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type) = 0;
};

struct IFileSinkFilter : IUnknown {
    // Names the output file and must come before the graph runs, since the sink has nowhere to
    // write without it.
    virtual HRESULT SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type) = 0;
};

// The file writer's mode: AM_FILE_OVERWRITE deletes an existing file before writing.
constexpr DWORD AM_FILE_OVERWRITE = 0x00000001;
struct IFileSinkFilter2 : IFileSinkFilter {
    virtual HRESULT SetMode(DWORD flags) = 0;
    virtual HRESULT GetMode(DWORD* flags) = 0;
};

struct IAMStreamConfig : IUnknown {
    virtual HRESULT SetFormat(AM_MEDIA_TYPE* type) = 0;
    // Allocates the type for the caller, who frees it with DeleteMediaType. SetFormat only reads
    // the one it is given.
    virtual HRESULT GetFormat(AM_MEDIA_TYPE** type) = 0;
    // The second value is the size in bytes of one capability structure, which the caller needs to
    // provide the caps buffer of GetStreamCaps. Valid indexes run from 0 to count - 1.
    virtual HRESULT GetNumberOfCapabilities(int* count, int* size) = 0;
    virtual HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) = 0;
};

struct IAMVideoCompression : IUnknown {
    virtual HRESULT put_KeyFrameRate(LONG rate) = 0;
    virtual HRESULT get_KeyFrameRate(LONG* rate) = 0;
    virtual HRESULT put_PFramesPerKeyFrame(LONG frames) = 0;
    virtual HRESULT get_PFramesPerKeyFrame(LONG* frames) = 0;
    virtual HRESULT put_Quality(double quality) = 0;
    virtual HRESULT get_Quality(double* quality) = 0;
    virtual HRESULT put_WindowSize(DWORDLONG size) = 0;
    virtual HRESULT get_WindowSize(DWORDLONG* size) = 0;
    // Hands back several values at once, and the two size arguments go with the string before
    // them. The defaults are what the compressor uses when nothing is set.
    virtual HRESULT GetInfo(LPWSTR version, int* versionSize, LPWSTR description,
                            int* descriptionSize, LONG* defaultKeyFrameRate, LONG* defaultPFrames,
                            double* defaultQuality, LONG* capabilities) = 0;
    virtual HRESULT OverrideKeyFrame(LONG frame) = 0;
    virtual HRESULT OverrideFrameSize(LONG frame, LONG size) = 0;
};

struct IAMovieSetup : IUnknown {
    virtual HRESULT Register() = 0;
    virtual HRESULT Unregister() = 0;
};

// Limits the enumeration to devices of one kind; 0 leaves it unrestricted.
constexpr DWORD CDEF_DEVMON_FILTER = 0x2;
// An empty category answers S_FALSE and a null enumerator.
struct ICreateDevEnum : IUnknown {
    virtual HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** monikers,
                                          DWORD flags) = 0;
};
