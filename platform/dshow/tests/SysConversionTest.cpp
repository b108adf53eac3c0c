// Whole conversions through the system filters: file source -> splitter -> decoders -> AVI mux
// -> file writer, unpaced to EC_COMPLETE, and what FFmpeg reads back from the written file.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/FilterGraph.h"
#include "platform/dshow/SysFileSource.h"
#include "platform/dshow/SysMediaTypes.h"
#include "testsupport/TestFilters.h"
#include "testsupport/TempHome.h"

using kttest::Ref;

namespace {

// Builds real filter graphs, runs each until it ends and judges the result by the file it wrote. A
// test adds filters to a Conversion and connects them from the source downwards, since a splitter
// shows its streams only once its input is connected. It then runs the graph, waits for the end
// event and stops it before reading the file. Conversion owns the graph and the filters, so the
// raw pointers a test holds last only as long as it does. Paths are widened char by char, which
// suits ASCII names.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

struct Conversion {
    Ref<IGraphBuilder> builder;
    Ref<IMediaControl> control;
    Ref<IMediaEventEx> events;
    // Holds a reference to each filter made by Add. Growth of the vector moves the references, not
    // the filters, so pointers returned earlier stay valid.
    std::vector<Ref<IBaseFilter>> filters;

    Conversion()
    {
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IGraphBuilder, builder.outVoid()));
        builder->QueryInterface(IID_IMediaControl, control.outVoid());
        builder->QueryInterface(IID_IMediaEventEx, events.outVoid());
        Ref<IMediaFilter> filter;
        builder->QueryInterface(IID_IMediaFilter, filter.outVoid());
        // A null sync source means no reference clock, so no filter waits for a sample's
        // presentation time. Without the call the graph would choose a clock when it runs.
        filter->SetSyncSource(nullptr);
    }
    ~Conversion()
    {
        // Runs also when an ASSERT leaves a test early, so streaming has been told to stop before
        // the filters are released.
        if (control.get())
            control->Stop();
    }
    IBaseFilter* Add(REFCLSID clsid, const char16_t* name)
    {
        Ref<IBaseFilter> filter;
        EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                         filter.outVoid()));
        if (!filter.get())
            return nullptr;
        EXPECT_TRUE(SUCCEEDED(builder->AddFilter(filter.get(), name)));
        filters.push_back(std::move(filter));
        return filters.back().get();
    }
    HRESULT Connect(IPin* out, IBaseFilter* to, const char16_t* inId)
    {
        Ref<IPin> in(kttest::PinOf(to, inId));
        // A pin missing on either side becomes a plain failure code, so a caller may pass on the
        // result of a pin search unchecked.
        if (!out || !in.get())
            return E_FAIL;
        // ConnectDirect puts no other filter between the two pins, and the null type leaves the
        // choice of format to them. Formats that do not match therefore show up as a failure.
        return builder->ConnectDirect(out, in.get(), nullptr);
    }
    // Polls for the event that ends a run and returns EC_COMPLETE or EC_ERRORABORT, or 0 when the
    // time is up. Zero equals neither code, so a graph that hangs fails the caller's comparison.
    LONG WaitForEnd(int seconds = 60)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            LONG code = 0;
            LONG_PTR p1 = 0, p2 = 0;
            // Empties the queue without waiting; events of other kinds are freed and dropped. The
            // deadline is looked at only between two such rounds.
            while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
                // Freed before the code is tested, so the early return leaks no event parameters;
                // code is a local copy and stays usable.
                events->FreeEventParams(code, p1, p2);
                if (code == EC_COMPLETE || code == EC_ERRORABORT)
                    return code;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }
};

// The output pin of a filter whose first type has the major type; referenced, or null.
IPin* OutputOf(IBaseFilter* filter, REFGUID major)
{
    Ref<IEnumPins> pins;
    filter->EnumPins(pins.out());
    IPin* pin = nullptr;
    // Next gives a reference to each pin. The matching pin's reference passes to the caller, and
    // the others are released at the end of the turn.
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION direction;
        pin->QueryDirection(&direction);
        Ref<IEnumMediaTypes> types;
        AM_MEDIA_TYPE* type = nullptr;
        bool match = false;
        // Only the first type a pin offers decides. A pin that lists the wanted major type second
        // is passed over, as is a pin with no types.
        if (direction == PINDIR_OUTPUT && SUCCEEDED(pin->EnumMediaTypes(types.out())) &&
            types->Next(1, &type, nullptr) == S_OK) {
            match = type->majortype == major;
            DeleteMediaType(type);
        }
        if (match)
            return pin;
        pin->Release();
    }
    return nullptr;
}

struct Case {
    const char* clip;
    const CLSID* splitter;
    const CLSID* videoDecoder;
    const CLSID* audioDecoder; // null: the audio goes into the file as it is coded
    const char* writtenAudio;  // FFmpeg's codec name in the written file
};

} // namespace

TEST(SysConversion, FileToAviThroughDecodersKeepsDurationSizeRateAndStreams)
{
    const std::string folder = kttest::MakeTempDir("sysconversion");
    // The written sound is pcm_s16le where a decoder runs or the clip holds PCM already; mpeg1.mpg
    // has no audio decoder here, so its mp2 arrives unchanged. The first and last rows share a
    // clip and so the same file names, which works because each graph is destroyed before the next
    // row starts.
    const std::vector<Case> cases = {
        {"mpeg2.mpg", &CLSID_MMSPLITTER, &CLSID_CMpegVideoCodec, &CLSID_CMpegAudioCodec,
         "pcm_s16le"},
        {"mpeg1.mpg", &CLSID_MPEG1Splitter, &CLSID_CMpegVideoCodec, nullptr, "mp2"},
        {"mjpeg.avi", &CLSID_AviSplitter, &CLSID_MjpegDec, nullptr, "pcm_s16le"},
        {"dv.avi", &CLSID_AviSplitter, &CLSID_DVVideoCodec, nullptr, "pcm_s16le"},
        // Both decoders through the DMO wrapper.
        {"mpeg2.mpg", &CLSID_MMSPLITTER, &CLSID_DMOWrapperFilter, &CLSID_DMOWrapperFilter,
         "pcm_s16le"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        av::testing::ClipSpec recipe;
        for (const auto& clip : av::testing::StandardClips())
            if (clip.name == c.clip)
                recipe = clip.recipe;
        const std::string input = folder + "/" + c.clip;
        const std::string output = folder + "/" + c.clip + ".out.avi";
        ASSERT_TRUE(av::testing::WriteClip(recipe, input));

        Conversion graph;
        Ref<IBaseFilter> source;
        ASSERT_EQ(S_OK, graph.builder->AddSourceFilter(Wide(input).c_str(), u"File", source.out()));
        IBaseFilter* splitter = graph.Add(*c.splitter, u"Splitter");
        IBaseFilter* video = graph.Add(*c.videoDecoder, u"Video Decoder");
        IBaseFilter* audio =
            c.audioDecoder ? graph.Add(*c.audioDecoder, u"Audio Decoder") : nullptr;
        IBaseFilter* mux = graph.Add(CLSID_AviDest, u"Avi Mux");
        IBaseFilter* writer = graph.Add(CLSID_FileWriter, u"File Writer");
        ASSERT_TRUE(splitter && video && mux && writer);
        // Only the DMO wrapper answers this interface, so the query itself picks out the filters
        // that need Init. It has to come before the connections: an uninitialised wrapper accepts
        // no type. GUID_NULL names no particular DMO, only the category.
        for (auto [filter, category] : {std::pair{video, &DMOCATEGORY_VIDEO_DECODER},
                                        std::pair{audio, &DMOCATEGORY_AUDIO_DECODER}}) {
            Ref<IDMOWrapperFilter> wrapper;
            if (filter &&
                SUCCEEDED(filter->QueryInterface(IID_IDMOWrapperFilter, wrapper.outVoid()))) {
                ASSERT_EQ(S_OK, wrapper->Init(GUID_NULL, *category));
            }
        }
        Ref<IFileSinkFilter> sink;
        ASSERT_EQ(S_OK, writer->QueryInterface(IID_IFileSinkFilter, sink.outVoid()));
        ASSERT_EQ(S_OK, sink->SetFileName(Wide(output).c_str(), nullptr));

        Ref<IPin> stream(kttest::PinOf(source.get(), u"Output"));
        ASSERT_EQ(S_OK, graph.Connect(stream.get(), splitter, u"Input"));
        Ref<IPin> videoOut(OutputOf(splitter, MEDIATYPE_Video));
        ASSERT_EQ(S_OK, graph.Connect(videoOut.get(), video, u"XForm In"));
        Ref<IPin> decoded(kttest::PinOf(video, u"XForm Out"));
        // The multiplexer adds an input when its last free one is connected, so Input 02 can be
        // used only after Input 01.
        ASSERT_EQ(S_OK, graph.Connect(decoded.get(), mux, u"Input 01"));
        Ref<IPin> audioOut(OutputOf(splitter, MEDIATYPE_Audio));
        if (audio) {
            ASSERT_EQ(S_OK, graph.Connect(audioOut.get(), audio, u"XForm In"));
            Ref<IPin> pcm(kttest::PinOf(audio, u"XForm Out"));
            ASSERT_EQ(S_OK, graph.Connect(pcm.get(), mux, u"Input 02"));
        } else {
            ASSERT_EQ(S_OK, graph.Connect(audioOut.get(), mux, u"Input 02"));
        }
        Ref<IPin> file(kttest::PinOf(mux, u"AVI Out"));
        ASSERT_EQ(S_OK, graph.Connect(file.get(), writer, u"in"));

        ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
        ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd());
        Ref<IConfigInterleaving> interleaving;
        EXPECT_EQ(S_OK, mux->QueryInterface(IID_IConfigInterleaving, interleaving.outVoid()));
        Ref<IMediaSeeking> progress;
        ASSERT_EQ(S_OK, mux->QueryInterface(IID_IMediaSeeking, progress.outVoid()));
        LONGLONG position = 0;
        progress->GetCurrentPosition(&position);
        graph.control->Stop();

        const auto in = av::ReadMediaFacts(input);
        const auto out = av::ReadMediaFacts(output);
        ASSERT_TRUE(in && out);
        EXPECT_EQ("avi", out->container);
        EXPECT_EQ(1, out->videoStreams);
        EXPECT_EQ(1, out->audioStreams);
        EXPECT_EQ(in->width, out->width);
        EXPECT_EQ(in->height, out->height);
        // Checked against the recipe's fraction, not the rate read from the input. At 30000/1001,
        // which is about 29.97, the 0.01 tolerance still tells the rate from 30.
        EXPECT_NEAR(static_cast<double>(recipe.rateNumerator) / recipe.rateDenominator,
                    out->frameRate, 0.01);
        EXPECT_NEAR(in->durationSeconds, out->durationSeconds, 0.1);
        // Seconds times 1e7 gives 100 ns units, and 0.15e7 allows 0.15 s. For a clip of 2 s the
        // position has to lie between 18,500,000 and 21,500,000.
        EXPECT_NEAR(in->durationSeconds * 1e7, static_cast<double>(position), 0.15e7)
            << "progress reaches the end";
        EXPECT_EQ(c.writtenAudio, out->audioCodec);
        EXPECT_EQ(in->sampleRate, out->sampleRate);
        EXPECT_EQ(in->channels, out->channels);
    }
}

// Three endings pass: the splitter refuses the file, the run aborts with an error, or it completes
// and leaves a readable file no longer than the intact clip. A run that never ends fails, because
// WaitForEnd then returns 0.
TEST(SysConversion, DamagedInputsEndWithAnErrorOrAShortStream)
{
    const std::string folder = kttest::MakeTempDir("sysconversion-damaged");
    av::testing::ClipSpec recipe;
    for (const auto& clip : av::testing::StandardClips())
        if (clip.name == "mpeg2.mpg")
            recipe = clip.recipe;
    const std::string whole = folder + "/mpeg2.mpg";
    ASSERT_TRUE(av::testing::WriteClip(recipe, whole));
    const std::string truncated = folder + "/truncated.mpg";
    const std::string corrupt = folder + "/corrupt.mpg";
    ASSERT_TRUE(av::testing::WriteTruncatedCopy(whole, truncated, 0.4));
    ASSERT_TRUE(av::testing::WriteCorruptCopy(whole, corrupt, 3));
    for (const std::string& input : {truncated, corrupt}) {
        SCOPED_TRACE(input);
        Conversion graph;
        Ref<IBaseFilter> source;
        ASSERT_EQ(S_OK, graph.builder->AddSourceFilter(Wide(input).c_str(), u"File", source.out()));
        IBaseFilter* splitter = graph.Add(CLSID_MMSPLITTER, u"Splitter");
        Ref<IPin> stream(kttest::PinOf(source.get(), u"Output"));
        if (FAILED(graph.Connect(stream.get(), splitter, u"Input")))
            continue; // refused at once: a clean end too
        IBaseFilter* video = graph.Add(CLSID_CMpegVideoCodec, u"Video Decoder");
        IBaseFilter* audio = graph.Add(CLSID_CMpegAudioCodec, u"Audio Decoder");
        IBaseFilter* mux = graph.Add(CLSID_AviDest, u"Avi Mux");
        IBaseFilter* writer = graph.Add(CLSID_FileWriter, u"File Writer");
        Ref<IFileSinkFilter> sink;
        ASSERT_EQ(S_OK, writer->QueryInterface(IID_IFileSinkFilter, sink.outVoid()));
        ASSERT_EQ(S_OK, sink->SetFileName(Wide(input + ".avi").c_str(), nullptr));
        int inputs = 0;
        Ref<IPin> videoOut(OutputOf(splitter, MEDIATYPE_Video));
        // A stream the splitter lost or the decoder refuses is skipped. Once the decoder has
        // accepted it, the link to the multiplexer has to succeed.
        if (videoOut.get() && graph.Connect(videoOut.get(), video, u"XForm In") == S_OK) {
            Ref<IPin> decoded(kttest::PinOf(video, u"XForm Out"));
            ASSERT_EQ(S_OK,
                      graph.Connect(decoded.get(), mux, inputs++ ? u"Input 02" : u"Input 01"));
        }
        Ref<IPin> audioOut(OutputOf(splitter, MEDIATYPE_Audio));
        if (audioOut.get() && graph.Connect(audioOut.get(), audio, u"XForm In") == S_OK) {
            Ref<IPin> pcm(kttest::PinOf(audio, u"XForm Out"));
            // With video connected inputs is 1, so sound goes to Input 02 and the count becomes 2;
            // without video it is 0 and sound takes Input 01.
            ASSERT_EQ(S_OK, graph.Connect(pcm.get(), mux, inputs++ ? u"Input 02" : u"Input 01"));
        }
        ASSERT_GT(inputs, 0);
        Ref<IPin> file(kttest::PinOf(mux, u"AVI Out"));
        ASSERT_EQ(S_OK, graph.Connect(file.get(), writer, u"in"));
        ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
        const LONG code = graph.WaitForEnd();
        EXPECT_TRUE(code == EC_COMPLETE || code == EC_ERRORABORT) << "ended with " << code;
        graph.control->Stop();
        if (code == EC_COMPLETE) {
            const auto in = av::ReadMediaFacts(whole);
            const auto out = av::ReadMediaFacts(input + ".avi");
            ASSERT_TRUE(out) << "a completed conversion leaves a readable file";
            EXPECT_LE(out->durationSeconds, in->durationSeconds + 0.1)
                << "a short stream, never a longer one";
        }
    }
}

TEST(SysConversion, DmoWrapperTakesNothingBeforeInitAndOnlyDecoderCategories)
{
    Conversion graph;
    IBaseFilter* wrapper = graph.Add(CLSID_DMOWrapperFilter, u"DMO");
    ASSERT_NE(nullptr, wrapper);
    Ref<IDMOWrapperFilter> init;
    ASSERT_EQ(S_OK, wrapper->QueryInterface(IID_IDMOWrapperFilter, init.outVoid()));
    Ref<IPin> in(kttest::PinOf(wrapper, u"XForm In"));
    ASSERT_NE(nullptr, in.get());
    CMediaType pcm;
    SysPcmMediaType(av::PcmFormat{av::kWaveFormatPcm, 44100, 2, 16}, &pcm);
    // QueryAccept refuses with S_FALSE, which is itself a success code, so the result is compared
    // with S_OK rather than tested for failure.
    EXPECT_NE(S_OK, in->QueryAccept(&pcm)) << "no kind yet";
    const GUID encoders = {
        0x33D9A760, 0x90C8, 0x11D0, {0xBD, 0x43, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}};
    // A refused category must leave the wrapper as it was, since the next Init has to succeed.
    EXPECT_TRUE(FAILED(init->Init(GUID_NULL, encoders)));
    EXPECT_EQ(S_OK, init->Init(GUID_NULL, DMOCATEGORY_AUDIO_DECODER));
    EXPECT_TRUE(FAILED(init->Init(GUID_NULL, DMOCATEGORY_VIDEO_DECODER))) << "once only";
    Ref<IBaseFilter> decoder;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_AVIDec, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                     decoder.outVoid()));
    Ref<IDMOWrapperFilter> none;
    EXPECT_EQ(E_NOINTERFACE, decoder->QueryInterface(IID_IDMOWrapperFilter, none.outVoid()))
        << "only the wrapper answers Init";
}
