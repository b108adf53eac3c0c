// The compressor categories: the catalogue's encoders as monikers with their names, bound to
// encoder filters with the control interfaces the engine uses, and conversions through them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include "platform/av/EncoderCatalogue.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "platform/com/ComInterfaces.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/OleAuto.h"
#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/FilterGraph.h"
#include "platform/dshow/MediaTypes.h"
#include "testsupport/SysTestGraph.h"
#include "testsupport/TestFilters.h"
#include "testsupport/TempHome.h"

using kttest::Ref;
using kttest::Wide;

namespace {

// One entry of a category. The moniker is kept beside the names so that Bind can create the filter
// later, and listing a category creates no encoder.
struct Compressor {
    std::u16string friendlyName;
    std::u16string displayName;
    Ref<IMoniker> moniker;
};

// Walks the system device enumerator's list for one category and reads each moniker's names. The
// order of the enumerator is kept, because a test compares it with the catalogue's order.
std::vector<Compressor> Category(REFCLSID category)
{
    std::vector<Compressor> all;
    Ref<ICreateDevEnum> devices;
    EXPECT_EQ(S_OK, CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_ICreateDevEnum, devices.outVoid()));
    Ref<IEnumMoniker> monikers;
    // An empty category is reported as S_FALSE with no enumerator. That is a success code, so the
    // test is against S_OK and not through SUCCEEDED.
    if (devices->CreateClassEnumerator(category, monikers.out(), 0) != S_OK)
        return all;
    IMoniker* moniker = nullptr;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
        // The raw pointer is still used below while this entry holds the moniker, so the move into
        // the list comes last.
        Compressor one{u"", u"", Ref<IMoniker>(moniker)};
        Ref<IPropertyBag> bag;
        if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.outVoid()))) {
            VARIANT value;
            VariantInit(&value);
            // The text is copied into the entry before VariantClear frees the BSTR. A moniker
            // without a readable name stays in the list with an empty one, which then shows up in
            // the comparison of names.
            if (SUCCEEDED(bag->Read(u"FriendlyName", &value, nullptr)) && value.vt == VT_BSTR)
                one.friendlyName = value.bstrVal;
            VariantClear(&value);
        }
        LPOLESTR display = nullptr;
        // The display name is allocated for the caller, who must release it with CoTaskMemFree
        // once it has been copied.
        if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &display)) && display) {
            one.displayName = display;
            CoTaskMemFree(display);
        }
        all.push_back(std::move(one));
    }
    return all;
}

// Creates the filter of the entry whose friendly name equals the given one exactly. Without a
// match the result is a null reference and no failure is recorded here, so callers check it before
// use.
Ref<IBaseFilter> Bind(const std::vector<Compressor>& all, const char* name)
{
    Ref<IBaseFilter> filter;
    for (const Compressor& one : all) {
        if (one.friendlyName == Wide(name)) {
            EXPECT_EQ(S_OK, one.moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                                      filter.outVoid()));
        }
    }
    return filter;
}

// Polls the graph's event queue until it reports completion or an abort, and returns that code. It
// returns 0 when the time runs out, so comparing the result with EC_COMPLETE fails for an abort
// and a timeout alike. Other events are discarded.
LONG WaitForEnd(IMediaEventEx* events, int seconds = 60)
{
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        // A timeout of 0 makes GetEvent return at once, so the inner loop empties the queue and
        // the sleep below sets the polling pace.
        while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
            // The parameters are released before the code is examined, so the final event's are
            // freed too before the early return.
            events->FreeEventParams(code, p1, p2);
            if (code == EC_COMPLETE || code == EC_ERRORABORT)
                return code;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

} // namespace

// Whole lists are compared, so a missing, additional, repeated or reordered entry fails, not just
// a wrong name.
TEST(SysCompressors, CategoriesListTheCatalogueByNameWithTheirCodes)
{
    const auto video = Category(CLSID_VideoCompressorCategory);
    const auto audio = Category(CLSID_AudioCompressorCategory);
    std::vector<std::u16string> wantVideo, wantAudio, gotVideo, gotAudio;
    // Each catalogue entry goes to one of the two expected lists; whatever is not video is
    // expected among the audio compressors.
    for (const auto& entry : av::EncoderCatalogue())
        (entry.kind == av::MediaKind::Video ? wantVideo : wantAudio).push_back(Wide(entry.name));
    for (const auto& one : video)
        gotVideo.push_back(one.friendlyName);
    for (const auto& one : audio)
        gotAudio.push_back(one.friendlyName);
    EXPECT_EQ(wantVideo, gotVideo);
    EXPECT_EQ(wantAudio, gotAudio);
    for (const auto& one : video) {
        if (one.friendlyName == u"DV Video Encoder") {
            // The expected ending is five characters long, a backslash and four letters. The
            // length is asserted first because size() - 5 would wrap round to a huge offset for a
            // shorter name.
            ASSERT_GE(one.displayName.size(), 5u);
            EXPECT_EQ(u"\\dvsd", one.displayName.substr(one.displayName.size() - 5));
        }
    }
    for (const auto& one : audio) {
        // The audio entry's display name ends in a number followed by its name, where the video
        // one ends in a four-character code.
        if (one.friendlyName == u"PCM") {
            EXPECT_EQ(u"\\1PCM", one.displayName.substr(one.displayName.size() - 5));
        }
    }
}

// The interfaces live in two places: the dialogs and IDVEnc are asked of the filter itself, while
// IAMVideoCompression is asked of its output pin.
TEST(SysCompressors, EncodersGiveTheirControlInterfaces)
{
    const auto video = Category(CLSID_VideoCompressorCategory);
    Ref<IBaseFilter> dv = Bind(video, "DV Video Encoder");
    ASSERT_NE(nullptr, dv.get());
    Ref<IAMVfwCompressDialogs> dialogs;
    ASSERT_EQ(S_OK, dv->QueryInterface(IID_IAMVfwCompressDialogs, dialogs.outVoid()));
    // S_FALSE answers that there is no such dialog to show. It is a success code, so a caller has
    // to compare with S_OK to tell the difference.
    EXPECT_EQ(S_FALSE, dialogs->ShowDialog(VfwCompressDialog_QueryConfig, nullptr));
    EXPECT_EQ(S_FALSE, dialogs->ShowDialog(VfwCompressDialog_QueryAbout, nullptr));
    // Starting at -1 shows that the 0 was really written by GetState. The null buffer asks for the
    // size of the state alone.
    int size = -1;
    EXPECT_EQ(S_OK, dialogs->GetState(nullptr, &size));
    EXPECT_EQ(0, size);
    Ref<IDVEnc> dvEnc;
    ASSERT_EQ(S_OK, dv->QueryInterface(IID_IDVEnc, dvEnc.outVoid()));
    EXPECT_EQ(S_OK, dvEnc->put_IFormatResolution(DVENCODERVIDEOFORMAT_NTSC, DVENCODERFORMAT_DVSD,
                                                 DVENCODERRESOLUTION_720x480, FALSE, nullptr));
    Ref<IPin> out(kttest::PinOf(dv.get(), u"XForm Out"));
    Ref<IAMVideoCompression> compression;
    ASSERT_EQ(S_OK, out->QueryInterface(IID_IAMVideoCompression, compression.outVoid()));
    // 0.5 has an exact binary form, so the value read back can be compared for equality without a
    // tolerance.
    EXPECT_EQ(S_OK, compression->put_Quality(0.5));
    double quality = 0;
    EXPECT_EQ(S_OK, compression->get_Quality(&quality));
    EXPECT_EQ(0.5, quality);
    Ref<IBaseFilter> mjpeg = Bind(video, "MJPEG Compressor");
    ASSERT_NE(nullptr, mjpeg.get());
    Ref<IDVEnc> none;
    EXPECT_EQ(E_NOINTERFACE, mjpeg->QueryInterface(IID_IDVEnc, none.outVoid()))
        << "IDVEnc is DV's alone";
}

// Raw AVI at a frame rate -> DV video and an audio compressor -> AVI; the DV format follows
// the input's real rate whatever was asked through IDVEnc.
TEST(SysCompressors, ConvertsToDvWithCompressedAudioAndTheFormatOfTheRealRate)
{
    const std::string folder = kttest::MakeTempDir("syscompressors");
    struct Case {
        int rateNumerator, rateDenominator;
        int askedFormat;
        int inputHeight; // a DV frame size, of the other system than the rate's
        int height;      // what the written DV must be
        const char* audioCompressor;
        const char* writtenAudio;
    };
    // Both cases ask for the wrong system on purpose. In the first, 25 frames a second comes with
    // a request for NTSC and 480 input lines, yet PAL with 576 lines must be written. The second
    // turns this round: 30000/1001, about 29.97, with PAL and 576 lines asked, must give NTSC with
    // 480.
    for (const Case& c :
         {Case{25, 1, DVENCODERVIDEOFORMAT_NTSC, 480, 576, "CCITT u-Law", "pcm_mulaw"},
          Case{30000, 1001, DVENCODERVIDEOFORMAT_PAL, 576, 480, "PCM", "pcm_s16le"}}) {
        SCOPED_TRACE(c.height);
        av::testing::ClipSpec recipe;
        recipe.container = "avi";
        recipe.videoCodec = "rawvideo";
        recipe.width = 720;
        recipe.height = c.inputHeight;
        recipe.audioCodec = "pcm_s16le";
        recipe.rateNumerator = c.rateNumerator;
        recipe.rateDenominator = c.rateDenominator;
        recipe.frames = 15;
        // The output height differs between the cases, 576 and 480, so it keeps their files apart
        // in the shared folder.
        const std::string input = folder + "/raw-" + std::to_string(c.height) + ".avi";
        const std::string output = folder + "/dv-" + std::to_string(c.height) + ".avi";
        ASSERT_TRUE(av::testing::WriteClip(recipe, input));

        Ref<IGraphBuilder> graph;
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IGraphBuilder, graph.outVoid()));
        Ref<IMediaControl> control;
        Ref<IMediaEventEx> events;
        graph->QueryInterface(IID_IMediaControl, control.outVoid());
        graph->QueryInterface(IID_IMediaEventEx, events.outVoid());
        Ref<IMediaFilter> clock;
        graph->QueryInterface(IID_IMediaFilter, clock.outVoid());
        // Without a reference clock the graph passes samples on as fast as the filters can handle
        // them, rather than at playback speed.
        clock->SetSyncSource(nullptr);
        // A failure is recorded with EXPECT because GoogleTest's fatal assertions cannot be used
        // in a function that returns a value. The filter is returned either way, and the later
        // connections depend on it.
        auto make = [&](REFCLSID clsid, const char16_t* name) {
            Ref<IBaseFilter> filter;
            EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                             filter.outVoid()));
            graph->AddFilter(filter.get(), name);
            return filter;
        };
        // ConnectDirect joins exactly these two pins and inserts no converter between them, so the
        // chain consists of the filters added here. A pin that cannot be found gives E_FAIL, which
        // the S_OK checks below catch.
        auto connect = [&](IBaseFilter* from, const char16_t* outId, IBaseFilter* to,
                           const char16_t* inId) {
            Ref<IPin> out(kttest::PinOf(from, outId));
            Ref<IPin> in(kttest::PinOf(to, inId));
            return out.get() && in.get() ? graph->ConnectDirect(out.get(), in.get(), nullptr)
                                         : E_FAIL;
        };
        Ref<IBaseFilter> source;
        ASSERT_EQ(S_OK, graph->AddSourceFilter(Wide(input).c_str(), u"File", source.out()));
        Ref<IBaseFilter> splitter = make(CLSID_AviSplitter, u"Splitter");
        // The category list is a temporary that is gone after this statement; the filter stays
        // alive through the reference that Bind returned.
        Ref<IBaseFilter> dv = Bind(Category(CLSID_VideoCompressorCategory), "DV Video Encoder");
        Ref<IBaseFilter> sound = Bind(Category(CLSID_AudioCompressorCategory), c.audioCompressor);
        ASSERT_TRUE(dv.get() && sound.get());
        graph->AddFilter(dv.get(), u"Video Compressor");
        graph->AddFilter(sound.get(), u"Audio Compressor");
        Ref<IDVEnc> dvEnc;
        ASSERT_EQ(S_OK, dv->QueryInterface(IID_IDVEnc, dvEnc.outVoid()));
        // The request is made before any pin is connected, so the check after the connections
        // shows whether the input's rate has overridden it.
        ASSERT_EQ(S_OK, dvEnc->put_IFormatResolution(c.askedFormat, DVENCODERFORMAT_DVSD,
                                                     DVENCODERRESOLUTION_720x480, FALSE, nullptr));
        Ref<IBaseFilter> mux = make(CLSID_AviDest, u"Avi Mux");
        Ref<IBaseFilter> writer = make(CLSID_FileWriter, u"File Writer");
        Ref<IFileSinkFilter> sink;
        ASSERT_EQ(S_OK, writer->QueryInterface(IID_IFileSinkFilter, sink.outVoid()));
        ASSERT_EQ(S_OK, sink->SetFileName(Wide(output).c_str(), nullptr));

        // The connections run from the source downwards. The splitter has to see the file before
        // it can offer its stream pins, and the multiplexer's second input is looked up after the
        // first has been connected.
        ASSERT_EQ(S_OK, connect(source.get(), u"Output", splitter.get(), u"Input"));
        ASSERT_EQ(S_OK, connect(splitter.get(), u"Stream 00", dv.get(), u"XForm In"));
        ASSERT_EQ(S_OK, connect(splitter.get(), u"Stream 01", sound.get(), u"XForm In"));
        ASSERT_EQ(S_OK, connect(dv.get(), u"XForm Out", mux.get(), u"Input 01"));
        ASSERT_EQ(S_OK, connect(sound.get(), u"XForm Out", mux.get(), u"Input 02"));
        ASSERT_EQ(S_OK, connect(mux.get(), u"AVI Out", writer.get(), u"in"));
        int videoFormat = 0;
        // The format is read back once the input type is known and before the graph runs. The
        // other values are not needed, so null is passed for them.
        dvEnc->get_IFormatResolution(&videoFormat, nullptr, nullptr, FALSE, nullptr);
        EXPECT_EQ(c.height == 480 ? DVENCODERVIDEOFORMAT_NTSC : DVENCODERVIDEOFORMAT_PAL,
                  videoFormat);

        // Run may return S_FALSE while the graph is still changing state, so any success code is
        // accepted.
        ASSERT_TRUE(SUCCEEDED(control->Run()));
        ASSERT_EQ(EC_COMPLETE, WaitForEnd(events.get()));
        // The graph is stopped before the output is read back, so that the file is no longer being
        // written.
        control->Stop();

        const auto in = av::ReadMediaFacts(input);
        const auto out = av::ReadMediaFacts(output);
        ASSERT_TRUE(in && out);
        EXPECT_EQ("dvvideo", out->videoCodec);
        EXPECT_EQ(720, out->width);
        EXPECT_EQ(c.height, out->height);
        // The tolerance of 0.01 is narrow enough to tell 29.97 from 30, which are 0.03 apart.
        EXPECT_NEAR(static_cast<double>(c.rateNumerator) / c.rateDenominator, out->frameRate, 0.01);
        // Fifteen frames last 0.6 seconds at 25 a second and about 0.5 at 29.97, so 0.1 seconds
        // allows a difference of some three frames.
        EXPECT_NEAR(in->durationSeconds, out->durationSeconds, 0.1);
        EXPECT_EQ(c.writtenAudio, out->audioCodec);
        EXPECT_EQ(1, out->audioStreams);
        EXPECT_EQ(in->sampleRate, out->sampleRate);
    }
}

namespace {

// Whether FFmpeg's encoder opens at this size in planar 4:2:0 (the JPEG range for MJPEG).
bool CodecOpensAt(const char* name, int width, int height)
{
    // A refused size is an expected answer here, so FFmpeg's messages about it are silenced. The
    // level is global to the process and stays set after the return.
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    // An encoder that FFmpeg does not have and a failed allocation both end here and count as not
    // opening.
    if (!c)
        return false;
    c->width = width;
    c->height = height;
    c->pix_fmt = codec->id == AV_CODEC_ID_MJPEG ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    // A time base is set because video encoders need a valid one to open; without it the result
    // would say nothing about the size. It is the inverse of the frame rate below.
    c->time_base = AVRational{1, 25};
    c->framerate = AVRational{25, 1};
    const bool ok = avcodec_open2(c, codec, nullptr) >= 0;
    // The context is freed whether or not the encoder opened, so the result is saved first.
    avcodec_free_context(&c);
    return ok;
}

// A raw AVI clip of that size read up to its splitter, and a compressor of the catalogue, in one
// graph; the test connects them.
struct RawInput {
    Ref<IGraphBuilder> graph;
    Ref<IBaseFilter> splitter;
    // Stays null when the clip could not be written or the compressor was not found, so tests
    // assert it before they call ConnectCompressor.
    Ref<IBaseFilter> compressor;

    // Builds everything up to the splitter's output and leaves the compressor unconnected. A
    // constructor cannot use GoogleTest's fatal assertions, so problems are recorded as failures
    // and the two that leave no compressor return early.
    RawInput(const std::string& folder, int width, int height, const char* compressorName)
    {
        av::testing::ClipSpec recipe;
        recipe.container = "avi";
        recipe.videoCodec = "rawvideo";
        recipe.width = width;
        recipe.height = height;
        // Two frames are enough, since the tests using this connect the graph and do not run it.
        recipe.frames = 2;
        const std::string input =
            folder + "/raw-" + std::to_string(width) + "x" + std::to_string(height) + ".avi";
        if (!av::testing::WriteClip(recipe, input)) {
            ADD_FAILURE() << "no clip";
            return;
        }
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IGraphBuilder, graph.outVoid()));
        // A local reference is enough for the source, because the graph holds its own to each
        // filter added to it.
        Ref<IBaseFilter> source;
        EXPECT_EQ(S_OK, graph->AddSourceFilter(Wide(input).c_str(), u"File", source.out()));
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_AviSplitter, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IBaseFilter, splitter.outVoid()));
        graph->AddFilter(splitter.get(), u"Splitter");
        Ref<IBaseFilter> bound = Bind(Category(CLSID_VideoCompressorCategory), compressorName);
        // Swapping the raw pointers hands the reference over to the member without changing its
        // count; the local one is left with the member's null and has nothing to release.
        std::swap(compressor.p, bound.p);
        if (!compressor.get()) {
            ADD_FAILURE() << "no compressor " << compressorName;
            return;
        }
        graph->AddFilter(compressor.get(), u"Video Compressor");
        Ref<IPin> out(kttest::PinOf(source.get(), u"Output"));
        Ref<IPin> in(kttest::PinOf(splitter.get(), u"Input"));
        // This connection lets the splitter read the clip's header, after which it has the stream
        // pin that ConnectCompressor looks up.
        EXPECT_EQ(S_OK, graph->ConnectDirect(out.get(), in.get(), nullptr));
    }

    // Returns the result instead of asserting it, because one test expects a refusal for some
    // sizes. E_FAIL also covers a pin that was not found.
    HRESULT ConnectCompressor()
    {
        Ref<IPin> out(kttest::PinOf(splitter.get(), u"Stream 00"));
        Ref<IPin> in(kttest::PinOf(compressor.get(), u"XForm In"));
        return out.get() && in.get() ? graph->ConnectDirect(out.get(), in.get(), nullptr) : E_FAIL;
    }
};

} // namespace

// A picture size the codec cannot code is refused when the pins connect, not when the graph
// starts: DV takes its two frame sizes only, and a codec that cannot take odd sizes refuses them.
TEST(SysCompressors, AnInputOfASizeTheCodecCannotCodeDoesNotConnect)
{
    const std::string folder = kttest::MakeTempDir("syscompressorsizes");
    struct Case {
        const char* compressor;
        const char* encoder;
        int width, height;
    };
    const Case cases[] = {
        {"DV Video Encoder", "dvvideo", 160, 120},   {"DV Video Encoder", "dvvideo", 720, 576},
        {"DV Video Encoder", "dvvideo", 720, 480},   {"MJPEG Compressor", "mjpeg", 161, 121},
        {"Windows Media Video 7", "wmv1", 161, 121}, {"Windows Media Video 7", "wmv1", 160, 120},
    };
    int refused = 0, accepted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.compressor) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        if (!av::FindEncoderByName(c.compressor))
            continue; // not in this FFmpeg
        // DV's two sizes are written out here, so 160x120 must be refused and 720x576 accepted.
        // For the other codecs FFmpeg itself is asked, so the expectation follows what its encoder
        // does with the size.
        const bool codes = std::string(c.encoder) == "dvvideo"
                               ? c.width == 720 && (c.height == 576 || c.height == 480)
                               : CodecOpensAt(c.encoder, c.width, c.height);
        RawInput input(folder, c.width, c.height, c.compressor);
        ASSERT_TRUE(input.compressor.get());
        const HRESULT hr = input.ConnectCompressor();
        // Agreement is checked in both directions: a size that cannot be coded must fail to
        // connect, and one that can must succeed.
        EXPECT_EQ(codes, SUCCEEDED(hr)) << std::hex << hr;
        (codes ? accepted : refused) += 1;
    }
    // These totals keep the test from passing when too many cases were skipped. The DV cases yield
    // one refusal and two acceptances, so with them a second refusal must come from another codec
    // at 161x121.
    EXPECT_GT(refused, 1);
    EXPECT_GT(accepted, 1);
}

// The output pin takes only the type the encoder writes for its input: the same subtype with
// another picture size is refused.
TEST(SysCompressors, TheOutputTakesOnlyTheWholeTypeItWrites)
{
    const std::string folder = kttest::MakeTempDir("syscompressortypes");
    for (const char* name : {"DV Video Encoder", "MJPEG Compressor"}) {
        SCOPED_TRACE(name);
        // 720x576 is a size DV can code, so the same input connects to both compressors.
        RawInput input(folder, 720, 576, name);
        ASSERT_TRUE(input.compressor.get());
        ASSERT_EQ(S_OK, input.ConnectCompressor());
        Ref<IPin> out(kttest::PinOf(input.compressor.get(), u"XForm Out"));
        ASSERT_TRUE(out.get());
        Ref<IEnumMediaTypes> types;
        ASSERT_EQ(S_OK, out->EnumMediaTypes(types.out()));
        AM_MEDIA_TYPE* own = nullptr;
        // The pin hands out an allocated type that belongs to the caller, hence the
        // DeleteMediaType at the end of the loop.
        ASSERT_EQ(S_OK, types->Next(1, &own, nullptr));
        // The unchanged type has to be accepted first; otherwise the refusals below could have
        // some other cause than the edited size.
        EXPECT_EQ(S_OK, out->QueryAccept(own));
        ASSERT_NE(nullptr, MediaTypeBitmapHeader(*own));
        // The header lies inside the type's own format block, so writing through this pointer
        // changes the type that is passed to QueryAccept.
        auto* header = const_cast<BITMAPINFOHEADER*>(MediaTypeBitmapHeader(*own));
        const LONG height = header->biHeight;
        // A height of 576 becomes 480, which DV could code for another input. The refusal
        // therefore shows that the pin compares with its current input and not with the sizes the
        // codec supports.
        header->biHeight = height == 576 ? 480 : 576; // the same subtype, the other frame size
        EXPECT_EQ(S_FALSE, out->QueryAccept(own));
        // The height is put back before the width is changed, so that the width alone is wrong in
        // the second refusal.
        header->biHeight = height;
        header->biWidth = 360;
        EXPECT_EQ(S_FALSE, out->QueryAccept(own));
        DeleteMediaType(own);
    }
}
