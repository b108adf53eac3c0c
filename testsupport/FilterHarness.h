#pragma once
// FilterHarness: runs one filter alone, outside any graph manager. A feeding pin of the harness's
// own connects to one of the filter's input pins and delivers the samples a test gives it (bytes,
// start and stop times, sync, discontinuity and preroll flags, a changed media type); a recording
// pin of the harness's own connects to each output pin and keeps what arrives (samples with their
// bytes, times and flags, each type the stream took, end of stream, new segments, flushes). The
// filter joins a stand-in graph that keeps every event the filter raises through
// IMediaEventSink. A source filter (no input) is driven by connecting its outputs alone.
// Filters run with no reference clock unless the test gives one.
//
// One test thread drives a harness; the recording pins and the event record are written from the
// filter's streaming threads under their own locks, and every query answers a copy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dshow/CMediaType.h"
#include "platform/dshow/DShowInterfaces.h"

namespace kttest {

// Deliver's flags.
constexpr DWORD kSampleSync = 0x1;
constexpr DWORD kSampleDiscontinuity = 0x2;
constexpr DWORD kSamplePreroll = 0x4;
// A start or stop time that Deliver leaves unset on the sample.
constexpr REFERENCE_TIME kNoTime = INT64_MIN;

// One sample as a recording pin received it.
struct HarnessSample {
    std::vector<BYTE> bytes;        // the sample's actual data
    REFERENCE_TIME start = kNoTime; // kNoTime when the sample carried no time
    REFERENCE_TIME stop = kNoTime;  // kNoTime when the sample carried no stop time
    bool sync = false;
    bool discontinuity = false;
    bool preroll = false;
    bool typeChanged = false; // a media type came attached; it is the last entry of types then
};

struct HarnessSegment {
    REFERENCE_TIME start;
    REFERENCE_TIME stop;
    double rate;
};

// What one output pin of the filter delivered, in order of arrival.
struct HarnessOutput {
    std::u16string pinName;
    // The connection's type first, then each type a reconnection agreed or a sample brought.
    std::vector<CMediaType> types;
    std::vector<HarnessSample> samples;
    std::vector<HarnessSegment> segments;
    int endOfStream = 0; // how many end-of-stream notices arrived
    int beginFlushes = 0;
    int endFlushes = 0;
};

// An event the filter raised to its graph.
struct HarnessEvent {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
};

class FilterHarness {
public:
    // filter is referenced by the harness until it goes; the caller keeps its own reference.
    explicit FilterHarness(IBaseFilter* filter);
    // Stops everything, disconnects every pin and leaves the stand-in graph.
    virtual ~FilterHarness();
    FilterHarness(const FilterHarness&) = delete;
    FilterHarness& operator=(const FilterHarness&) = delete;

    // The filter's input and output pins, in pin order; borrowed, valid while the filter lives.
    std::vector<IPin*> InputPins() const;
    std::vector<IPin*> OutputPins() const;

    // Connects the feeding pin to the filter's input pin of that index (among its inputs) with a
    // complete type. The feeding pin's buffers hold at least bufferBytes (0: the type's sample
    // size, or 1 MiB when it has none); a larger sample fails in Deliver.
    HRESULT ConnectInput(const CMediaType& type, int inputIndex = 0, LONG bufferBytes = 0);
    // Connects a recording pin to every output pin not yet connected (outputs that appeared with
    // the input connection included). With accepted types the recording pin offers them in order
    // and takes only a type that matches one (partially); without, it takes any type the output
    // offers. S_OK when every output connected, else the first failure (the rest are still tried).
    HRESULT ConnectOutputs(const std::vector<CMediaType>& accepted = {});
    // The same for one output pin (index among the outputs).
    HRESULT ConnectOutput(int outputIndex, const std::vector<CMediaType>& accepted = {});

    // Referenced and set on every filter at the next Pause or Run; null: none (the default).
    void SetClock(IReferenceClock* clock);

    // State changes of the recording pins, the filter and the feeding pin, downstream first, as
    // the graph manager orders them. Run pauses first when stopped; the stream time starts at 0.
    HRESULT Pause();
    HRESULT Run();
    HRESULT Stop();

    // Delivers one sample through the feeding pin; the filter's Receive result (or the failure
    // to get a buffer). flags: kSample* values. changedType, when given, is attached to the sample.
    HRESULT Deliver(const std::vector<BYTE>& bytes, REFERENCE_TIME start, REFERENCE_TIME stop,
                    DWORD flags = kSampleSync, const CMediaType* changedType = nullptr);
    HRESULT EndOfStream();
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate = 1.0);
    HRESULT BeginFlush();
    HRESULT EndFlush();

    // A copy of what the filter's output pin of that index (among its outputs, as ConnectOutput
    // counts them) delivered so far; an empty record for an output with no recording pin.
    HarnessOutput Output(int outputIndex) const;
    int OutputCount() const;
    std::vector<HarnessEvent> Events() const;
    // Forgets what the recording pins and the event record hold.
    void ClearRecords();

    // Wait for a streaming thread (a source's, a filter's own); true when it came within the
    // seconds.
    bool WaitForEndOfStream(int seconds = 30) const; // every connected output (none: true)
    bool WaitForSamples(int outputIndex, size_t count, int seconds = 30) const;
    bool WaitForEvent(LONG code, int seconds = 30) const;

    struct State;

private:
    std::unique_ptr<State> mState;
};

// Tiny common types for tests that need one of a family: video of the subtype with a
// VIDEOINFOHEADER (bit count taken from the subtype), and PCM with a WAVEFORMATEX.
CMediaType HarnessVideoType(const GUID& subtype, LONG width = 16, LONG height = 8,
                            REFERENCE_TIME frameTime = 400000);
CMediaType HarnessAudioType(DWORD rate = 44100, WORD channels = 2, WORD bits = 16);

} // namespace kttest
