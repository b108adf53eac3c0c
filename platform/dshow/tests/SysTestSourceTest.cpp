// The audio and video test sources: the type lists the codec probes read, and a short run.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <thread>
#include <tuple>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/FilterGraph.h"
#include "platform/dshow/SysFilters.h"
#include "testsupport/TestFilters.h"

using kttest::Ref;

namespace {

// The types a filter's only output pin offers before it is connected.
std::vector<CMediaType> OfferedTypes(REFCLSID clsid, Ref<IBaseFilter>* filter, Ref<IPin>* pin)
{
    // Filter and pin go back through the caller's references, because the tests connect the same
    // pin later on. When creation fails, the empty list makes their first check stop them.
    EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                     filter->outVoid()));
    std::vector<CMediaType> offered;
    if (!filter->get())
        return offered;
    Ref<IEnumPins> pins;
    EXPECT_EQ(S_OK, (*filter)->EnumPins(pins.out()));
    IPin* first = nullptr;
    EXPECT_EQ(S_OK, pins->Next(1, &first, nullptr));
    // Stored without another AddRef: the reference that Next handed out passes to the caller's
    // Ref.
    pin->p = first;
    IPin* second = nullptr;
    // Next answers S_FALSE when it returns fewer pins than asked for, which is how the end of the
    // list shows. A pin that does turn up is released below.
    EXPECT_EQ(S_FALSE, pins->Next(1, &second, nullptr)) << "one pin only";
    if (second)
        second->Release();
    if (!first)
        return offered;
    // Starts as the wrong direction, so a call that writes nothing fails the check.
    PIN_DIRECTION direction = PINDIR_INPUT;
    first->QueryDirection(&direction);
    EXPECT_EQ(PINDIR_OUTPUT, direction);
    Ref<IEnumMediaTypes> types;
    EXPECT_EQ(S_OK, first->EnumMediaTypes(types.out()));
    AM_MEDIA_TYPE* type = nullptr;
    while (types.get() && types->Next(1, &type, nullptr) == S_OK) {
        // The list keeps a copy of its own, and the enumerated type is freed at once.
        offered.emplace_back(*type);
        DeleteMediaType(type);
    }
    return offered;
}

// Connects the source's pin to a recording sink with the type and runs the graph unpaced to
// its end. The graph and sink stay alive in the caller's references.
LONG RunToEnd(IBaseFilter* source, IPin* out, const CMediaType& type, kttest::TestSink* sink,
              Ref<IGraphBuilder>* graph, Ref<IBaseFilter>* sinkFilter)
{
    EXPECT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IGraphBuilder, graph->outVoid()));
    Ref<IMediaFilter> clock;
    (*graph)->QueryInterface(IID_IMediaFilter, clock.outVoid());
    // Unpaced, so a second of media does not take a second to run.
    clock->SetSyncSource(nullptr);
    // The reference from Make goes to the caller, which keeps the raw sink pointer valid after
    // this function returns.
    sinkFilter->p = kttest::Make(sink);
    (*graph)->AddFilter(source, u"Test");
    (*graph)->AddFilter(sinkFilter->get(), u"Sink");
    Ref<IPin> in(kttest::PinOf(sinkFilter->get(), u"In"));
    // The type is given explicitly, so the source has to stream the format the test picked and not
    // simply the first in its list.
    EXPECT_EQ(S_OK, (*graph)->ConnectDirect(out, in.get(), &type));
    Ref<IMediaControl> control;
    Ref<IMediaEventEx> events;
    (*graph)->QueryInterface(IID_IMediaControl, control.outVoid());
    (*graph)->QueryInterface(IID_IMediaEventEx, events.outVoid());
    EXPECT_TRUE(SUCCEEDED(control->Run()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    LONG ended = 0;
    // On a time-out the result stays 0, and the callers' comparison with EC_COMPLETE fails.
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        while (!ended && events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
            events->FreeEventParams(code, p1, p2);
            if (code == EC_COMPLETE || code == EC_ERRORABORT)
                ended = code;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Stopping comes before the return, so that the callers read recordings that no longer grow.
    control->Stop();
    return ended;
}

} // namespace

TEST(SysTestSources, VideoSizesRevealEachBlockSizeByTheFirstTheyAllow)
{
    Ref<IBaseFilter> filter;
    Ref<IPin> pin;
    const std::vector<CMediaType> offered = OfferedTypes(CLSID_VideoTestSource, &filter, &pin);
    ASSERT_FALSE(offered.empty());
    bool dvPal = false, dvNtsc = false;
    for (const CMediaType& type : offered) {
        ASSERT_EQ(MEDIATYPE_Video, *type.Type());
        ASSERT_EQ(FORMAT_VideoInfo, *type.FormatType());
        ASSERT_GE(type.FormatLength(), sizeof(VIDEOINFOHEADER));
        const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.Format());
        EXPECT_EQ(MEDIASUBTYPE_RGB24, *type.Subtype());
        EXPECT_EQ(24, info->bmiHeader.biBitCount);
        // Rows of a bitmap are padded to a multiple of 4 bytes: a width of 30 needs 90 bytes, and
        // (90 + 3) / 4 * 4 gives 92.
        const LONG stride = (info->bmiHeader.biWidth * 3 + 3) / 4 * 4;
        EXPECT_EQ(static_cast<DWORD>(stride * info->bmiHeader.biHeight),
                  info->bmiHeader.biSizeImage);
        EXPECT_GT(info->AvgTimePerFrame, 0);
        // A frame time of 400000 units of 100 ns is 25 frames a second.
        dvPal |= info->bmiHeader.biWidth == 720 && info->bmiHeader.biHeight == 576 &&
                 info->AvgTimePerFrame == 400000;
        // NTSC's 30000/1001 frames a second make 333666.67 units a frame, so the tolerance of 1
        // admits both ways of rounding.
        dvNtsc |= info->bmiHeader.biWidth == 720 && info->bmiHeader.biHeight == 480 &&
                  std::abs(info->AvgTimePerFrame - 333667) <= 1;
    }
    EXPECT_TRUE(dvPal) << "a DV encoder finds a PAL picture";
    EXPECT_TRUE(dvNtsc);
    // A compressor that needs both sides to be multiples of its block takes the first such size;
    // that size's width modulo 64 must be the block.
    for (LONG block : {1, 2, 4, 8, 16, 32}) {
        SCOPED_TRACE(block);
        const VIDEOINFOHEADER* first = nullptr;
        for (const CMediaType& type : offered) {
            const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.Format());
            if (info->bmiHeader.biWidth % block == 0 && info->bmiHeader.biHeight % block == 0) {
                first = info;
                break;
            }
        }
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(block, first->bmiHeader.biWidth % 64);
    }
}

TEST(SysTestSources, AudioOffersDistinctPcmFormatsCdQualityFirst)
{
    Ref<IBaseFilter> filter;
    Ref<IPin> pin;
    const std::vector<CMediaType> offered = OfferedTypes(CLSID_AudioTestSource, &filter, &pin);
    ASSERT_GT(offered.size(), 4u);
    std::set<std::tuple<DWORD, WORD, WORD>> seen;
    for (const CMediaType& type : offered) {
        ASSERT_EQ(MEDIATYPE_Audio, *type.Type());
        ASSERT_EQ(FORMAT_WaveFormatEx, *type.FormatType());
        ASSERT_GE(type.FormatLength(), sizeof(WAVEFORMATEX));
        const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type.Format());
        EXPECT_EQ(WAVE_FORMAT_PCM, wave->wFormatTag);
        EXPECT_TRUE(wave->wBitsPerSample == 8 || wave->wBitsPerSample == 16);
        EXPECT_TRUE(wave->nChannels == 1 || wave->nChannels == 2);
        EXPECT_EQ(wave->nChannels * wave->wBitsPerSample / 8, wave->nBlockAlign);
        // The formats must agree with themselves: 44100 Hz with blocks of 4 bytes makes 176400
        // bytes a second.
        EXPECT_EQ(wave->nSamplesPerSec * wave->nBlockAlign, wave->nAvgBytesPerSec);
        // insert reports false for a combination that is already in the set, which exposes a
        // duplicate offer.
        EXPECT_TRUE(
            seen.insert({wave->nSamplesPerSec, wave->nChannels, wave->wBitsPerSample}).second)
            << "offered twice: " << wave->nSamplesPerSec << "/" << wave->nChannels << "/"
            << wave->wBitsPerSample;
    }
    const auto* first = reinterpret_cast<const WAVEFORMATEX*>(offered.front().Format());
    EXPECT_EQ(44100u, first->nSamplesPerSec);
    EXPECT_EQ(2, first->nChannels);
    EXPECT_EQ(16, first->wBitsPerSample);
    // These rates must be offered in mono with 16 bits; the set's key is rate, channels, bits in
    // that order.
    for (DWORD rate : {8000u, 11025u, 22050u, 48000u})
        EXPECT_TRUE(seen.count({rate, WORD(1), WORD(16)})) << rate;
}

TEST(SysTestSources, VideoStreamsOneSecondOfColourBars)
{
    Ref<IBaseFilter> filter;
    Ref<IPin> pin;
    const std::vector<CMediaType> offered = OfferedTypes(CLSID_VideoTestSource, &filter, &pin);
    ASSERT_FALSE(offered.empty());
    const CMediaType& type = offered.front();
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.Format());
    const LONG width = info->bmiHeader.biWidth, height = info->bmiHeader.biHeight;
    auto* sink = new kttest::TestSink({}, {type});
    Ref<IGraphBuilder> graph;
    Ref<IBaseFilter> sinkFilter;
    ASSERT_EQ(EC_COMPLETE, RunToEnd(filter.get(), pin.get(), type, sink, &graph, &sinkFilter));
    std::lock_guard<std::mutex> guard(sink->lock);
    // The picture count follows from the frame time: 400000 units a frame would make 10000000 /
    // 400000 = 25 pictures.
    ASSERT_EQ(static_cast<size_t>(10000000 / info->AvgTimePerFrame), sink->received.size());
    EXPECT_EQ(1, sink->endOfStreams);
    // 75 % bars: white, yellow, cyan, green, magenta, red, blue, as B, G, R bytes.
    const BYTE bars[7][3] = {{191, 191, 191}, {0, 191, 191}, {191, 191, 0}, {0, 191, 0},
                             {191, 0, 191},   {0, 0, 191},   {191, 0, 0}};
    // The padding counts here. The first size offered must have a width one above a multiple of
    // 64, so its pixel bytes are never a multiple of 4.
    const LONG stride = (width * 3 + 3) / 4 * 4;
    REFERENCE_TIME expectedStart = 0;
    for (const auto& picture : sink->received) {
        // Each picture must begin exactly where the one before it stopped, the first at zero.
        EXPECT_EQ(expectedStart, picture.start);
        expectedStart = picture.stop;
        ASSERT_EQ(static_cast<size_t>(stride * height), picture.bytes.size());
        // The bars run the full height, so the first, middle and last rows show the same colours,
        // whichever way up the picture is stored.
        for (LONG row : {LONG(0), height / 2, height - 1})
            for (int bar = 0; bar < 7; ++bar) {
                // Divides the width into 14 half bars and takes the odd ones. At a width of 140
                // the points are 10, 30 and so on up to 130, well away from the edges where
                // rounding could matter.
                const LONG x = (2 * bar + 1) * width / 14; // the middle of the bar
                const BYTE* pixel = &picture.bytes[static_cast<size_t>(row * stride + x * 3)];
                EXPECT_EQ(bars[bar][0], pixel[0]) << "bar " << bar << " row " << row;
                EXPECT_EQ(bars[bar][1], pixel[1]);
                EXPECT_EQ(bars[bar][2], pixel[2]);
            }
    }
    EXPECT_EQ(10000000, expectedStart);
}

TEST(SysTestSources, AudioStreamsOneSecondOfTone)
{
    Ref<IBaseFilter> filter;
    Ref<IPin> pin;
    const std::vector<CMediaType> offered = OfferedTypes(CLSID_AudioTestSource, &filter, &pin);
    const CMediaType* chosen = nullptr;
    // The chosen pointer refers into offered, so the list must outlive the run.
    for (const CMediaType& type : offered) {
        const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type.Format());
        if (wave->nSamplesPerSec == 22050 && wave->nChannels == 2 && wave->wBitsPerSample == 16)
            chosen = &type;
    }
    ASSERT_NE(nullptr, chosen);
    auto* sink = new kttest::TestSink({}, {*chosen});
    Ref<IGraphBuilder> graph;
    Ref<IBaseFilter> sinkFilter;
    ASSERT_EQ(EC_COMPLETE, RunToEnd(filter.get(), pin.get(), *chosen, sink, &graph, &sinkFilter));
    std::lock_guard<std::mutex> guard(sink->lock);
    std::vector<int16_t> left;
    REFERENCE_TIME expectedStart = 0;
    for (const auto& sample : sink->received) {
        EXPECT_EQ(expectedStart, sample.start) << "no gaps";
        expectedStart = sample.stop;
        // One frame is 4 bytes, two channels of 2 bytes, and no sample may cut a frame in half.
        ASSERT_EQ(0u, sample.bytes.size() % 4);
        for (size_t k = 0; k + 3 < sample.bytes.size(); k += 4) {
            // The low byte comes first: the bytes 0x00 and 0xC0 make 0xC000, which the cast turns
            // into -16384.
            const auto l = static_cast<int16_t>(sample.bytes[k] | (sample.bytes[k + 1] << 8));
            const auto r = static_cast<int16_t>(sample.bytes[k + 2] | (sample.bytes[k + 3] << 8));
            EXPECT_EQ(l, r) << "both channels carry the tone";
            left.push_back(l);
        }
    }
    EXPECT_EQ(10000000, expectedStart);
    // One second at 22050 frames a second, with one value taken from each frame.
    ASSERT_EQ(22050u, left.size());
    // A 440 Hz sine at half scale: 880 sign changes a second, peaks near 16384.
    int crossings = 0, peak = 0;
    for (size_t k = 1; k < left.size(); ++k) {
        // Zero counts as positive, so a sine that passes through it is counted once: -5, 0, 5
        // gives one change, not two.
        crossings += (left[k - 1] < 0) != (left[k] < 0);
        peak = std::max(peak, std::abs(static_cast<int>(left[k])));
    }
    // A sine changes sign twice in each cycle, so 440 cycles give 880; the tolerance covers the
    // changes at the two ends of the second.
    EXPECT_NEAR(880, crossings, 2);
    // Half of the 16-bit full scale of 32768. The samples need not land exactly on a crest, so the
    // peak has some room.
    EXPECT_NEAR(16384, peak, 200);
}
