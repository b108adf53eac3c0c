// The compressor categories: the catalogue's encoders as monikers with their names, bound to
// encoder filters with the control interfaces the engine uses, and conversions through them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/av/EncoderCatalogue.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "platform/com/ComInterfaces.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/OleAuto.h"
#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/FilterGraph.h"
#include "platform/dshow/tests/TestFilters.h"
#include "testsupport/TempHome.h"

using kttest::Ref;

namespace {

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

struct Compressor {
    std::u16string friendlyName;
    std::u16string displayName;
    Ref<IMoniker> moniker;
};

std::vector<Compressor> Category(REFCLSID category)
{
    std::vector<Compressor> all;
    Ref<ICreateDevEnum> devices;
    EXPECT_EQ(S_OK, CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                     devices.outVoid()));
    Ref<IEnumMoniker> monikers;
    if (devices->CreateClassEnumerator(category, monikers.out(), 0) != S_OK)
        return all;
    IMoniker* moniker = nullptr;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
        Compressor one{u"", u"", Ref<IMoniker>(moniker)};
        Ref<IPropertyBag> bag;
        if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.outVoid()))) {
            VARIANT value;
            VariantInit(&value);
            if (SUCCEEDED(bag->Read(u"FriendlyName", &value, nullptr)) && value.vt == VT_BSTR)
                one.friendlyName = value.bstrVal;
            VariantClear(&value);
        }
        LPOLESTR display = nullptr;
        if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &display)) && display) {
            one.displayName = display;
            CoTaskMemFree(display);
        }
        all.push_back(std::move(one));
    }
    return all;
}

Ref<IBaseFilter> Bind(const std::vector<Compressor>& all, const char* name)
{
    Ref<IBaseFilter> filter;
    for (const Compressor& one : all) {
        if (one.friendlyName == Wide(name)) {
            EXPECT_EQ(S_OK, one.moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.outVoid()));
        }
    }
    return filter;
}

LONG WaitForEnd(IMediaEventEx* events, int seconds = 60)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
            events->FreeEventParams(code, p1, p2);
            if (code == EC_COMPLETE || code == EC_ERRORABORT)
                return code;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

}  // namespace

TEST(SysCompressors, CategoriesListTheCatalogueByNameWithTheirCodes)
{
    const auto video = Category(CLSID_VideoCompressorCategory);
    const auto audio = Category(CLSID_AudioCompressorCategory);
    std::vector<std::u16string> wantVideo, wantAudio, gotVideo, gotAudio;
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
            ASSERT_GE(one.displayName.size(), 5u);
            EXPECT_EQ(u"\\dvsd", one.displayName.substr(one.displayName.size() - 5));
        }
    }
    for (const auto& one : audio) {
        if (one.friendlyName == u"PCM") {
            EXPECT_EQ(u"\\1PCM", one.displayName.substr(one.displayName.size() - 5));
        }
    }
}

TEST(SysCompressors, EncodersGiveTheirControlInterfaces)
{
    const auto video = Category(CLSID_VideoCompressorCategory);
    Ref<IBaseFilter> dv = Bind(video, "DV Video Encoder");
    ASSERT_NE(nullptr, dv.get());
    Ref<IAMVfwCompressDialogs> dialogs;
    ASSERT_EQ(S_OK, dv->QueryInterface(IID_IAMVfwCompressDialogs, dialogs.outVoid()));
    EXPECT_EQ(S_FALSE, dialogs->ShowDialog(VfwCompressDialog_QueryConfig, nullptr));
    EXPECT_EQ(S_FALSE, dialogs->ShowDialog(VfwCompressDialog_QueryAbout, nullptr));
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
    EXPECT_EQ(S_OK, compression->put_Quality(0.5));
    double quality = 0;
    EXPECT_EQ(S_OK, compression->get_Quality(&quality));
    EXPECT_EQ(0.5, quality);
    Ref<IBaseFilter> mjpeg = Bind(video, "MJPEG Compressor");
    ASSERT_NE(nullptr, mjpeg.get());
    Ref<IDVEnc> none;
    EXPECT_EQ(E_NOINTERFACE, mjpeg->QueryInterface(IID_IDVEnc, none.outVoid())) << "IDVEnc is DV's alone";
}

// Raw AVI at a frame rate -> DV video and an audio compressor -> AVI; the DV format follows
// the input's real rate whatever was asked through IDVEnc.
TEST(SysCompressors, ConvertsToDvWithCompressedAudioAndTheFormatOfTheRealRate)
{
    const std::string folder = kttest::MakeTempDir("syscompressors");
    struct Case {
        int rateNumerator, rateDenominator;
        int askedFormat;
        int height;  // what the written DV must be
        const char* audioCompressor;
        const char* writtenAudio;
    };
    for (const Case& c : {Case{25, 1, DVENCODERVIDEOFORMAT_NTSC, 576, "CCITT u-Law", "pcm_mulaw"},
                          Case{30000, 1001, DVENCODERVIDEOFORMAT_PAL, 480, "PCM", "pcm_s16le"}}) {
        SCOPED_TRACE(c.height);
        av::testing::ClipSpec recipe;
        recipe.container = "avi";
        recipe.videoCodec = "rawvideo";
        recipe.audioCodec = "pcm_s16le";
        recipe.rateNumerator = c.rateNumerator;
        recipe.rateDenominator = c.rateDenominator;
        recipe.frames = 15;
        const std::string input = folder + "/raw-" + std::to_string(c.height) + ".avi";
        const std::string output = folder + "/dv-" + std::to_string(c.height) + ".avi";
        ASSERT_TRUE(av::testing::WriteClip(recipe, input));

        Ref<IGraphBuilder> graph;
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                         graph.outVoid()));
        Ref<IMediaControl> control;
        Ref<IMediaEventEx> events;
        graph->QueryInterface(IID_IMediaControl, control.outVoid());
        graph->QueryInterface(IID_IMediaEventEx, events.outVoid());
        Ref<IMediaFilter> clock;
        graph->QueryInterface(IID_IMediaFilter, clock.outVoid());
        clock->SetSyncSource(nullptr);
        auto make = [&](REFCLSID clsid, const char16_t* name) {
            Ref<IBaseFilter> filter;
            EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, filter.outVoid()));
            graph->AddFilter(filter.get(), name);
            return filter;
        };
        auto connect = [&](IBaseFilter* from, const char16_t* outId, IBaseFilter* to, const char16_t* inId) {
            Ref<IPin> out(kttest::PinOf(from, outId));
            Ref<IPin> in(kttest::PinOf(to, inId));
            return out.get() && in.get() ? graph->ConnectDirect(out.get(), in.get(), nullptr) : E_FAIL;
        };
        Ref<IBaseFilter> source;
        ASSERT_EQ(S_OK, graph->AddSourceFilter(Wide(input).c_str(), u"File", source.out()));
        Ref<IBaseFilter> splitter = make(CLSID_AviSplitter, u"Splitter");
        Ref<IBaseFilter> dv = Bind(Category(CLSID_VideoCompressorCategory), "DV Video Encoder");
        Ref<IBaseFilter> sound = Bind(Category(CLSID_AudioCompressorCategory), c.audioCompressor);
        ASSERT_TRUE(dv.get() && sound.get());
        graph->AddFilter(dv.get(), u"Video Compressor");
        graph->AddFilter(sound.get(), u"Audio Compressor");
        Ref<IDVEnc> dvEnc;
        ASSERT_EQ(S_OK, dv->QueryInterface(IID_IDVEnc, dvEnc.outVoid()));
        ASSERT_EQ(S_OK, dvEnc->put_IFormatResolution(c.askedFormat, DVENCODERFORMAT_DVSD, DVENCODERRESOLUTION_720x480,
                                                     FALSE, nullptr));
        Ref<IBaseFilter> mux = make(CLSID_AviDest, u"Avi Mux");
        Ref<IBaseFilter> writer = make(CLSID_FileWriter, u"File Writer");
        Ref<IFileSinkFilter> sink;
        ASSERT_EQ(S_OK, writer->QueryInterface(IID_IFileSinkFilter, sink.outVoid()));
        ASSERT_EQ(S_OK, sink->SetFileName(Wide(output).c_str(), nullptr));

        ASSERT_EQ(S_OK, connect(source.get(), u"Output", splitter.get(), u"Input"));
        ASSERT_EQ(S_OK, connect(splitter.get(), u"Stream 00", dv.get(), u"XForm In"));
        ASSERT_EQ(S_OK, connect(splitter.get(), u"Stream 01", sound.get(), u"XForm In"));
        ASSERT_EQ(S_OK, connect(dv.get(), u"XForm Out", mux.get(), u"Input 01"));
        ASSERT_EQ(S_OK, connect(sound.get(), u"XForm Out", mux.get(), u"Input 02"));
        ASSERT_EQ(S_OK, connect(mux.get(), u"AVI Out", writer.get(), u"in"));
        int videoFormat = 0;
        dvEnc->get_IFormatResolution(&videoFormat, nullptr, nullptr, FALSE, nullptr);
        EXPECT_EQ(c.height == 480 ? DVENCODERVIDEOFORMAT_NTSC : DVENCODERVIDEOFORMAT_PAL, videoFormat);

        ASSERT_TRUE(SUCCEEDED(control->Run()));
        ASSERT_EQ(EC_COMPLETE, WaitForEnd(events.get()));
        control->Stop();

        const auto in = av::ReadMediaFacts(input);
        const auto out = av::ReadMediaFacts(output);
        ASSERT_TRUE(in && out);
        EXPECT_EQ("dvvideo", out->videoCodec);
        EXPECT_EQ(720, out->width);
        EXPECT_EQ(c.height, out->height);
        EXPECT_NEAR(static_cast<double>(c.rateNumerator) / c.rateDenominator, out->frameRate, 0.01);
        EXPECT_NEAR(in->durationSeconds, out->durationSeconds, 0.1);
        EXPECT_EQ(c.writtenAudio, out->audioCodec);
        EXPECT_EQ(1, out->audioStreams);
        EXPECT_EQ(in->sampleRate, out->sampleRate);
    }
}
