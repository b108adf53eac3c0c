// The multiplexers, the writers, the DV splitter and the smart tee in running graphs of the
// platform's own filters, over clips the tests make; what they write is read back by FFmpeg.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/av/Demuxer.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/FilterGraph.h"
#include "platform/dshow/SysDvMux.h"
#include "platform/dshow/SysFilters.h"
#include "platform/dshow/SysStreamMux.h"
#include "testsupport/TestFilters.h"
#include "testsupport/SysTestGraph.h"
#include "testsupport/TempHome.h"

using kttest::Ref;
using kttest::Wide;
using kttest::WriteNamedClip;

namespace {

using Graph = kttest::SysTestGraph;

// Puts clips through the multiplexers, the writers, the DV splitter and the smart tee, and
// compares the written file, or the samples that reach test sinks, with the source clip. The
// fixture writes the clips once for the whole suite into a shared folder, and each test builds its
// own graphs over them. A file name is set before the graph runs, and the file is read back after
// the run has ended. The helpers that use ASSERT return void, so a failure inside one ends that
// helper, not the test that called it.
void SetFile(IBaseFilter* writer, const std::string& path)
{
    Ref<IFileSinkFilter> sink;
    ASSERT_EQ(S_OK, writer->QueryInterface(IID_IFileSinkFilter, sink.outVoid()));
    ASSERT_EQ(S_OK, sink->SetFileName(Wide(path).c_str(), nullptr));
}

// Gives the seconds written so far, or -1 when the filter has no IPassTime or the call fails. As
// -1 lies below each time a test waits for or expects, it does not pass for progress.
double PassTime(IBaseFilter* filter)
{
    Ref<IPassTime> passTime;
    if (FAILED(filter->QueryInterface(IID_IPassTime, passTime.outVoid())))
        return -1;
    double seconds = -1;
    EXPECT_EQ(S_OK, passTime->GetPassTime(&seconds));
    return seconds;
}

// Every packet of the first stream of a kind, read straight from the file.
std::vector<std::vector<uint8_t>> PacketsOf(const std::string& path, av::Container container,
                                            av::MediaKind kind)
{
    // Stays empty when the file does not open or has no such stream, so an empty result has to be
    // ruled out before two of them are compared.
    std::vector<std::vector<uint8_t>> packets;
    auto demuxer = av::Demuxer::OpenFile(path, container);
    if (!demuxer || !demuxer->FirstStream(kind))
        return packets;
    // The container mixes the streams, so packets are picked by the index of the first stream of
    // the kind.
    const int wanted = demuxer->FirstStream(kind)->index;
    av::MediaPacket packet;
    while (demuxer->ReadPacket(&packet) == av::Demuxer::Read::Packet)
        if (packet.stream == wanted)
            packets.push_back(packet.data);
    return packets;
}

int64_t FileSize(const std::string& path)
{
    // Opened at its end, so the position read next is the size in bytes; -1 stands for a file that
    // did not open.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return file ? static_cast<int64_t>(file.tellg()) : -1;
}

void WriteJunk(const std::string& path, size_t size)
{
    std::ofstream file(path, std::ios::binary);
    // One repeated letter, so that what is left of this content can later be searched for as a
    // run.
    const std::string junk(size, 'J');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// Shares the written clips between the tests. folder is valid only between the suite's set-up and
// tear-down, so Clip can be called only in that time.
class SysMuxerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new std::string(kttest::MakeTempDir("sysmux"));
        for (const char* name : {"dv.avi", "tone.wav", "mjpeg.avi", "uncompressed.avi"})
            WriteNamedClip(*folder, name);
        // A 480-line clip at 30000/1001 pictures a second. Its ten frames last 10 x 1001 / 30000,
        // about 0.334 s, and the fractional rate brings out rounding in frame times.
        av::testing::ClipSpec ntsc;
        ntsc.container = "avi";
        ntsc.videoCodec = "dvvideo";
        ntsc.audioCodec = "pcm_s16le";
        ntsc.width = 720, ntsc.height = 480;
        ntsc.rateNumerator = 30000, ntsc.rateDenominator = 1001;
        ntsc.frames = 10;
        ntsc.sampleRate = 48000, ntsc.channels = 2;
        EXPECT_TRUE(av::testing::WriteClip(ntsc, *folder + "/dv-ntsc.avi"));
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static std::string Clip(const char* name) { return *folder + "/" + name; }
    // A DV AVI clip through the DV multiplexer into a file, and through it and the DV splitter.
    void DvMuxToFile(const std::string& clip, const std::string& out);
    void DvRoundTrip(const std::string& clip);
    static std::string* folder;
};
std::string* SysMuxerTest::folder = nullptr;

// Builds dv.avi's splitter into the DV multiplexer.
void BuildDvMux(Graph& graph, const std::string& clip, IBaseFilter** mux)
{
    // mux is assigned before the first ASSERT, so the caller gets its pointer even when a
    // connection fails and only this helper returns. The splitter's streams appear after its input
    // is connected, which fixes the order of the Connect calls.
    IBaseFilter* source = graph.AddSource(clip);
    IBaseFilter* splitter = graph.Add(CLSID_AviSplitter, u"Splitter");
    *mux = graph.Add(CLSID_DVMux, u"DV Mux");
    ASSERT_EQ(S_OK, graph.Connect(source, u"Output", splitter, u"Input"));
    ASSERT_EQ(S_OK, graph.Connect(splitter, u"Stream 00", *mux, u"Video"));
    ASSERT_EQ(S_OK, graph.Connect(splitter, u"Stream 01", *mux, u"Audio"));
}

} // namespace

TEST_F(SysMuxerTest, TheDvMuxWritesTheClipsFramesAndSoundAsARawDvFile)
{
    for (const char* name : {"dv.avi", "dv-ntsc.avi"}) {
        SCOPED_TRACE(name);
        DvMuxToFile(Clip(name), *folder + "/" + name + ".dv");
    }
}

void SysMuxerTest::DvMuxToFile(const std::string& clip, const std::string& out)
{
    const auto in = av::ReadMediaFacts(clip);
    ASSERT_TRUE(in.has_value());
    // The source stores one packet per picture, so this is the number of pictures. The file size
    // check builds on it: ten pictures of 480 lines give 10 x 120000 = 1,200,000 bytes, while a
    // 576-line picture takes 144000.
    const size_t frames = PacketsOf(clip, av::Container::Avi, av::MediaKind::Video).size();
    ASSERT_GT(frames, 0u);

    Graph graph;
    IBaseFilter* mux = nullptr;
    BuildDvMux(graph, clip, &mux);
    IBaseFilter* writer = graph.Add(CLSID_FileWriter, u"File Writer");
    SetFile(writer, out);
    ASSERT_EQ(S_OK, graph.Connect(mux, u"DV Out", writer, u"in"));
    ASSERT_EQ(EC_COMPLETE, graph.RunToEnd());

    const auto facts = av::ReadMediaFacts(out);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ("dv", facts->container);
    EXPECT_EQ(1, facts->videoStreams);
    EXPECT_EQ(1, facts->audioStreams);
    EXPECT_EQ("dvvideo", facts->videoCodec);
    EXPECT_EQ(in->width, facts->width);
    EXPECT_EQ(in->height, facts->height);
    EXPECT_NEAR(in->frameRate, facts->frameRate, 0.01);
    EXPECT_EQ(in->sampleRate, facts->sampleRate);
    EXPECT_EQ(in->channels, facts->channels);
    // Durations may differ by one picture, which is 0.04 s at 25 pictures a second; the 1e-6
    // absorbs floating-point rounding.
    EXPECT_NEAR(in->durationSeconds, facts->durationSeconds, 1.0 / in->frameRate + 1e-6);
    // One whole DV frame per picture, nothing else.
    EXPECT_EQ(static_cast<int64_t>(frames) * (in->height == 576 ? 144000 : 120000), FileSize(out));
    EXPECT_NEAR(in->durationSeconds, PassTime(mux), 1.0 / in->frameRate + 1e-6);
}

TEST_F(SysMuxerTest, TheDvMuxWritesPicturesAloneWhenNoSoundIsConnected)
{
    const std::string clip = Clip("dv.avi");
    const std::string out = *folder + "/silent.dv";
    Graph graph;
    IBaseFilter* source = graph.AddSource(clip);
    IBaseFilter* splitter = graph.Add(CLSID_AviSplitter, u"Splitter");
    IBaseFilter* mux = graph.Add(CLSID_DVMux, u"DV Mux");
    IBaseFilter* writer = graph.Add(CLSID_FileWriter, u"File Writer");
    SetFile(writer, out);
    ASSERT_EQ(S_OK, graph.Connect(source, u"Output", splitter, u"Input"));
    ASSERT_EQ(S_OK, graph.Connect(splitter, u"Stream 00", mux, u"Video"));
    ASSERT_EQ(S_OK, graph.Connect(mux, u"DV Out", writer, u"in"));
    CMediaType interleaved;
    {
        // The type is read from the writer's input, where it is what the multiplexer agreed to
        // deliver. The inner block drops the pin reference before the graph runs.
        Ref<IPin> pin(kttest::PinOf(writer, u"in"));
        ASSERT_EQ(S_OK, pin->ConnectionMediaType(&interleaved));
    }
    SysDvLayout layout;
    ASSERT_TRUE(SysDvLayoutOfType(interleaved, &layout));
    // The type is fixed when the pins connect, so the missing sound has to be known by then.
    EXPECT_EQ(0, layout.sampleRate) << "the format says the frames carry no sound";
    ASSERT_EQ(EC_COMPLETE, graph.RunToEnd());
    const auto facts = av::ReadMediaFacts(out);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ("dv", facts->container);
    EXPECT_EQ(1, facts->videoStreams);
    const size_t frames = PacketsOf(clip, av::Container::Avi, av::MediaKind::Video).size();
    EXPECT_EQ(static_cast<int64_t>(frames * layout.FrameBytes()), FileSize(out));
}

TEST_F(SysMuxerTest, TheDvSplitterGivesBackTheMuxedPicturesAndTheSoundUnchanged)
{
    for (const char* name : {"dv.avi", "dv-ntsc.avi"}) {
        SCOPED_TRACE(name);
        DvRoundTrip(Clip(name));
    }
}

// Sends the clip through the multiplexer straight into the DV splitter, with no file between, and
// compares the samples at the two outputs with the packets of the clip.
void SysMuxerTest::DvRoundTrip(const std::string& clip)
{
    const auto in = av::ReadMediaFacts(clip);
    ASSERT_TRUE(in.has_value());
    const auto sourcePictures = PacketsOf(clip, av::Container::Avi, av::MediaKind::Video);
    // Sound is joined into one run of bytes, because the packets of the clip and the samples of
    // the splitter need not be cut at the same places.
    std::vector<uint8_t> sourceSound;
    for (const auto& packet : PacketsOf(clip, av::Container::Avi, av::MediaKind::Audio))
        sourceSound.insert(sourceSound.end(), packet.begin(), packet.end());
    ASSERT_FALSE(sourcePictures.empty());
    ASSERT_FALSE(sourceSound.empty());

    Graph graph;
    IBaseFilter* mux = nullptr;
    BuildDvMux(graph, clip, &mux);
    IBaseFilter* splitter = graph.Add(CLSID_DVSplitter, u"DV Splitter");
    ASSERT_EQ(S_OK, graph.Connect(mux, u"DV Out", splitter, u"Input"));
    CMediaType interleaved;
    {
        Ref<IPin> pin(kttest::PinOf(splitter, u"Input"));
        ASSERT_EQ(S_OK, pin->ConnectionMediaType(&interleaved));
    }
    SysDvLayout layout;
    ASSERT_TRUE(SysDvLayoutOfType(interleaved, &layout));
    // The layout recovered from the connected type has to agree with the clip: 576 lines go with
    // system50, and the sound rate is carried over.
    EXPECT_EQ(in->height == 576, layout.system50);
    EXPECT_EQ(in->sampleRate, layout.sampleRate);
    CMediaType videoType, audioType;
    // The sinks get the types the layout describes, so the connections below also test that the
    // splitter offers them.
    ASSERT_TRUE(SysDvVideoType(layout, &videoType));
    SysDvAudioType(layout, &audioType);
    auto* pictures = new kttest::TestSink({}, {videoType});
    auto* sound = new kttest::TestSink({}, {audioType});
    ASSERT_EQ(S_OK, graph.Connect(splitter, u"Video", graph.AddSink(pictures), u"In"));
    ASSERT_EQ(S_OK, graph.Connect(splitter, u"Audio", graph.AddSink(sound), u"In"));
    ASSERT_EQ(EC_COMPLETE, graph.RunToEnd());

    std::lock_guard<std::mutex> one(pictures->lock);
    std::lock_guard<std::mutex> two(sound->lock);
    ASSERT_EQ(sourcePictures.size(), pictures->received.size());
    // Frame k starts at k / rate seconds, without the drift of a rounded frame time.
    const auto frameStart = [&](size_t k) {
        // Multiplies before it divides. At 30000/1001, frame 1 starts at 333666 and frame 3 at
        // 1001000; three times the rounded 333666 would give 1000998, an error that grows with
        // each frame.
        return static_cast<REFERENCE_TIME>(k) * 10000000LL * layout.RateDenominator() /
               layout.RateNumerator();
    };
    // Each stop equals the start of the next frame, so no gap or overlap is allowed. Only the
    // first 80 bytes of a picture are compared, as the multiplexer has put the sound into the
    // frame.
    for (size_t k = 0; k < pictures->received.size(); ++k) {
        EXPECT_EQ(layout.FrameBytes(), pictures->received[k].bytes.size());
        EXPECT_EQ(frameStart(k), pictures->received[k].start);
        EXPECT_EQ(frameStart(k + 1), pictures->received[k].stop);
        // The frame's first block (its header) is the source's.
        EXPECT_TRUE(std::equal(sourcePictures[k].begin(), sourcePictures[k].begin() + 80,
                               pictures->received[k].bytes.begin()));
    }
    std::vector<uint8_t> got;
    for (const auto& record : sound->received)
        got.insert(got.end(), record.bytes.begin(), record.bytes.end());
    // DV carries the sound that falls within its frames: the clip's up to the end of its last
    // picture, and 16-bit DV sound is lossless.
    const size_t framesSound = sourcePictures.size() * static_cast<size_t>(layout.sampleRate) *
                               layout.RateDenominator() / layout.RateNumerator() * 4;
    // Ten pictures at 30000/1001 and 48 kHz hold 10 x 48000 x 1001 / 30000 = 16016 samples a
    // channel. Times 4 bytes for two 16-bit channels that is 64064 bytes. When the clip's sound
    // ends sooner, its own length is the limit.
    ASSERT_EQ(std::min(framesSound, sourceSound.size()), got.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), sourceSound.begin()));
    EXPECT_EQ(1, pictures->endOfStreams);
    EXPECT_EQ(1, sound->endOfStreams);
}

TEST_F(SysMuxerTest, TheWavMuxWritesPcmAndReportsItsPassTime)
{
    const std::string clip = Clip("tone.wav");
    const std::string out = *folder + "/copy.wav";
    const auto in = av::ReadMediaFacts(clip);
    ASSERT_TRUE(in.has_value());
    Graph graph;
    IBaseFilter* source = graph.AddSource(clip);
    IBaseFilter* parser = graph.Add(CLSID_WAVEParser, u"Splitter");
    IBaseFilter* mux = graph.Add(CLSID_WavMux, u"Wav Mux");
    IBaseFilter* writer = graph.Add(CLSID_FileWriter, u"File Writer");
    SetFile(writer, out);
    ASSERT_EQ(S_OK, graph.Connect(source, u"Output", parser, u"Input"));
    ASSERT_EQ(S_OK, graph.Connect(parser, u"Audio", mux, u"Audio In"));
    ASSERT_EQ(S_OK, graph.Connect(mux, u"Output", writer, u"in"));
    // An exact 0 also shows that the interface is there, since PassTime returns -1 without it.
    EXPECT_EQ(0.0, PassTime(mux)) << "nothing written yet";
    ASSERT_EQ(EC_COMPLETE, graph.RunToEnd());
    const auto facts = av::ReadMediaFacts(out);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ("wav", facts->container);
    EXPECT_EQ(0, facts->videoStreams);
    EXPECT_EQ(1, facts->audioStreams);
    EXPECT_EQ(in->audioCodec, facts->audioCodec);
    EXPECT_EQ(in->sampleRate, facts->sampleRate);
    EXPECT_NEAR(in->durationSeconds, facts->durationSeconds, 0.01);
    EXPECT_NEAR(in->durationSeconds, PassTime(mux), 0.01);
    // The samples are the clip's, byte for byte.
    std::vector<uint8_t> a, b;
    for (const auto& p : PacketsOf(clip, av::Container::Wav, av::MediaKind::Audio))
        a.insert(a.end(), p.begin(), p.end());
    // Two empty lists would compare equal, so the source side is checked first.
    ASSERT_FALSE(a.empty());
    // Packets are joined on both sides because the two files may be cut into packets differently.
    for (const auto& p : PacketsOf(out, av::Container::Wav, av::MediaKind::Audio))
        b.insert(b.end(), p.begin(), p.end());
    EXPECT_EQ(a, b);
}

TEST_F(SysMuxerTest, TheSinkWriterKeepsAnOldFileUntilItWritesThenLeavesNoTraceOfIt)
{
    const std::string clip = Clip("tone.wav");
    const std::string out = *folder + "/kept.wav";
    const size_t oldSize = 4 << 20; // far longer than the new file
    // 4 << 20 is 4,194,304 bytes. The old file must be the longer one, or nothing of it could be
    // left behind the end of the new one.
    WriteJunk(out, oldSize);
    Graph graph;
    IBaseFilter* source = graph.AddSource(clip);
    IBaseFilter* parser = graph.Add(CLSID_WAVEParser, u"Splitter");
    IBaseFilter* mux = graph.Add(CLSID_WavMux, u"Wav Mux");
    IBaseFilter* writer = graph.Add(CLSID_SinkWriter, u"File Writer");
    SetFile(writer, out);
    ASSERT_EQ(S_OK, graph.Connect(source, u"Output", parser, u"Input"));
    ASSERT_EQ(S_OK, graph.Connect(parser, u"Audio", mux, u"Audio In"));
    ASSERT_EQ(S_OK, graph.Connect(mux, u"Output", writer, u"Input"));
    // Named and connected: the old file is as it was until the graph runs.
    EXPECT_EQ(static_cast<int64_t>(oldSize), FileSize(out));

    ASSERT_EQ(EC_COMPLETE, graph.RunToEnd());
    const auto facts = av::ReadMediaFacts(out);
    ASSERT_TRUE(facts.has_value());
    const auto in = av::ReadMediaFacts(clip);
    EXPECT_NEAR(in->durationSeconds, facts->durationSeconds, 0.01);
    // Cut where the new file ends: no run of the old bytes is left anywhere.
    EXPECT_LT(FileSize(out), static_cast<int64_t>(oldSize));
    std::ifstream written(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(written)),
                            std::istreambuf_iterator<char>());
    // The sound may contain the byte J by chance, so a run of 64 is looked for.
    EXPECT_EQ(std::string::npos, bytes.find(std::string(64, 'J')));
    EXPECT_NEAR(in->durationSeconds, PassTime(writer), 0.01);
    LONGLONG position = 0;
    Ref<IMediaSeeking> seeking;
    ASSERT_EQ(S_OK, writer->QueryInterface(IID_IMediaSeeking, seeking.outVoid()));
    ASSERT_EQ(S_OK, seeking->GetCurrentPosition(&position));
    EXPECT_NEAR(in->durationSeconds, position * 1e-7, 0.01);
}

TEST_F(SysMuxerTest, MultiplexersRefuseWhatTheirContainerCannotHold)
{
    struct Case {
        const char* clip;
        const char16_t* output;
        const CLSID* mux;
        const char16_t* input;
        bool accepted;
    };
    // Each row names an output and the input it is offered to. The two accepted rows show that the
    // WAV multiplexer's input and the DV multiplexer's sound input do take what fits them.
    const Case cases[] = {
        {"tone.wav", u"Audio", &CLSID_WavMux, u"Audio In", true},
        {"mjpeg.avi", u"Stream 00", &CLSID_WavMux, u"Audio In", false}, // pictures
        {"tone.wav", u"Audio", &CLSID_Mp3Mux, u"Audio In", false},      // PCM is no MP3
        {"tone.wav", u"Audio", &CLSID_OggMux, u"Audio In", false},      // nor Vorbis
        {"mjpeg.avi", u"Stream 00", &CLSID_DVMux, u"Video", false},     // MJPEG is no DV
        {"dv.avi", u"Stream 00", &CLSID_DVMux, u"Audio", false}, // pictures on the sound input
        {"uncompressed.avi", u"Stream 01", &CLSID_DVMux, u"Audio", false}, // 44.1 kHz is no DV rate
        {"dv.avi", u"Stream 01", &CLSID_DVMux, u"Audio", true},
        {"dv.avi", u"Stream 00", &CLSID_DVSplitter, u"Input",
         false}, // DV pictures, not interleaved DV
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " " + GuidToString(*c.mux));
        Graph graph;
        IBaseFilter* source = graph.AddSource(Clip(c.clip));
        IBaseFilter* splitter =
            graph.Add(std::string(c.clip).ends_with(".wav") ? CLSID_WAVEParser : CLSID_AviSplitter,
                      u"Splitter");
        ASSERT_EQ(S_OK, graph.Connect(source, u"Output", splitter, u"Input"));
        IBaseFilter* mux = graph.Add(*c.mux, u"Mux");
        const HRESULT hr = graph.Connect(splitter, c.output, mux, c.input);
        EXPECT_EQ(c.accepted, SUCCEEDED(hr)) << std::hex << hr;
        Ref<IPin> in(kttest::PinOf(mux, c.input));
        Ref<IPin> peer;
        // ConnectedTo fails on a pin without a peer, so one flag serves for both checks: a refused
        // attempt may not leave the pin half connected.
        EXPECT_EQ(c.accepted, SUCCEEDED(in->ConnectedTo(peer.out())))
            << "a refusal leaves the pin free";
    }
}

TEST_F(SysMuxerTest, ADvMuxWithoutPicturesHasNoOutputTypeAndAWriterWithoutAFileDoesNotStart)
{
    Graph graph;
    IBaseFilter* mux = graph.Add(CLSID_DVMux, u"DV Mux");
    IBaseFilter* writer = graph.Add(CLSID_FileWriter, u"File Writer");
    // No input is connected, so the multiplexer has no picture format from which to work out an
    // output type.
    EXPECT_TRUE(FAILED(graph.Connect(mux, u"DV Out", writer, u"in")))
        << "no DV system without pictures";

    Graph second;
    IBaseFilter* source = second.AddSource(Clip("tone.wav"));
    IBaseFilter* parser = second.Add(CLSID_WAVEParser, u"Splitter");
    IBaseFilter* wavMux = second.Add(CLSID_WavMux, u"Wav Mux");
    IBaseFilter* sink = second.Add(CLSID_SinkWriter, u"File Writer");
    ASSERT_EQ(S_OK, second.Connect(source, u"Output", parser, u"Input"));
    ASSERT_EQ(S_OK, second.Connect(parser, u"Audio", wavMux, u"Audio In"));
    ASSERT_EQ(S_OK, second.Connect(wavMux, u"Output", sink, u"Input"));
    // Connecting works without a file name; it is the start of the graph that needs one.
    EXPECT_TRUE(FAILED(second.control->Run())) << "no file name set";
    // Puts back in the stopped state whatever had already started, so the next Run begins afresh.
    second.control->Stop();
    Ref<IFileSinkFilter> fileSink;
    ASSERT_EQ(S_OK, sink->QueryInterface(IID_IFileSinkFilter, fileSink.outVoid()));
    EXPECT_EQ(E_INVALIDARG, fileSink->SetFileName(u"", nullptr));
    // Setting the name succeeds, as SetFile asserts; the path is tried only when the graph runs.
    SetFile(sink, *folder + "/no-such-folder/out.wav");
    EXPECT_TRUE(FAILED(second.control->Run())) << "the folder does not exist";
    second.control->Stop();
}

TEST_F(SysMuxerTest, TheSmartTeeDeliversEverySampleOnBothOutputsAndHoldsItsStreamControl)
{
    Graph graph;
    IBaseFilter* source = graph.AddSource(Clip("tone.wav"));
    IBaseFilter* parser = graph.Add(CLSID_WAVEParser, u"Splitter");
    IBaseFilter* tee = graph.Add(CLSID_SmartTee, u"Smart Tee");
    ASSERT_EQ(S_OK, graph.Connect(source, u"Output", parser, u"Input"));
    ASSERT_EQ(S_OK, graph.Connect(parser, u"Audio", tee, u"Input"));
    CMediaType type;
    {
        Ref<IPin> in(kttest::PinOf(tee, u"Input"));
        ASSERT_EQ(S_OK, in->ConnectionMediaType(&type));
    }
    kttest::TestSink* sinks[2] = {new kttest::TestSink({}, {type}),
                                  new kttest::TestSink({}, {type})};
    ASSERT_EQ(S_OK, graph.Connect(tee, u"Preview", graph.AddSink(sinks[0]), u"In"));
    ASSERT_EQ(S_OK, graph.Connect(tee, u"Capture", graph.AddSink(sinks[1]), u"In"));

    Ref<IPin> capture(kttest::PinOf(tee, u"Capture"));
    Ref<IAMStreamControl> control;
    ASSERT_EQ(S_OK, capture->QueryInterface(IID_IAMStreamControl, control.outVoid()));
    // Set on the capture pin before the run, in 100 ns units: 1234 is 123.4 microseconds and 56789
    // about 5.7 ms. The later comparison still expects as many samples there as on the preview
    // pin, so the times are held and reported without cutting the stream.
    const REFERENCE_TIME start = 1234, stop = 56789;
    EXPECT_EQ(S_OK, control->StartAt(&start, 7));
    EXPECT_EQ(S_OK, control->StopAt(&stop, TRUE, 9));
    AM_STREAM_INFO info{};
    ASSERT_EQ(S_OK, control->GetInfo(&info));
    EXPECT_EQ(start, info.tStart);
    EXPECT_EQ(stop, info.tStop);
    EXPECT_EQ(7u, info.dwStartCookie);
    EXPECT_EQ(9u, info.dwStopCookie);
    // 0x13 is 0x01 for a defined start, 0x02 for a defined stop and 0x10 for the extra sample
    // asked for by TRUE in StopAt.
    EXPECT_EQ(0x13u, info.dwFlags) << "start and stop defined, extra sample asked";
    Ref<IPin> preview(kttest::PinOf(tee, u"Preview"));
    Ref<IAMStreamControl> none;
    EXPECT_EQ(E_NOINTERFACE, preview->QueryInterface(IID_IAMStreamControl, none.outVoid()));

    ASSERT_EQ(EC_COMPLETE, graph.RunToEnd());
    std::lock_guard<std::mutex> one(sinks[0]->lock);
    std::lock_guard<std::mutex> two(sinks[1]->lock);
    ASSERT_FALSE(sinks[0]->received.empty());
    ASSERT_EQ(sinks[0]->received.size(), sinks[1]->received.size());
    for (size_t k = 0; k < sinks[0]->received.size(); ++k) {
        EXPECT_EQ(sinks[0]->received[k].bytes, sinks[1]->received[k].bytes);
        EXPECT_EQ(sinks[0]->received[k].start, sinks[1]->received[k].start);
    }
    EXPECT_EQ(1, sinks[0]->endOfStreams);
    EXPECT_EQ(1, sinks[1]->endOfStreams);
}

TEST_F(SysMuxerTest, StoppingAWritingGraphMidStreamRaisesNoError)
{
    // Round 0 stops after 0.2 s of written material and round 4 after 1.0 s, so the stop falls at
    // different moments of the stream.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        Graph graph;
        auto* source = new kttest::TestSource(-1); // endless
        graph.filters.emplace_back(kttest::Make(source));
        IBaseFilter* sourceFilter = graph.filters.back().get();
        graph.builder->AddFilter(sourceFilter, u"Source");
        IBaseFilter* mux = graph.Add(CLSID_AviDest, u"Avi Mux");
        IBaseFilter* writer = graph.Add(CLSID_FileWriter, u"File Writer");
        SetFile(writer, *folder + "/endless.avi");
        ASSERT_EQ(S_OK, graph.Connect(sourceFilter, u"Out", mux, u"Input 01"));
        ASSERT_EQ(S_OK, graph.Connect(mux, u"AVI Out", writer, u"in"));
        ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Waits for written time, not clock time; the deadline ends the wait when the graph makes
        // no progress.
        while (PassTime(mux) < 0.2 * (round + 1) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Tells the two ways out of the loop apart: after a missed deadline this fails.
        ASSERT_GE(PassTime(mux), 0.2 * (round + 1)) << "the graph writes";
        graph.control->Stop();
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        // The events are read after Stop, so an error raised by a write that the stop cut short
        // would be in the queue.
        while (graph.events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
            graph.events->FreeEventParams(code, p1, p2);
            EXPECT_NE(EC_ERRORABORT, code) << "a stop is no error";
        }
    }
}

TEST_F(SysMuxerTest, TheDvSplitterStopsWithAnErrorOnSamplesThatAreNoWholeFrames)
{
    // A source that claims interleaved DV but sends a few bytes a sample.
    SysDvLayout layout;
    // The announced type is a valid one with sound at 48 kHz, so the pins connect and only the
    // size of the samples is wrong.
    layout.sampleRate = 48000;
    CMediaType interleaved;
    SysDvInterleavedType(layout, &interleaved);
    Graph graph;
    auto* source = new kttest::TestSource(5, {interleaved});
    graph.filters.emplace_back(kttest::Make(source));
    IBaseFilter* sourceFilter = graph.filters.back().get();
    graph.builder->AddFilter(sourceFilter, u"Source");
    IBaseFilter* splitter = graph.Add(CLSID_DVSplitter, u"DV Splitter");
    ASSERT_EQ(S_OK, graph.Connect(sourceFilter, u"Out", splitter, u"Input"));
    CMediaType videoType;
    ASSERT_TRUE(SysDvVideoType(layout, &videoType));
    auto* pictures = new kttest::TestSink({}, {videoType});
    // The splitter needs a connected output, or a wrongly delivered sample would have nowhere to
    // show up.
    ASSERT_EQ(S_OK, graph.Connect(splitter, u"Video", graph.AddSink(pictures), u"In"));
    EXPECT_EQ(EC_ERRORABORT, graph.RunToEnd());
    std::lock_guard<std::mutex> guard(pictures->lock);
    EXPECT_TRUE(pictures->received.empty()) << "nothing of a broken frame is passed on";
}
