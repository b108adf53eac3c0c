// The capture filter over "lavfi" inputs standing in for live devices: its capture pin, its
// sound lines as input pins with a mixer, and its stream control.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/av/MediaStream.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowGuids.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysCapture.h"
#include "platform/dshow/SysCaptureMixer.h"
#include "platform/dshow/tests/CaptureTestSources.h"
#include "testsupport/SysTestGraph.h"
#include "testsupport/TestFilters.h"

using kttest::Ref;

namespace {

using namespace capturetest;

// What a stand-in line was told.
struct LineState {
    // The filter takes ownership of each FakeLine, so the test keeps a shared_ptr to this state
    // and reads through it what the line was told.
    bool enabled = false;
    double level = 0.5;
    int levelCalls = 0;
};

class FakeLine final : public CSysInputLine {
public:
    FakeLine(std::string name, std::shared_ptr<LineState> state)
        : mName(std::move(name)), mState(std::move(state))
    {}
    virtual ~FakeLine() = default;
    std::string Name() const override { return mName; }
    bool SetEnabled(bool enabled) override
    {
        mState->enabled = enabled;
        return true;
    }
    bool IsEnabled() const override { return mState->enabled; }
    bool SetLevel(double level) override
    {
        // The value is stored without a range check, so a level refused in the mixer test must
        // have been refused before this call. levelCalls shows whether the call came at all.
        mState->level = level;
        ++mState->levelCalls;
        return true;
    }
    double Level() const override { return mState->level; }

private:
    std::string mName;
    std::shared_ptr<LineState> mState;
};

using Graph = kttest::SysTestGraph;

// The capture filter over a stand-in input, with one reference.
IBaseFilter* MakeCapture(const std::string& url, bool video, SysInputLines lines = {})
{
    // Stays null unless the factory fills it in. The check is an EXPECT because an ASSERT cannot
    // be used in a function that returns a value, so callers test the pointer themselves.
    IBaseFilter* filter = nullptr;
    EXPECT_EQ(S_OK, SysCreateCaptureFilter("lavfi", url.c_str(), video, std::move(lines),
                                           IID_IBaseFilter, reinterpret_cast<void**>(&filter)));
    return filter;
}

// Gives the first type the pin offers, or a default-constructed CMediaType when the pin offers
// none or cannot enumerate.
CMediaType TypeOf(IPin* pin)
{
    CMediaType type;
    Ref<IEnumMediaTypes> types;
    AM_MEDIA_TYPE* first = nullptr;
    if (SUCCEEDED(pin->EnumMediaTypes(types.out())) && types->Next(1, &first, nullptr) == S_OK) {
        // The assignment has to come before DeleteMediaType, which frees the enumerated structure
        // and its format block. Callers read the format through the returned object.
        type = *first;
        DeleteMediaType(first);
    }
    return type;
}

// Runs source's "Capture" pin into a sink that takes its one type, to the end of the stream.
std::vector<kttest::TestSink::Received> RunToSink(IBaseFilter* source)
{
    Graph graph;
    graph.builder->AddFilter(source, u"Capture");
    Ref<IPin> out(kttest::PinOf(source, u"Capture"));
    // EXPECT only records the failure, so the check below it has to leave by hand. The empty
    // result then fails the caller's own count as well.
    EXPECT_NE(nullptr, out.get());
    if (!out.get())
        return {};
    const CMediaType type = TypeOf(out.get());
    // The raw pointer is kept beside the IBaseFilter reference because the received samples and
    // their lock belong to TestSink. It stays usable only while a reference to the filter is held.
    auto* sink = new kttest::TestSink({type}, {type});
    Ref<IBaseFilter> sinkFilter(kttest::Make(sink));
    graph.builder->AddFilter(sinkFilter.get(), u"Sink");
    Ref<IPin> in(kttest::PinOf(sinkFilter.get(), u"In"));
    EXPECT_EQ(S_OK, graph.builder->ConnectDirect(out.get(), in.get(), nullptr));
    EXPECT_TRUE(SUCCEEDED(graph.control->Run()));
    // Completion comes only when the source ends, so this helper needs an input with a duration.
    // Tests on an endless source build their own graph and stop it themselves.
    EXPECT_EQ(EC_COMPLETE, graph.WaitForEnd());
    graph.control->Stop();
    // The returned copy is made before the guard is destroyed, so the list is copied under the
    // lock.
    std::lock_guard<std::mutex> guard(sink->lock);
    return sink->received;
}

} // namespace

TEST(SysCaptureFilter, VideoStreamsEveryPictureOnItsCapturePin)
{
    Ref<IBaseFilter> capture(MakeCapture(PictureSource(), true));
    ASSERT_NE(nullptr, capture.get());
    Ref<IPin> out(kttest::PinOf(capture.get(), u"Capture"));
    ASSERT_NE(nullptr, out.get());
    const CMediaType type = TypeOf(out.get());
    ASSERT_EQ(MEDIATYPE_Video, *type.Type());
    ASSERT_EQ(FORMAT_VideoInfo, *type.FormatType());
    // info points into the format block of type, so type must outlive it. The FORMAT_VideoInfo
    // assertion above is what makes this cast valid.
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.Format());
    EXPECT_EQ(kWidth, info->bmiHeader.biWidth);
    EXPECT_EQ(kHeight, std::abs(info->bmiHeader.biHeight));
    EXPECT_EQ(av::kUnitsPerSecond / kRate, info->AvgTimePerFrame);

    const auto received = RunToSink(capture.get());
    // Adding 0.5 before the cast rounds to the nearest count, so a product that lands just under a
    // whole number in floating point does not lose a picture.
    ASSERT_EQ(static_cast<size_t>(kSeconds * kRate + 0.5), received.size());
    for (size_t k = 0; k < received.size(); ++k) {
        EXPECT_EQ(info->bmiHeader.biSizeImage, received[k].bytes.size());
        EXPECT_EQ(static_cast<REFERENCE_TIME>(k) * info->AvgTimePerFrame, received[k].start);
    }
    EXPECT_TRUE(received.front().discontinuity);
}

TEST(SysCaptureFilter, SoundLinesAreInputPinsWithAMixer)
{
    auto microphone = std::make_shared<LineState>();
    auto lineIn = std::make_shared<LineState>();
    SysInputLines lines;
    lines.push_back(std::make_unique<FakeLine>("Microphone", microphone));
    lines.push_back(std::make_unique<FakeLine>("Line In", lineIn));
    // After the move the test no longer owns the lines. It can follow them only through microphone
    // and lineIn.
    Ref<IBaseFilter> capture(MakeCapture(SoundSource(), false, std::move(lines)));
    ASSERT_NE(nullptr, capture.get());

    std::vector<std::string> inputs;
    Ref<IEnumPins> pins;
    ASSERT_EQ(S_OK, capture->EnumPins(pins.out()));
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        Ref<IPin> held(pin);
        PIN_INFO info{};
        pin->QueryPinInfo(&info);
        // QueryPinInfo returns the owning filter with a reference added. Without this release
        // every pin visited would keep the filter alive.
        if (info.pFilter)
            info.pFilter->Release();
        if (info.dir == PINDIR_INPUT)
            inputs.push_back(Narrow(info.achName));
    }
    EXPECT_EQ((std::vector<std::string>{"Microphone", "Line In"}), inputs);

    Ref<IPin> line(kttest::PinOf(capture.get(), u"Microphone"));
    ASSERT_NE(nullptr, line.get());
    Ref<IAMAudioInputMixer> mixer;
    ASSERT_EQ(S_OK, line->QueryInterface(IID_IAMAudioInputMixer, mixer.outVoid()));
    EXPECT_EQ(S_OK, mixer->put_Enable(TRUE));
    EXPECT_TRUE(microphone->enabled);
    EXPECT_FALSE(lineIn->enabled) << "the other line is left alone";
    EXPECT_EQ(S_OK, mixer->put_MixLevel(0.25));
    EXPECT_EQ(0.25, microphone->level);
    // AMF_AUTOMATICGAIN is a negative marker outside the normal 0 to 1 range, yet it must get
    // through to the line, while an ordinary negative level such as -0.5 is refused.
    EXPECT_EQ(S_OK, mixer->put_MixLevel(AMF_AUTOMATICGAIN));
    EXPECT_EQ(AMF_AUTOMATICGAIN, microphone->level);
    EXPECT_EQ(E_INVALIDARG, mixer->put_MixLevel(1.5));
    EXPECT_EQ(E_INVALIDARG, mixer->put_MixLevel(-0.5));
    EXPECT_EQ(2, microphone->levelCalls) << "refused levels never reach the line";

    Ref<IPin> out(kttest::PinOf(capture.get(), u"Capture"));
    ASSERT_NE(nullptr, out.get());
    const CMediaType pcm = TypeOf(out.get());
    EXPECT_EQ(MEDIASUBTYPE_PCM, *pcm.Subtype());
    EXPECT_NE(S_OK, line->QueryAccept(&pcm)) << "a line takes no connection";

    const auto* format = reinterpret_cast<const WAVEFORMATEX*>(pcm.Format());
    const auto received = RunToSink(capture.get());
    size_t total = 0;
    for (const auto& sample : received)
        total += sample.bytes.size();
    // Only the sum of bytes is compared, so the test does not depend on how the filter divides the
    // sound into samples.
    EXPECT_EQ(static_cast<size_t>(kSeconds * kSampleRate + 0.5) * format->nBlockAlign, total);
}

TEST(SysCaptureFilter, AnInputThatCannotBeOpenedMakesNoFilter)
{
    // Starting from a non-null value shows that a failed creation clears the caller's pointer
    // instead of leaving it untouched.
    void* filter = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_FAIL, SysCreateCaptureFilter("lavfi", "no_such_filter", true, {}, IID_IBaseFilter,
                                             &filter));
    EXPECT_EQ(nullptr, filter);
    EXPECT_EQ(E_POINTER, SysCreateCaptureFilter(nullptr, "x", true, {}, IID_IBaseFilter, &filter));
    // A card that is not there has no lines (and listing them neither fails nor waits).
    EXPECT_TRUE(SysAlsaInputLines("LumetraNoSuchCard").empty());
}

TEST(SysCaptureFilter, AStopEndsAnEndlessCapture)
{
    Ref<IBaseFilter> capture(MakeCapture(PictureSource(true), true));
    ASSERT_NE(nullptr, capture.get());
    Graph graph;
    graph.builder->AddFilter(capture.get(), u"Capture");
    Ref<IPin> out(kttest::PinOf(capture.get(), u"Capture"));
    const CMediaType type = TypeOf(out.get());
    auto* sink = new kttest::TestSink({type}, {type});
    Ref<IBaseFilter> sinkFilter(kttest::Make(sink));
    graph.builder->AddFilter(sinkFilter.get(), u"Sink");
    Ref<IPin> in(kttest::PinOf(sinkFilter.get(), u"In"));
    ASSERT_EQ(S_OK, graph.builder->ConnectDirect(out.get(), in.get(), nullptr));
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    size_t seen = 0;
    // Waits for three pictures but gives up after 30 seconds, so a filter that delivers nothing
    // fails the check below instead of hanging. The lock is taken after the sleep and dropped at
    // the end of each turn, leaving the sink free to receive meanwhile.
    while (seen < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard<std::mutex> guard(sink->lock);
        seen = sink->received.size();
    }
    EXPECT_GE(seen, 3u);
    EXPECT_EQ(S_OK, graph.control->Stop());
    std::lock_guard<std::mutex> guard(sink->lock);
    EXPECT_EQ(0, sink->endOfStreams) << "a stopped capture has not ended";
}

TEST(SysCaptureFilter, EachRunsPicturesAreTimedFromTheStartOfThatRun)
{
    // A capture graph stopped and run again (the next recording) starts its times at zero
    // again, so a file written from the second run does not open with the first run's length.
    Ref<IBaseFilter> capture(MakeCapture(PictureSource(true), true));
    ASSERT_NE(nullptr, capture.get());
    Graph graph;
    graph.builder->AddFilter(capture.get(), u"Capture");
    Ref<IPin> out(kttest::PinOf(capture.get(), u"Capture"));
    const CMediaType type = TypeOf(out.get());
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.Format());
    ASSERT_NE(nullptr, info);
    auto* sink = new kttest::TestSink({type}, {type});
    Ref<IBaseFilter> sinkFilter(kttest::Make(sink));
    graph.builder->AddFilter(sinkFilter.get(), u"Sink");
    Ref<IPin> in(kttest::PinOf(sinkFilter.get(), u"In"));
    ASSERT_EQ(S_OK, graph.builder->ConnectDirect(out.get(), in.get(), nullptr));
    // Returns the number of pictures received once it reaches count or the deadline passes, so the
    // caller must compare the result. The inner block drops the lock before sleeping, so that the
    // sink can go on receiving.
    const auto waitFor = [sink](size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(sink->lock);
                if (sink->received.size() >= count || std::chrono::steady_clock::now() >= deadline)
                    return sink->received.size();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    // The sink keeps the pictures of both runs in one list, and this is the index where the
    // current run begins. If the first run left 7 pictures, the second waits for 10 and expects
    // received[7] to start at zero.
    size_t firstRun = 0;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
        ASSERT_GE(waitFor(firstRun + 3), firstRun + 3);
        EXPECT_EQ(S_OK, graph.control->Stop());
        std::lock_guard<std::mutex> guard(sink->lock);
        ASSERT_GT(sink->received.size(), firstRun);
        const kttest::TestSink::Received& first = sink->received[firstRun];
        EXPECT_EQ(0, first.start) << "the run's first picture starts the run";
        EXPECT_TRUE(first.discontinuity);
        for (size_t k = firstRun; k < sink->received.size(); ++k)
            EXPECT_EQ(static_cast<REFERENCE_TIME>(k - firstRun) * info->AvgTimePerFrame,
                      sink->received[k].start);
        // Taken after Stop, so pictures that arrived between the wait and the stop are counted
        // with the run they belong to.
        firstRun = sink->received.size();
    }
}
