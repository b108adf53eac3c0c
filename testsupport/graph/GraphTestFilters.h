#pragma once
// Small filters of the graph tests' own, registered in the process class table under test
// CLSIDs: a pushing source whose output pin seeks (frames of a tiny RGB32 picture at 25 frames
// a second, optionally raising an error at one frame), an in-place pass-through, a counting
// sink and a splitter whose outputs offer set types; and wrappers of them. The source reads
// its settings from SGraphTestSettings when it is made. Test thread only, but for the
// counters, which the streaming threads update.
#include <atomic>
#include <vector>

#include "graph/wrappers/CInlineFilter.h"
#include "graph/wrappers/CInputFilter.h"
#include "graph/wrappers/COutputFilter.h"
#include "platform/dshow/CMediaType.h"

namespace graphtest {

DEFINE_GUID(kClsidTestSource, 0x7E3B2C10, 0x41A5, 0x4C8E, 0xA1, 0x52, 0x10, 0x20, 0x30, 0x40, 0x50,
            0x01);
DEFINE_GUID(kClsidTestInPlace, 0x7E3B2C10, 0x41A5, 0x4C8E, 0xA1, 0x52, 0x10, 0x20, 0x30, 0x40, 0x50,
            0x02);
DEFINE_GUID(kClsidTestSink, 0x7E3B2C10, 0x41A5, 0x4C8E, 0xA1, 0x52, 0x10, 0x20, 0x30, 0x40, 0x50,
            0x03);
DEFINE_GUID(kClsidTestSplitter, 0x7E3B2C10, 0x41A5, 0x4C8E, 0xA1, 0x52, 0x10, 0x20, 0x30, 0x40,
            0x50, 0x04);
DEFINE_GUID(kClsidNotRegistered, 0x7E3B2C10, 0x41A5, 0x4C8E, 0xA1, 0x52, 0x10, 0x20, 0x30, 0x40,
            0x50, 0xFF);

constexpr unsigned short kWidth = 8;
constexpr unsigned short kHeight = 4;
constexpr REFERENCE_TIME kFrameTime = 400000; // 40 ms

struct SGraphTestSettings {
    LONG frameCount = 25;
    LONG failAt = -1; // frame at which FillBuffer fails; -1: never
    HRESULT failHr = S_OK;
};
// The settings the next source is made with (set them before Create).
SGraphTestSettings& Settings();

// Counters of the sink made last (reset when a sink is made).
struct SSinkCounters {
    std::atomic<int> samples{0};
    std::atomic<int> endOfStreams{0};
    std::atomic<REFERENCE_TIME> firstStart{-1};
};
SSinkCounters& SinkCounters();

// The types the next test splitter's "Video Out" and "Audio Out" pins offer (pins in order:
// "Input", "Video Out", "Audio Out"; the splitter streams nothing).
std::vector<CMediaType>& SplitterVideoTypes();
std::vector<CMediaType>& SplitterAudioTypes();
// A PCM type.
CMediaType AudioType(ULONG rate, WORD channels, WORD bits);

// The RGB32 type the source offers.
CMediaType SourceType();

// Registers the three classes once; safe to call from every test.
void RegisterTestFilters();

} // namespace graphtest

namespace graphtest {

// Wrappers of the test filters, as the engine's own wrappers are made.

class CTestSourceFilter : public CInputFilter {
public:
    CTestSourceFilter(CDirectShowGraph* graph, const char* name) : CInputFilter(graph, name)
    {
        mClsid = kClsidTestSource;
    }
};

class CTestInPlaceFilter : public CInlineFilter {
public:
    CTestInPlaceFilter(CDirectShowGraph* graph, const char* name) : CInlineFilter(graph, name)
    {
        mClsid = kClsidTestInPlace;
        MakePins("Input", GUID_NULL, "Output", MEDIATYPE_Video);
    }
};

class CTestSinkFilter : public COutputFilter {
public:
    CTestSinkFilter(CDirectShowGraph* graph, const char* name) : COutputFilter(graph, name)
    {
        mClsid = kClsidTestSink;
    }
};

// Source, in-place filter and sink of one graph, created and connected in order.
struct SChain {
    explicit SChain(CDirectShowGraph* graph)
        : source(graph, "Source"), inPlace(graph, "In Place"), sink(graph, "Sink")
    {}
    bool Build()
    {
        return source.Create() && inPlace.Create() && sink.Create() &&
               source.GetOutputPin()->Connect(inPlace.GetInputPin(), nullptr) &&
               inPlace.GetOutputPin()->Connect(sink.GetInputPin(), nullptr);
    }
    void Release()
    {
        source.Release();
        inPlace.Release();
        sink.Release();
    }
    CTestSourceFilter source;
    CTestInPlaceFilter inPlace;
    CTestSinkFilter sink;
};

} // namespace graphtest
