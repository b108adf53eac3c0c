// The Windows Media ASF writer: its inputs come from the profile it is given, it encodes what
// arrives at the profile's picture size, rate and codecs into a file FFmpeg reads back, and it
// refuses profiles it cannot encode and ends a run whose file cannot be written with an error.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/av/MediaFacts.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/CMemAllocator.h"
#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/FilterGraph.h"
#include "platform/dshow/SysMediaTypes.h"
#include "testsupport/TestFilters.h"
#include "testsupport/SysTestGraph.h"
#include "platform/wmf/ProfileData.h"
#include "platform/wmf/WmfInterfaces.h"
#include "testsupport/TempHome.h"

using kttest::Ref;

namespace {

// Widens char by char without decoding UTF-8, so the text must be ASCII.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A profile of the test's own: it answers only what the writer asks of a profile, its plain
// description (or, when `described` is false, nothing the writer can use).
class FakeProfile final : public IWMProfile, public IKtWmProfileData {
public:
    // With described false the data is still stored, but QueryInterface hides the interface that
    // would hand it out.
    FakeProfile(wmf::ProfileData data, bool described)
        : mData(std::move(data)), mDescribed(described)
    {}
    virtual ~FakeProfile() = default;

    // The two bases have separate vtables, so each answer is cast to its own interface first.
    // IUnknown goes through IWMProfile, which gives the object one identity. The description is
    // refused with E_NOINTERFACE when mDescribed is false, just as a profile of another maker
    // would refuse it.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IWMProfile)
            *ppv = static_cast<IWMProfile*>(this);
        else if (riid == IID_IKtWmProfileData && mDescribed)
            *ppv = static_cast<IKtWmProfileData*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++mReferences; }
    ULONG Release() override { return --mReferences; } // lives on the test's stack

    HRESULT GetProfileData(wmf::ProfileData* data) override
    {
        *data = mData;
        return S_OK;
    }

    // The rest of IWMProfile answers E_NOTIMPL, so a writer that configures itself successfully
    // must have worked from GetProfileData.
    HRESULT GetVersion(WMT_VERSION*) override { return E_NOTIMPL; }
    HRESULT GetName(WCHAR*, DWORD*) override { return E_NOTIMPL; }
    HRESULT SetName(const WCHAR*) override { return E_NOTIMPL; }
    HRESULT GetDescription(WCHAR*, DWORD*) override { return E_NOTIMPL; }
    HRESULT SetDescription(const WCHAR*) override { return E_NOTIMPL; }
    HRESULT GetStreamCount(DWORD*) override { return E_NOTIMPL; }
    HRESULT GetStream(DWORD, IWMStreamConfig**) override { return E_NOTIMPL; }
    HRESULT GetStreamByNumber(WORD, IWMStreamConfig**) override { return E_NOTIMPL; }
    HRESULT RemoveStream(IWMStreamConfig*) override { return E_NOTIMPL; }
    HRESULT RemoveStreamByNumber(WORD) override { return E_NOTIMPL; }

    // Lets a test see whether the writer gave back its references: the count is 1 again when only
    // the test's own is left.
    ULONG References() const { return mReferences; }

private:
    wmf::ProfileData mData;
    bool mDescribed;
    ULONG mReferences = 1;
};

// Only the rate's numerator is set, so rate counts whole frames a second as long as StreamData's
// default denominator stands. Fields not set here keep their defaults.
wmf::StreamData VideoStream(const char* codec, int width, int height, int rate, DWORD bitrate,
                            WORD number)
{
    wmf::StreamData stream;
    stream.kind = wmf::StreamKind::Video;
    stream.number = number;
    stream.codec = codec;
    stream.bitrate = bitrate;
    stream.width = width;
    stream.height = height;
    stream.rateNumerator = rate;
    return stream;
}

wmf::StreamData AudioStream(const char* codec, int sampleRate, int channels, DWORD bitrate,
                            WORD number)
{
    wmf::StreamData stream;
    stream.kind = wmf::StreamKind::Audio;
    stream.number = number;
    stream.codec = codec;
    stream.bitrate = bitrate;
    stream.sampleRate = sampleRate;
    stream.channels = channels;
    return stream;
}

// The streams keep the order given here, and the writer's inputs are expected in that same order.
wmf::ProfileData Profile(std::vector<wmf::StreamData> streams)
{
    wmf::ProfileData profile;
    profile.version = WMT_VER_8_0;
    profile.name = "test";
    profile.streams = std::move(streams);
    return profile;
}

// Lists the pins in enumeration order, and gives an empty list when the first Next finds none.
// QueryPinInfo returns a referenced filter, which has to be released for each pin or the filter
// would outlive its test.
std::vector<std::u16string> PinNames(IBaseFilter* filter)
{
    std::vector<std::u16string> names;
    Ref<IEnumPins> pins;
    filter->EnumPins(pins.out());
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_INFO info{};
        pin->QueryPinInfo(&info);
        if (info.pFilter)
            info.pFilter->Release();
        names.emplace_back(info.achName);
        pin->Release();
    }
    return names;
}

using Graph = kttest::SysTestGraph;

// Uses EXPECT because gtest's fatal ASSERT cannot be used in a function that returns a value; on
// failure the returned Ref holds no writer.
Ref<IBaseFilter> MakeWriter()
{
    Ref<IBaseFilter> writer;
    EXPECT_EQ(S_OK, CoCreateInstance(CLSID_WMAsfWriter, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IBaseFilter, writer.outVoid()));
    return writer;
}

} // namespace

// Follows one writer from no profile, through refused ones, to an accepted one, and checks its
// pins after each step. The refusals come first so that the empty pin list shows they left nothing
// behind.
TEST(SysAsfWriter, InputsComeOnlyFromAProfileItCanEncode)
{
    Ref<IBaseFilter> writer = MakeWriter();
    ASSERT_NE(writer.get(), nullptr);
    EXPECT_TRUE(PinNames(writer.get()).empty()) << "nothing to connect before a profile";
    Ref<IConfigAsfWriter2> config;
    ASSERT_EQ(S_OK, writer->QueryInterface(IID_IConfigAsfWriter2, config.outVoid()));
    Ref<IFileSinkFilter> sink;
    EXPECT_EQ(S_OK, writer->QueryInterface(IID_IFileSinkFilter, sink.outVoid()));
    Ref<IMediaSeeking> seeking;
    EXPECT_EQ(S_OK, writer->QueryInterface(IID_IMediaSeeking, seeking.outVoid()));

    // Refused profiles leave the writer without inputs.
    EXPECT_EQ(E_POINTER, config->ConfigureFilterUsingProfile(nullptr));
    // Each of the four fails for its own reason: no readable description, no streams, a video
    // codec the writer refuses, and an audio codec it refuses. The first names wmv2, which is
    // accepted elsewhere, so only the hidden description can be at fault.
    FakeProfile foreign(Profile({VideoStream("wmv2", 176, 144, 15, 100000, 1)}), false);
    FakeProfile empty(Profile({}), true);
    FakeProfile otherCodec(Profile({VideoStream("mpeg4", 176, 144, 15, 100000, 1)}), true);
    FakeProfile otherSound(Profile({AudioStream("libmp3lame", 44100, 2, 128000, 1)}), true);
    for (FakeProfile* refused : {&foreign, &empty, &otherCodec, &otherSound}) {
        EXPECT_EQ(E_INVALIDARG, config->ConfigureFilterUsingProfile(refused));
        EXPECT_TRUE(PinNames(writer.get()).empty());
        // The profiles live on the stack, so a reference kept past the call would point at a dead
        // object once the test returns.
        EXPECT_EQ(1u, refused->References()) << "the writer keeps no reference";
    }

    // Mixes the kinds to show that input names count per kind while stream numbers run through the
    // profile: stream 2 becomes "Video Input 01" and stream 3 becomes "Video Input 02".
    FakeProfile both(Profile({AudioStream("wmav2", 22050, 1, 32000, 1),
                              VideoStream("wmv1", 176, 144, 15, 100000, 2),
                              VideoStream("msmpeg4", 160, 120, 10, 50000, 3)}),
                     true);
    ASSERT_EQ(S_OK, config->ConfigureFilterUsingProfile(&both));
    const std::vector<std::u16string> expected = {u"Audio Input 01", u"Video Input 01",
                                                  u"Video Input 02"};
    EXPECT_EQ(expected, PinNames(writer.get()));
    EXPECT_EQ(1u, both.References());

    const WORD numbers[] = {1, 2, 3};
    for (size_t i = 0; i < expected.size(); ++i) {
        Ref<IPin> pin(kttest::PinOf(writer.get(), expected[i].c_str()));
        ASSERT_NE(pin.get(), nullptr);
        WORD number = 0;
        // The stream number comes from the profile, not from the number in the pin's name: "Video
        // Input 01" must answer 2.
        EXPECT_EQ(S_OK, config->StreamNumFromPin(pin.get(), &number));
        EXPECT_EQ(numbers[i], number);
        // Each input takes its own kind, uncompressed, only.
        const bool video = expected[i][0] == u'V';
        CMediaType pictures = kttest::MakeVideoType(MEDIASUBTYPE_RGB32);
        CMediaType sound;
        av::PcmFormat pcm;
        pcm.sampleRate = 44100;
        pcm.channels = 2;
        SysPcmMediaType(pcm, &sound);
        CMediaType coded = pictures;
        // Subtype and biCompression are changed together, so the type is consistently coded video
        // and is refused for being compressed, not for contradicting itself.
        coded.SetSubtype(&WMMEDIASUBTYPE_WMV2);
        reinterpret_cast<VIDEOINFOHEADER*>(coded.Format())->bmiHeader.biCompression =
            FourCC("WMV2");
        // QueryAccept reports a refusal as S_FALSE, which is a success code, so the exact value is
        // compared instead of using SUCCEEDED.
        EXPECT_EQ(video ? S_OK : S_FALSE, pin->QueryAccept(&pictures));
        EXPECT_EQ(video ? S_FALSE : S_OK, pin->QueryAccept(&sound));
        EXPECT_EQ(S_FALSE, pin->QueryAccept(&coded));
    }
}

// Encodes a short run for each codec and reads the file back. Both the size and the rate differ
// from the source's, so the writer has to scale the pictures and convert their rate.
TEST(SysAsfWriter, PicturesAreWrittenAtTheProfilesSizeAndRate)
{
    const std::string folder = kttest::MakeTempDir("sysasfwriter");
    struct Case {
        const char* codec;
        int width, height, rate;
        const char* read; // FFmpeg's name of the written codec
    };
    // The source's tiny RGB32 pictures at 25 frames a second, up to each profile's size and rate.
    const Case cases[] = {{"wmv2", 176, 144, 15, "wmv2"}, {"msmpeg4", 320, 240, 30, "msmpeg4v3"}};
    // 25 pictures at the source's 25 frames a second make one second of video.
    constexpr LONG kFrames = 25;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        const std::string path = folder + "/" + c.codec + ".wmv";
        Graph graph;
        Ref<IBaseFilter> source(kttest::Make(new kttest::TestSource(kFrames)));
        Ref<IBaseFilter> writer = MakeWriter();
        ASSERT_EQ(S_OK, graph.builder->AddFilter(source.get(), u"Source"));
        ASSERT_EQ(S_OK, graph.builder->AddFilter(writer.get(), u"WMV Writer"));
        Ref<IConfigAsfWriter> config;
        ASSERT_EQ(S_OK, writer->QueryInterface(IID_IConfigAsfWriter, config.outVoid()));
        FakeProfile profile(Profile({VideoStream(c.codec, c.width, c.height, c.rate, 200000, 1)}),
                            true);
        // The profile has to be set before the input is looked up below, since the writer has no
        // pins until then.
        ASSERT_EQ(S_OK, config->ConfigureFilterUsingProfile(&profile));
        Ref<IFileSinkFilter> sink;
        ASSERT_EQ(S_OK, writer->QueryInterface(IID_IFileSinkFilter, sink.outVoid()));
        ASSERT_EQ(S_OK, sink->SetFileName(Wide(path).c_str(), nullptr));
        Ref<IPin> out(kttest::PinOf(source.get(), u"Out"));
        Ref<IPin> in(kttest::PinOf(writer.get(), u"Video Input 01"));
        ASSERT_EQ(S_OK, graph.builder->ConnectDirect(out.get(), in.get(), nullptr));

        ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
        ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd());
        Ref<IMediaSeeking> seeking;
        ASSERT_EQ(S_OK, writer->QueryInterface(IID_IMediaSeeking, seeking.outVoid()));
        LONGLONG position = 0;
        EXPECT_EQ(S_OK, seeking->GetCurrentPosition(&position));
        // The position counts source time, not written frames: 25 source pictures end at one
        // second whether the profile asks for 15 or 30 frames a second.
        EXPECT_EQ(kFrames * kttest::kFrameTime, position)
            << "progress reaches the end of the last picture";
        // Stops the graph before the file is read back, so the writer is no longer running when
        // its output is checked.
        graph.control->Stop();

        const auto facts = av::ReadMediaFacts(path);
        ASSERT_TRUE(facts);
        EXPECT_EQ("asf", facts->container);
        EXPECT_EQ(1, facts->videoStreams);
        EXPECT_EQ(0, facts->audioStreams);
        // The name read back can differ from the profile's: "msmpeg4" is reported as "msmpeg4v3".
        EXPECT_EQ(c.read, facts->videoCodec);
        EXPECT_EQ(c.width, facts->width);
        EXPECT_EQ(c.height, facts->height);
        EXPECT_NEAR(c.rate, facts->frameRate, 0.01);
        // kFrameTime is in 100 ns, hence the factor 1e-7. The 0.15 s allows for the changed rate:
        // one picture at 15 frames a second lasts about 0.067 s, so the end may be off by about
        // two of them.
        EXPECT_NEAR(kFrames * kttest::kFrameTime * 1e-7, facts->durationSeconds, 0.15);
    }
}

// Covers two moments of failure with one graph: a file that opens but fails during writing ends
// the run with an event, while one that cannot be created makes Run itself fail.
TEST(SysAsfWriter, AFileThatCannotBeWrittenEndsTheRunWithAnError)
{
    // Writes to the full device fail once the muxer's buffer goes out.
    if (FILE* probe = std::fopen("/dev/full", "wb"))
        std::fclose(probe);
    else
        GTEST_SKIP() << "no /dev/full";
    Graph graph;
    // An endless source never completes by itself, so the run goes on until the buffered output is
    // written and the error appears.
    Ref<IBaseFilter> source(kttest::Make(new kttest::TestSource(-1))); // endless
    Ref<IBaseFilter> writer = MakeWriter();
    ASSERT_EQ(S_OK, graph.builder->AddFilter(source.get(), u"Source"));
    ASSERT_EQ(S_OK, graph.builder->AddFilter(writer.get(), u"WMV Writer"));
    Ref<IConfigAsfWriter> config;
    ASSERT_EQ(S_OK, writer->QueryInterface(IID_IConfigAsfWriter, config.outVoid()));
    // The larger picture and the high bitrate give the muxer more data, so its buffer goes out
    // sooner.
    FakeProfile profile(Profile({VideoStream("wmv2", 320, 240, 30, 2000000, 1)}), true);
    ASSERT_EQ(S_OK, config->ConfigureFilterUsingProfile(&profile));
    Ref<IFileSinkFilter> sink;
    ASSERT_EQ(S_OK, writer->QueryInterface(IID_IFileSinkFilter, sink.outVoid()));
    ASSERT_EQ(S_OK, sink->SetFileName(u"/dev/full", nullptr));
    Ref<IPin> out(kttest::PinOf(source.get(), u"Out"));
    Ref<IPin> in(kttest::PinOf(writer.get(), u"Video Input 01"));
    ASSERT_EQ(S_OK, graph.builder->ConnectDirect(out.get(), in.get(), nullptr));
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    EXPECT_EQ(EC_ERRORABORT, graph.WaitForEnd());
    graph.control->Stop();

    // A file in a folder that does not exist cannot even be made: the run is refused.
    const std::string missing = kttest::MakeTempDir("sysasfwriter") + "/no/such/folder/out.wmv";
    // The stopped writer keeps its profile and connection; only the file name changes for the
    // second run.
    ASSERT_EQ(S_OK, sink->SetFileName(Wide(missing).c_str(), nullptr));
    EXPECT_TRUE(FAILED(graph.control->Run()));
    // Some filters may already have left the stopped state before Run failed, so the graph is
    // stopped here as well.
    graph.control->Stop();
}

TEST(SysAsfWriter, APictureShorterThanItsFormatSaysEndsTheRunWithAnError)
{
    // The source's pictures are 4 x 2, but its type claims 64 x 64: whether the writer scales them
    // or takes them as they are, it stops with an error and never reads past a sample.
    CMediaType claimed = kttest::MakeVideoType(MEDIASUBTYPE_RGB32);
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(claimed.Format());
    info->bmiHeader.biWidth = 64;
    info->bmiHeader.biHeight = 64;
    // Size and sample size are recomputed to match the false dimensions. 64 x 64 at 4 bytes a
    // pixel claims 16384 bytes, while a 4 x 2 picture has only 32.
    info->bmiHeader.biSizeImage = GetBitmapSize(&info->bmiHeader);
    claimed.SetSampleSize(info->bmiHeader.biSizeImage);
    const std::string folder = kttest::MakeTempDir("sysasfwriter");
    // 64 equals the claimed size, so the pictures need no scaling; 176 differs from it, so they go
    // through the scaler. The short sample has to be noticed on both paths.
    for (int size : {64, 176}) {
        SCOPED_TRACE(size);
        Graph graph;
        Ref<IBaseFilter> source(kttest::Make(new kttest::TestSource(10, {claimed})));
        Ref<IBaseFilter> writer = MakeWriter();
        ASSERT_EQ(S_OK, graph.builder->AddFilter(source.get(), u"Source"));
        ASSERT_EQ(S_OK, graph.builder->AddFilter(writer.get(), u"WMV Writer"));
        Ref<IConfigAsfWriter> config;
        ASSERT_EQ(S_OK, writer->QueryInterface(IID_IConfigAsfWriter, config.outVoid()));
        FakeProfile profile(Profile({VideoStream("wmv2", size, size, 25, 200000, 1)}), true);
        ASSERT_EQ(S_OK, config->ConfigureFilterUsingProfile(&profile));
        Ref<IFileSinkFilter> sink;
        ASSERT_EQ(S_OK, writer->QueryInterface(IID_IFileSinkFilter, sink.outVoid()));
        ASSERT_EQ(S_OK,
                  sink->SetFileName(Wide(folder + "/short" + std::to_string(size) + ".wmv").c_str(),
                                    nullptr));
        Ref<IPin> out(kttest::PinOf(source.get(), u"Out"));
        Ref<IPin> in(kttest::PinOf(writer.get(), u"Video Input 01"));
        ASSERT_EQ(S_OK, graph.builder->ConnectDirect(out.get(), in.get(), nullptr));
        ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
        EXPECT_EQ(EC_ERRORABORT, graph.WaitForEnd());
        graph.control->Stop();
    }
}

TEST(SysAsfWriter, ASampleOfATypeTheInputCannotTakeEndsTheRunWithAnErrorAndNoHang)
{
    // An upstream that changes its type to one the input refuses: the input stops with an
    // error at once (the refusal ends its stream from inside the sample's handling).
    const std::string folder = kttest::MakeTempDir("sysasfwriter");
    Graph graph;
    // The endless source only supplies the connection and is never started, so the test's own
    // sample is the only one to reach the input.
    Ref<IBaseFilter> source(kttest::Make(new kttest::TestSource(-1)));
    Ref<IBaseFilter> writer = MakeWriter();
    ASSERT_EQ(S_OK, graph.builder->AddFilter(source.get(), u"Source"));
    ASSERT_EQ(S_OK, graph.builder->AddFilter(writer.get(), u"WMV Writer"));
    Ref<IConfigAsfWriter> config;
    ASSERT_EQ(S_OK, writer->QueryInterface(IID_IConfigAsfWriter, config.outVoid()));
    FakeProfile profile(Profile({VideoStream("wmv2", 176, 144, 25, 200000, 1)}), true);
    ASSERT_EQ(S_OK, config->ConfigureFilterUsingProfile(&profile));
    Ref<IFileSinkFilter> sink;
    ASSERT_EQ(S_OK, writer->QueryInterface(IID_IFileSinkFilter, sink.outVoid()));
    ASSERT_EQ(S_OK, sink->SetFileName(Wide(folder + "/typechange.wmv").c_str(), nullptr));
    Ref<IPin> out(kttest::PinOf(source.get(), u"Out"));
    Ref<IPin> in(kttest::PinOf(writer.get(), u"Video Input 01"));
    ASSERT_EQ(S_OK, graph.builder->ConnectDirect(out.get(), in.get(), nullptr));
    // Only the writer runs; the test delivers its samples itself.
    ASSERT_EQ(S_OK, writer->Pause());

    Ref<IMemAllocator> allocator;
    HRESULT made = S_OK;
    CMemAllocator::CreateInstance(nullptr, &made)
        ->NonDelegatingQueryInterface(IID_IMemAllocator, allocator.outVoid());
    // One buffer of one frame, byte-aligned and without a prefix. SetProperties must come before
    // Commit, and GetBuffer only succeeds after it.
    ALLOCATOR_PROPERTIES request{1, kttest::kFrameBytes, 1, 0}, actual{};
    ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
    ASSERT_EQ(S_OK, allocator->Commit());
    IMediaSample* sample = nullptr;
    ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
    sample->SetActualDataLength(kttest::kFrameBytes);
    // A major type alone is enough, since a video input takes no audio. Attached to the sample, it
    // announces a change of type in mid-stream.
    CMediaType sound(&MEDIATYPE_Audio);
    ASSERT_EQ(S_OK, sample->SetMediaType(&sound));

    Ref<IMemInputPin> input;
    ASSERT_EQ(S_OK, in->QueryInterface(IID_IMemInputPin, input.outVoid()));
    std::atomic<bool> done{false};
    std::atomic<HRESULT> received{S_OK};
    // Receive runs on a thread of its own so that a deadlock inside it leaves the test able to
    // notice and report it.
    std::thread streaming([&] {
        // The result is stored before done is set, so a true done means received holds Receive's
        // answer.
        received = input->Receive(sample);
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!done) {
        // The input is stuck for good: leave it and everything it uses behind.
        streaming.detach();
        // FAIL returns from the test and releases the Refs; these extra references keep the writer
        // and the allocator alive under the thread still inside them.
        writer->AddRef();
        allocator->AddRef();
        FAIL() << "the input never returned from a sample of a refused type";
    }
    streaming.join();
    // Receive has to pass the refusal back to its caller, and the graph has to hear of it through
    // an error event as well.
    EXPECT_EQ(VFW_E_INVALIDMEDIATYPE, received.load());
    EXPECT_EQ(EC_ERRORABORT, graph.WaitForEnd(5));
    // Takes the refused type off again, so the next Receive can only fail because the input has
    // stopped, not because of the type.
    sample->SetMediaType(nullptr);
    EXPECT_NE(S_OK, input->Receive(sample)) << "the stopped input takes nothing more";
    // The sample goes back to its allocator before the Decommit below, so no buffer is still out
    // by then.
    sample->Release();
    EXPECT_EQ(S_OK, writer->Stop());
    allocator->Decommit();
}
