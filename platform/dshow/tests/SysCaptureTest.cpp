// Capture devices: the device categories, the reader over libavdevice and the capture filter.
// No machine running these tests needs a camera or a sound card: libavdevice's "lavfi" input
// stands in for a live device, and the categories are compared with what libavdevice lists.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/av/CaptureDevices.h"
#include "platform/av/CaptureReader.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/OleAuto.h"
#include "platform/dshow/DShowGuids.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysCapture.h"
#include "platform/dshow/SysCaptureDevices.h"
#include "platform/dshow/SysCaptureMixer.h"
#include "platform/dshow/SysFilters.h"
#include "testsupport/TestFilters.h"
#include "testsupport/SysTestGraph.h"

using kttest::Ref;

namespace {

// The tests derive their expected counts from these values: 0.2 seconds at 25 pictures a second is
// 5 pictures, and at 8000 samples a second it is 1600 sample frames. Changing one of them moves
// both the generated input and the expectations.
constexpr int kRate = 25;
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kSampleRate = 8000;
constexpr double kSeconds = 0.2;

// Builds a libavfilter description for the "lavfi" input. Leaving out the duration makes the test
// picture run without end, which the stop and interrupt tests need; anything that waits for the
// end of the stream needs the limited form.
std::string PictureSource(bool endless = false)
{
    std::string url = "testsrc=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                      ":rate=" + std::to_string(kRate);
    // std::to_string writes a double with six decimals, so the limited form reads
    // "testsrc=size=64x48:rate=25:duration=0.200000".
    return endless ? url : url + ":duration=" + std::to_string(kSeconds);
}

// Always limited in length: "sine=frequency=440:sample_rate=8000:duration=0.200000". The byte
// totals checked later rely on that end.
std::string SoundSource()
{
    return "sine=frequency=440:sample_rate=" + std::to_string(kSampleRate) +
           ":duration=" + std::to_string(kSeconds);
}

// Each UTF-16 unit becomes one char with no encoding step, which keeps ASCII text such as "Line
// In" intact.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// What a stand-in line was told.
struct LineState {
    // Shared between a FakeLine and the test that made it, since the line itself is given away to
    // the filter. The starting values let a test tell an untouched line from one that was set.
    bool enabled = false;
    double level = 0.5;
    int levelCalls = 0;
};

// Records what the mixer asks for and accepts everything, so an error seen through the mixer
// interface cannot have come from the line.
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
        mState->level = level;
        // Counts every call, even one that repeats the same level, so the test can tell a refused
        // level from one passed on.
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
    // A failed creation leaves this null and records a test failure without stopping the test.
    // Callers assert on the result before using it.
    IBaseFilter* filter = nullptr;
    EXPECT_EQ(S_OK, SysCreateCaptureFilter("lavfi", url.c_str(), video, std::move(lines),
                                           IID_IBaseFilter, reinterpret_cast<void**>(&filter)));
    return filter;
}

// The sink in these tests is built with the type found here, so the connection is made with the
// capture pin's first offer. A pin with no offer yields a default-constructed type rather than an
// error.
CMediaType TypeOf(IPin* pin)
{
    CMediaType type;
    Ref<IEnumMediaTypes> types;
    AM_MEDIA_TYPE* first = nullptr;
    if (SUCCEEDED(pin->EnumMediaTypes(types.out())) && types->Next(1, &first, nullptr) == S_OK) {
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
    EXPECT_NE(nullptr, out.get());
    if (!out.get())
        return {};
    const CMediaType type = TypeOf(out.get());
    auto* sink = new kttest::TestSink({type}, {type});
    Ref<IBaseFilter> sinkFilter(kttest::Make(sink));
    graph.builder->AddFilter(sinkFilter.get(), u"Sink");
    Ref<IPin> in(kttest::PinOf(sinkFilter.get(), u"In"));
    EXPECT_EQ(S_OK, graph.builder->ConnectDirect(out.get(), in.get(), nullptr));
    EXPECT_TRUE(SUCCEEDED(graph.control->Run()));
    // Blocks until the graph reports its end, which an endless PictureSource(true) would not bring
    // about.
    EXPECT_EQ(EC_COMPLETE, graph.WaitForEnd());
    graph.control->Stop();
    // Samples are read under the sink's lock, and the copy to return is finished before the guard
    // and the graph are destroyed.
    std::lock_guard<std::mutex> guard(sink->lock);
    return sink->received;
}

} // namespace

// Only "plughw" names with a non-empty card are listed. The same card also appears under names
// such as "hw", "sysdefault" and "dsnoop", and accepting those would list one sound input several
// times.
TEST(CaptureDevices, OnlyTheHardwareFormOfEachSoundInputIsListed)
{
    struct Case {
        const char* pcm;
        bool listed;
        const char* card;
    };
    const Case cases[] = {
        {"plughw:CARD=PCH,DEV=0", true, "PCH"},
        {"plughw:CARD=USB", true, "USB"},
        {"hw:CARD=PCH,DEV=0", false, ""},
        {"sysdefault:CARD=PCH", false, ""},
        {"null", false, ""},
        {"default", false, ""},
        {"plughw:CARD=,DEV=0", false, ""},
        {"dsnoop:CARD=PCH,DEV=0", false, ""},
    };
    for (const Case& c : cases) {
        // A fresh string for each case shows that a refused name leaves the card empty, including
        // "plughw:CARD=,DEV=0", where the prefix is right but the card is missing.
        std::string card;
        EXPECT_EQ(c.listed, av::IsAlsaHardwareCapture(c.pcm, &card)) << c.pcm;
        EXPECT_EQ(c.card, card) << c.pcm;
    }
    // Only the first line of a description becomes the name, so "Default Audio" after the line
    // break is dropped. With no description at all, the device's own identifier is used.
    EXPECT_EQ("HDA Intel PCH, ALC Analog",
              av::CaptureDeviceName("HDA Intel PCH, ALC Analog\nDefault Audio", "x"));
    EXPECT_EQ("/dev/video0", av::CaptureDeviceName("", "/dev/video0"));
}

TEST(SysCaptureDevices, CategoriesHoldWhatTheMachineHasAndNothingElse)
{
    SysFiltersInitialize();
    Ref<ICreateDevEnum> devices;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_ICreateDevEnum, devices.outVoid()));
    const struct {
        av::MediaKind kind;
        const GUID* category;
    } kinds[] = {{av::MediaKind::Video, &CLSID_VideoInputDeviceCategory},
                 {av::MediaKind::Audio, &CLSID_AudioInputDeviceCategory}};
    for (const auto& kind : kinds) {
        // Both sides are asked during the test, so nothing is assumed about the machine. The
        // device list gives the expected names and their order, and the enumerator must reproduce
        // them one by one.
        const std::vector<av::CaptureDevice> expected = av::ListCaptureDevices(kind.kind);
        Ref<IEnumMoniker> monikers;
        const HRESULT hr = devices->CreateClassEnumerator(*kind.category, monikers.out(), 0);
        if (expected.empty()) {
            EXPECT_EQ(S_FALSE, hr) << "an empty category is no error";
            // S_FALSE counts as success in COM, so a caller that checks only SUCCEEDED would go on
            // with this null enumerator.
            EXPECT_EQ(nullptr, monikers.get());
            continue;
        }
        ASSERT_EQ(S_OK, hr);
        size_t count = 0;
        IMoniker* moniker = nullptr;
        while (monikers->Next(1, &moniker, nullptr) == S_OK) {
            Ref<IMoniker> held(moniker);
            Ref<IPropertyBag> bag;
            ASSERT_EQ(S_OK,
                      moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.outVoid()));
            VARIANT name;
            VariantInit(&name);
            ASSERT_EQ(S_OK, bag->Read(u"FriendlyName", &name, nullptr));
            ASSERT_LT(count, expected.size());
            EXPECT_EQ(expected[count].name, Narrow(name.bstrVal));
            LPOLESTR display = nullptr;
            ASSERT_EQ(S_OK, moniker->GetDisplayName(nullptr, nullptr, &display));
            // The display name must be the one SysCaptureDisplayName builds from the category and
            // friendly name, so both routes to a device give the same string.
            EXPECT_EQ(SysCaptureDisplayName(*kind.category, name.bstrVal), std::u16string(display));
            // The string from GetDisplayName belongs to the caller and comes from the COM task
            // allocator, so it has to go back through CoTaskMemFree. The name in the VARIANT is
            // released separately by VariantClear.
            CoTaskMemFree(display);
            VariantClear(&name);
            ++count;
        }
        EXPECT_EQ(expected.size(), count);
    }
}

TEST(CaptureReader, PicturesComeInOneLayoutWithTheirFrameTimes)
{
    std::string error;
    auto reader =
        av::CaptureReader::Open("lavfi", PictureSource(), av::MediaKind::Video, {}, &error);
    ASSERT_NE(nullptr, reader) << error;
    EXPECT_EQ(kWidth, reader->Width());
    EXPECT_EQ(kHeight, reader->Height());
    EXPECT_EQ(av::kUnitsPerSecond / kRate, reader->FrameTime());
    av::PictureLayout layout;
    // The size is worked out separately from the layout the reader reports, so the buffer size it
    // asks for is checked against the layout and not just against itself.
    ASSERT_TRUE(av::ComputePictureLayout(reader->Layout(), kWidth, kHeight, &layout));
    EXPECT_EQ(layout.size, reader->PictureSize());

    std::vector<uint8_t> picture(reader->PictureSize());
    int64_t start = 0, stop = 0;
    int frames = 0;
    av::CaptureReader::Read read;
    // The result is kept in read so that the check after the loop can tell a proper End from an
    // Error or an interruption, which would also leave the loop.
    while ((read = reader->ReadPicture(picture.data(), picture.size(), &start, &stop)) ==
           av::CaptureReader::Read::Data) {
        // Times are exact multiples of the frame time: picture 0 starts at 0, picture 1 at one
        // frame time, and each stops where the next one starts.
        EXPECT_EQ(frames * reader->FrameTime(), start);
        EXPECT_EQ(start + reader->FrameTime(), stop);
        ++frames;
    }
    EXPECT_EQ(av::CaptureReader::Read::End, read);
    EXPECT_EQ(static_cast<int>(kSeconds * kRate + 0.5), frames);
    // One byte less than a picture must be refused. The stream has already ended here, so
    // expecting Error rather than End also fixes that the buffer size is judged first.
    std::vector<uint8_t> tooShort(reader->PictureSize() - 1);
    EXPECT_EQ(av::CaptureReader::Read::Error,
              reader->ReadPicture(tooShort.data(), tooShort.size(), &start, &stop));
}

TEST(CaptureReader, SoundComesAsWholeSampleFramesWithContiguousTimes)
{
    auto reader = av::CaptureReader::Open("lavfi", SoundSource(), av::MediaKind::Audio);
    ASSERT_NE(nullptr, reader);
    const av::PcmFormat pcm = reader->Pcm();
    EXPECT_EQ(kSampleRate, pcm.sampleRate);
    EXPECT_EQ(16, pcm.bitsPerSample);
    const size_t block = static_cast<size_t>(pcm.BlockAlign());
    // The spare byte can never hold a whole sample frame. With a block of 2 bytes the buffer has
    // 201, and a read may fill at most 200 of them.
    std::vector<uint8_t> buffer(block * 100 + 1); // not a whole number of sample frames
    size_t total = 0, size = 0;
    int64_t start = 0, stop = 0, expectedStart = 0;
    while (reader->ReadSound(buffer.data(), buffer.size(), &size, &start, &stop) ==
           av::CaptureReader::Read::Data) {
        EXPECT_EQ(0u, size % block);
        EXPECT_LE(size, block * 100);
        EXPECT_EQ(expectedStart, start);
        // Turns the bytes read into a duration: 100 sample frames at 8000 a second last 12.5
        // milliseconds. Multiplying before dividing keeps the integer result from losing the
        // fraction of a second.
        EXPECT_EQ(start + static_cast<int64_t>(size / block) * av::kUnitsPerSecond / kSampleRate,
                  stop);
        // Each block must start exactly where the previous one stopped, so a gap or an overlap
        // fails on the next read.
        expectedStart = stop;
        total += size;
    }
    EXPECT_EQ(static_cast<size_t>(kSeconds * kSampleRate + 0.5) * block, total);
}

// Interrupt is called before any read is waiting, so the request must be remembered and not merely
// wake a blocked call. It holds until Resume, after which the same reader delivers again. The null
// time pointers show that a caller may leave the times out.
TEST(CaptureReader, AnInterruptedReaderReadsNothingUntilResumed)
{
    auto reader = av::CaptureReader::Open("lavfi", PictureSource(true), av::MediaKind::Video);
    ASSERT_NE(nullptr, reader);
    std::vector<uint8_t> picture(reader->PictureSize());
    reader->Interrupt();
    EXPECT_EQ(av::CaptureReader::Read::Interrupted,
              reader->ReadPicture(picture.data(), picture.size(), nullptr, nullptr));
    reader->Resume();
    EXPECT_EQ(av::CaptureReader::Read::Data,
              reader->ReadPicture(picture.data(), picture.size(), nullptr, nullptr));
}

// The cases fail at different stages: an unknown input, an unknown filter, an input that opens but
// has no stream of the kind asked for (twice, once each way), and a device path that does not
// exist. Each must give a null reader and a message.
TEST(CaptureReader, RefusesWhatItCannotOpen)
{
    const struct {
        const char* input;
        std::string url;
        av::MediaKind kind;
    } cases[] = {
        {"no-such-input", "x", av::MediaKind::Video},
        {"lavfi", "no_such_filter", av::MediaKind::Video},
        {"lavfi", SoundSource(), av::MediaKind::Video},
        {"lavfi", PictureSource(), av::MediaKind::Audio},
        {"video4linux2", "/nonexistent/video7", av::MediaKind::Video},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a message left by an earlier case cannot satisfy the
        // check for this one.
        std::string error;
        EXPECT_EQ(nullptr, av::CaptureReader::Open(c.input, c.url, c.kind, {}, &error))
            << c.input << " " << c.url;
        EXPECT_FALSE(error.empty());
    }
}

TEST(SysCaptureFilter, VideoStreamsEveryPictureOnItsCapturePin)
{
    Ref<IBaseFilter> capture(MakeCapture(PictureSource(), true));
    ASSERT_NE(nullptr, capture.get());
    Ref<IPin> out(kttest::PinOf(capture.get(), u"Capture"));
    ASSERT_NE(nullptr, out.get());
    const CMediaType type = TypeOf(out.get());
    ASSERT_EQ(MEDIATYPE_Video, *type.Type());
    ASSERT_EQ(FORMAT_VideoInfo, *type.FormatType());
    // The header is read in place inside type, so it is valid only as long as type is. The two
    // assertions before it establish that the block really is a VIDEOINFOHEADER.
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.Format());
    EXPECT_EQ(kWidth, info->bmiHeader.biWidth);
    // In a bitmap header the sign of the height gives the row order, negative meaning top row
    // first. Only the size matters here, so either order passes.
    EXPECT_EQ(kHeight, std::abs(info->bmiHeader.biHeight));
    // DirectShow counts in units of 100 nanoseconds, so 25 pictures a second gives 400000 per
    // picture.
    EXPECT_EQ(av::kUnitsPerSecond / kRate, info->AvgTimePerFrame);

    const auto received = RunToSink(capture.get());
    // 0.2 times 25 plus 0.5 is cut down to 5. This is an ASSERT because the checks below would
    // prove nothing on an empty list, and front() needs at least one picture.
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
        // The filter pointer in PIN_INFO carries its own reference, which the caller must give
        // back for each pin.
        if (info.pFilter)
            info.pFilter->Release();
        if (info.dir == PINDIR_INPUT)
            inputs.push_back(Narrow(info.achName));
    }
    // Vectors compare in order, so the input pins must appear in the order the lines were handed
    // to the filter, and no other input pin may exist.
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
    EXPECT_EQ(S_OK, mixer->put_MixLevel(AMF_AUTOMATICGAIN));
    EXPECT_EQ(AMF_AUTOMATICGAIN, microphone->level);
    EXPECT_EQ(E_INVALIDARG, mixer->put_MixLevel(1.5));
    EXPECT_EQ(E_INVALIDARG, mixer->put_MixLevel(-0.5));
    // Two calls are expected, for 0.25 and for automatic gain. The levels 1.5 and -0.5 were turned
    // down before the line heard of them.
    EXPECT_EQ(2, microphone->levelCalls) << "refused levels never reach the line";

    Ref<IPin> out(kttest::PinOf(capture.get(), u"Capture"));
    ASSERT_NE(nullptr, out.get());
    const CMediaType pcm = TypeOf(out.get());
    EXPECT_EQ(MEDIASUBTYPE_PCM, *pcm.Subtype());
    // The type offered here is the one the capture pin itself delivers, so the refusal comes from
    // the line pin and not from an odd format. These pins exist to carry the mixer interface.
    EXPECT_NE(S_OK, line->QueryAccept(&pcm)) << "a line takes no connection";

    const auto* format = reinterpret_cast<const WAVEFORMATEX*>(pcm.Format());
    const auto received = RunToSink(capture.get());
    size_t total = 0;
    for (const auto& sample : received)
        total += sample.bytes.size();
    // 1600 sample frames times the block size of the format, however many media samples they
    // arrive in.
    EXPECT_EQ(static_cast<size_t>(kSeconds * kSampleRate + 0.5) * format->nBlockAlign, total);
}

TEST(SysCaptureFilter, AnInputThatCannotBeOpenedMakesNoFilter)
{
    // A deliberately non-null start, so that the null check after the failed call proves the
    // factory wrote to it.
    void* filter = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_FAIL, SysCreateCaptureFilter("lavfi", "no_such_filter", true, {}, IID_IBaseFilter,
                                             &filter));
    EXPECT_EQ(nullptr, filter);
    // A missing input name is a caller's mistake and gives E_POINTER, whereas an input that was
    // named but cannot be opened gives E_FAIL.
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
    // The deadline bounds the wait because an endless source gives no completion event to wait
    // for. Three pictures are enough to show that the stream is flowing when Stop is called.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    size_t seen = 0;
    while (seen < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard<std::mutex> guard(sink->lock);
        seen = sink->received.size();
    }
    EXPECT_GE(seen, 3u);
    EXPECT_EQ(S_OK, graph.control->Stop());
    std::lock_guard<std::mutex> guard(sink->lock);
    // End of stream would tell the sink that the source had run out. A stop only interrupts it, so
    // none may have been delivered.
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
    // Gives back the count it saw, reached or not, so the assertion on it reports a timeout as a
    // failure. The lock covers only the look at the list and not the sleep.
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
    size_t firstRun = 0;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
        // Asks for three pictures beyond those already in the list, since the sink is not emptied
        // between runs.
        ASSERT_GE(waitFor(firstRun + 3), firstRun + 3);
        EXPECT_EQ(S_OK, graph.control->Stop());
        std::lock_guard<std::mutex> guard(sink->lock);
        ASSERT_GT(sink->received.size(), firstRun);
        const kttest::TestSink::Received& first = sink->received[firstRun];
        EXPECT_EQ(0, first.start) << "the run's first picture starts the run";
        EXPECT_TRUE(first.discontinuity);
        // Checks the whole run and not just its first picture: times count from the run's own
        // start, so the picture at firstRun + 2 starts at two frame times.
        for (size_t k = firstRun; k < sink->received.size(); ++k)
            EXPECT_EQ(static_cast<REFERENCE_TIME>(k - firstRun) * info->AvgTimePerFrame,
                      sink->received[k].start);
        firstRun = sink->received.size();
    }
}
