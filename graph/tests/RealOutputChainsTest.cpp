// The output end of a graph over the platform's own multiplexers and writers: sound from a real
// input chain through a compressor, a multiplexer and a file writer, read back by FFmpeg; the DV
// multiplexer and splitter and the tees as the wrappers find them.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "graph/wrappers/CCompressorFilters.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/wrappers/CFileSourceFilter.h"
#include "graph/wrappers/COutputWrappers.h"
#include "graph/wrappers/CSplitterWrappers.h"
#include "graph/wrappers/UFilterUtils.h"
#include "graph/input/UFiltersUtils.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "testsupport/TempHome.h"

namespace graphtest {
namespace {

// Builds filter graphs by hand from a source to a file writer, runs them without a clock, and
// reads the finished file back to compare its streams, codec and length with what went in. Filters
// are created first, then connected from the source onwards, and the writer is released before the
// file is read. The fixture supplies the event window, a temporary folder and a short tone, and
// RunToCompletion() turns the graph's end event into a plain yes or no. The tee test at the end
// runs nothing and only looks at pins.
constexpr int kTimeoutMs = 60000; // generous: the runs take well under a second

// A missing file gives -1, which keeps it apart from an empty one at 0; the audio test relies on
// this to see that the old file was deleted.
int64_t FileSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

void WriteJunk(const std::string& path, size_t size)
{
    std::ofstream file(path, std::ios::binary);
    const std::string junk(size, 'J');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// No video codec is set, so the clip holds sound alone, yet the frame count still decides its
// length: 25 frames at the default rate make 44100 samples a channel.
av::testing::ClipSpec Tone()
{
    av::testing::ClipSpec setup;
    setup.container = "wav";
    setup.audioCodec = "pcm_s16le";
    setup.sampleRate = 44100;
    setup.channels = 2;
    setup.frames = 25; // one second
    return setup;
}

// Picks the wrapper class to construct. Both are held through a CFileSinkFilter pointer, so the
// rest of the test is the same for either.
enum class EWriter { kFileWriter, kFileSink };

// One row describes both the chain to build and the facts expected back. The container picks the
// multiplexer and also the call that reports progress.
struct SAudioCase {
    const char* name;
    const char* compressor;  // null: the chain's PCM as it comes
    ESplitterType container; // for the multiplexer
    EWriter writer;
    const char* demuxer; // what FFmpeg reads back
    const char* codec;
    double slack; // seconds a codec may add or take at the ends
};

// Whatever is neither WAV nor Ogg gets the MP3 multiplexer, kSplitterMpeg1 included. A row with a
// new container needs its own case here, or it would be written as MP3.
std::unique_ptr<CMultiplexerFilter> MakeAudioMux(CDirectShowGraph* graph, ESplitterType container)
{
    switch (container) {
    case kSplitterWav:
        return std::make_unique<CWavMultiplexer>(graph, "Wav Mux");
    case kSplitterOgg:
        return std::make_unique<COggVorbisMultiplexer>(graph, "Ogg Mux");
    default:
        return std::make_unique<CMp3Multiplexer>(graph, "Mp3 Mux");
    }
}

class RealOutputChainsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The window comes first because RunToCompletion() hands it to the graph and waits on its
        // handle.
        ASSERT_TRUE(window.CreateEventWindow());
        folder = kttest::MakeTempDir();
        tone = folder + "/tone.wav";
        std::string error;
        ASSERT_TRUE(av::testing::WriteClip(Tone(), tone, &error)) << error;
    }

    // Runs the graph unpaced to its end; true when it completed without an error.
    bool RunToCompletion(CDirectShowGraph& graph)
    {
        CRecorder recorder;
        graph.SetVideoWindow(&window);
        // Without a reference clock the samples are not held back to their presentation times, so
        // a clip runs as fast as the filters can work.
        graph.TurnOffReferenceClock();
        // Added before Play(), so that the end of a very short clip cannot slip by unrecorded.
        graph.AddListener(&recorder);
        const bool played = graph.Play();
        // A failed Play() skips the wait, and any result other than msgGraphComplete counts as a
        // failure. Neither case returns early, so the cleanup below still runs.
        const bool completed =
            played && recorder.WaitForEnd(kTimeoutMs, window.GetSafeHwnd()) == msgGraphComplete;
        // The recorder is local, so the graph must forget it before this function returns.
        graph.RemoveListener(&recorder);
        graph.Stop();
        return completed;
    }

    // A clip of pictures and sound through the DV encoder and multiplexer into a file.
    void CompressToDv(const av::testing::ClipSpec& setup);

    StCom com;
    CDirectShowWindow window;
    std::string folder;
    std::string tone;
};

TEST_F(RealOutputChainsTest, SoundIsWrittenThroughEachAudioMultiplexerAndReadsBackWhole)
{
    // PCM and A-law map one sample to one sample and get a millisecond of slack. MP3 works in
    // frames of 1152 samples, about 26 ms at 44100 Hz, so 0.08 s allows roughly three frames of
    // delay and padding.
    const SAudioCase cases[] = {
        {"copy.wav", nullptr, kSplitterWav, EWriter::kFileWriter, "wav", "pcm_s16le", 0.001},
        {"alaw.wav", "CCITT A-Law", kSplitterWav, EWriter::kFileWriter, "wav", "pcm_alaw", 0.001},
        {"layer3.wav", "MPEG Layer-3", kSplitterWav, EWriter::kFileWriter, "wav", "mp3", 0.08},
        {"tone.mp3", "MPEG Layer-3", kSplitterMpeg1, EWriter::kFileSink, "mp3", "mp3", 0.08},
        {"tone.ogg", "Vorbis Encoder", kSplitterOgg, EWriter::kFileSink, "ogg", "vorbis", 0.03},
    };
    const auto in = av::ReadMediaFacts(tone);
    ASSERT_TRUE(in.has_value());
    for (const SAudioCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = folder + "/" + c.name;
        // An older, longer file of that name: the file writer deletes it when it is created,
        // the file sink leaves it until it writes over it.
        WriteJunk(out, 4 << 20);
        // Declared before the filters made on it, so it outlives them when an iteration ends, even
        // after a failed assertion.
        CDirectShowGraph graph;
        ASSERT_TRUE(graph.Create());
        std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
            &graph, tone.c_str(), kSplitterWav, kVideoNone, kAudioDetect));
        ASSERT_NE(chain, nullptr);
        // Stays null for the row that copies PCM, which is why each later use of the encoder is
        // guarded.
        std::unique_ptr<CAudioCompressorFilter> encoder(
            c.compressor ? UFilterUtils::CreateAudioEncoder(&graph, c.compressor, 0) : nullptr);
        std::unique_ptr<CMultiplexerFilter> mux = MakeAudioMux(&graph, c.container);
        std::unique_ptr<CFileSinkFilter> writer;
        if (c.writer == EWriter::kFileWriter)
            writer = std::make_unique<CFileWriterFilter>(&graph, "File Writer");
        else
            writer = std::make_unique<CFileSinkFilter>(&graph, "File Writer");
        // The path has to be known before Create(), because the file writer deletes the old file
        // at that point.
        writer->SetFilePath(out.c_str());
        if (encoder) {
            ASSERT_TRUE(encoder->Create());
        }
        ASSERT_TRUE(mux->Create());
        ASSERT_TRUE(writer->Create());
        EXPECT_EQ(c.writer == EWriter::kFileWriter ? -1 : 4 << 20, FileSize(out));

        // This pointer follows the end of the sound path: first the chain's output, then the
        // encoder's if there is one. The multiplexer is connected to whichever pin it ends on.
        CFilterPin* sound = chain->GetAudioOutPin();
        ASSERT_NE(sound, nullptr);
        if (encoder) {
            ASSERT_TRUE(sound->Connect(encoder->GetInputPin(), nullptr));
            sound = encoder->GetOutputPin();
        }
        ASSERT_TRUE(sound->Connect(mux->GetAudioInPin(), nullptr));
        ASSERT_TRUE(mux->GetOutputPin()->Connect(writer->GetInputPin(), nullptr));
        EXPECT_EQ(mux->GetVideoInPin()->GetPin(), nullptr)
            << "an audio multiplexer takes no pictures";
        ASSERT_TRUE(RunToCompletion(graph));

        // Progress as the output chains read it: the WAV multiplexer's and the MP3 file sink's
        // elapsed time, the Ogg file sink's position.
        double progress = -1;
        if (c.container == kSplitterWav)
            EXPECT_TRUE(mux->GetPassTime(progress));
        else if (c.container == kSplitterMpeg1)
            EXPECT_TRUE(writer->GetPassTime(progress));
        else
            EXPECT_TRUE(writer->GetPosition(progress));
        // The value starts at -1, so a call that reports success without filling it in fails here.
        EXPECT_NEAR(progress, in->durationSeconds, 0.05);

        chain->Disconnect();
        mux->Release();
        writer->Release();
        if (encoder)
            encoder->Release();
        chain->Release();

        // The whole chain is taken apart before the file is read back, so nothing in the graph is
        // still working on it.
        const auto facts = av::ReadMediaFacts(out);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->container, c.demuxer);
        EXPECT_EQ(facts->videoStreams, 0);
        EXPECT_EQ(facts->audioStreams, 1);
        EXPECT_EQ(facts->audioCodec, c.codec);
        EXPECT_EQ(facts->sampleRate, in->sampleRate);
        EXPECT_EQ(facts->channels, in->channels);
        EXPECT_NEAR(facts->durationSeconds, in->durationSeconds, c.slack);
        // One second of 16-bit stereo PCM is 176400 bytes against 4194304 bytes of junk, so a
        // writer that only wrote over the beginning would leave the old size standing.
        EXPECT_LT(FileSize(out), 4 << 20) << "nothing of the older file is left";
    }
}

TEST_F(RealOutputChainsTest, TheDvWrappersFindTheirPinsAndTheMuxedFileIsDv)
{
    // These are the PAL form of DV: 720 by 576 with 48 kHz stereo sound. Ten frames at 25 a second
    // last 0.4 s.
    av::testing::ClipSpec setup;
    setup.container = "avi";
    setup.videoCodec = "dvvideo";
    setup.audioCodec = "pcm_s16le";
    setup.width = 720;
    setup.height = 576;
    setup.frames = 10;
    setup.sampleRate = 48000;
    setup.channels = 2;
    const std::string clip = folder + "/dv.avi";
    const std::string out = folder + "/muxed.dv";
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(setup, clip, &error)) << error;

    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    CFileSourceFilter source(&graph, "File");
    source.SetFilePath(clip.c_str());
    CAviSplitter splitter(&graph, "Splitter");
    std::unique_ptr<CMultiplexerFilter> mux(
        UFilterUtils::CreateMultiplexer(&graph, kSplitterDvCamcorder, 0));
    ASSERT_NE(mux, nullptr);
    CFileWriterFilter writer(&graph, "File Writer");
    writer.SetFilePath(out.c_str());
    ASSERT_TRUE(source.Create());
    ASSERT_TRUE(splitter.Create());
    ASSERT_TRUE(mux->Create());
    ASSERT_TRUE(writer.Create());
    ASSERT_TRUE(source.GetOutputPin()->Connect(splitter.GetInputPin(), nullptr));
    // The multiplexer's inputs are found by the types they offer.
    ASSERT_TRUE(splitter.GetVideoOutPin()->Connect(mux->GetVideoInPin(), nullptr));
    ASSERT_TRUE(splitter.GetAudioOutPin()->Connect(mux->GetAudioInPin(), nullptr));
    ASSERT_TRUE(mux->GetOutputPin()->Connect(writer.GetInputPin(), nullptr));
    ASSERT_TRUE(RunToCompletion(graph));
    // Besides finishing the file, this frees the multiplexer's output pin, which can hold one
    // connection at a time and is joined to the DV splitter below.
    writer.Release();
    const auto facts = av::ReadMediaFacts(out);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->container, "dv");
    EXPECT_EQ(facts->videoCodec, "dvvideo");
    EXPECT_EQ(facts->width, setup.width);
    EXPECT_EQ(facts->height, setup.height);
    EXPECT_EQ(facts->audioStreams, 1);
    EXPECT_EQ(facts->sampleRate, setup.sampleRate);
    // The tolerance is just over one frame of 0.04 s, so 9 to 11 frames pass.
    EXPECT_NEAR(facts->durationSeconds, setup.frames / 25.0, 0.041);

    // The DV splitter takes the interleaved stream; its outputs are found by type once it has.
    CDvLiveSplitter dvSplitter(&graph, "DV Splitter");
    ASSERT_TRUE(dvSplitter.Create());
    ASSERT_TRUE(mux->GetOutputPin()->Connect(dvSplitter.GetInputPin(), nullptr));
    EXPECT_NE(dvSplitter.GetVideoOutPin()->GetPin(), nullptr);
    EXPECT_NE(dvSplitter.GetAudioOutPin()->GetPin(), nullptr);
    EXPECT_FALSE(splitter.GetVideoOutPin()->Connect(dvSplitter.GetInputPin(), nullptr))
        << "DV pictures alone are no interleaved DV";
    // Taken down from the far end of the graph back to the source.
    dvSplitter.Release();
    mux->Release();
    splitter.Release();
    source.Release();
}

TEST_F(RealOutputChainsTest, ADecodedClipIsCompressedToDvAndMultiplexedWithItsSound)
{
    // PAL and NTSC: the encoder follows the input's rate and the multiplexer the encoder's system.
    const struct {
        // NTSC runs at 30000/1001, about 29.97 frames a second, which is why the rate is kept as a
        // fraction.
        int height, rateNumerator, rateDenominator;
    } systems[] = {{576, 25, 1}, {480, 30000, 1001}};
    for (const auto& system : systems) {
        SCOPED_TRACE(system.height);
        av::testing::ClipSpec setup;
        setup.container = "avi";
        setup.videoCodec = "mjpeg";
        setup.audioCodec = "pcm_s16le";
        setup.width = 720;
        setup.height = system.height;
        setup.rateNumerator = system.rateNumerator;
        setup.rateDenominator = system.rateDenominator;
        setup.frames = 10;
        setup.sampleRate = 48000;
        setup.channels = 2;
        // A failed assertion inside the helper returns only from the helper, so the loop still
        // goes on to the other system.
        CompressToDv(setup);
    }
}

void RealOutputChainsTest::CompressToDv(const av::testing::ClipSpec& setup)
{
    // The cast keeps the fraction: 30000/1001 gives about 29.97, where integer division would give
    // 29.
    const double rate = static_cast<double>(setup.rateNumerator) / setup.rateDenominator;
    // Both systems share one folder, so the height in the names keeps their files apart.
    const std::string clip = folder + "/mjpeg" + std::to_string(setup.height) + ".avi";
    const std::string out = folder + "/compressed" + std::to_string(setup.height) + ".dv";
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(setup, clip, &error)) << error;

    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
        &graph, clip.c_str(), kSplitterAvi, kVideoDetect, kAudioDetect));
    ASSERT_NE(chain, nullptr);
    std::unique_ptr<CVideoCompressorFilter> encoder(
        UFilterUtils::CreateVideoEncoder(&graph, "DV Video Encoder", 0));
    // Only asks for the input's rate. It is applied further down, once the input is connected and
    // there is a rate to read.
    encoder->SetUseInputFrameRate(true);
    std::unique_ptr<CMultiplexerFilter> mux(
        UFilterUtils::CreateMultiplexer(&graph, kSplitterDvCamcorder, 0));
    CFileWriterFilter writer(&graph, "File Writer");
    writer.SetFilePath(out.c_str());
    ASSERT_TRUE(encoder->Create());
    ASSERT_TRUE(mux->Create());
    ASSERT_TRUE(writer.Create());
    ASSERT_TRUE(chain->GetVideoOutPin()->Connect(encoder->GetInputPin(), nullptr));
    // Falls between the two connections on purpose of order: the input must be joined to supply
    // the rate, and the output must not be joined yet, so that the multiplexer is offered the
    // right one.
    ASSERT_TRUE(encoder->ApplyInputFrameRate());
    ASSERT_TRUE(encoder->GetOutputPin()->Connect(mux->GetVideoInPin(), nullptr));
    ASSERT_TRUE(chain->GetAudioOutPin()->Connect(mux->GetAudioInPin(), nullptr));
    ASSERT_TRUE(mux->GetOutputPin()->Connect(writer.GetInputPin(), nullptr));
    ASSERT_TRUE(RunToCompletion(graph));
    double written = 0;
    // Has to be read while the multiplexer still exists; the value is checked at the end beside
    // the length of the file.
    EXPECT_TRUE(mux->GetPosition(written));
    chain->Disconnect();
    writer.Release();
    mux->Release();
    encoder->Release();
    chain->Release();

    const auto facts = av::ReadMediaFacts(out);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->container, "dv");
    EXPECT_EQ(facts->videoCodec, "dvvideo");
    EXPECT_EQ(facts->width, setup.width);
    EXPECT_EQ(facts->height, setup.height);
    EXPECT_NEAR(facts->frameRate, rate, 0.01);
    EXPECT_EQ(facts->audioStreams, 1);
    EXPECT_EQ(facts->sampleRate, setup.sampleRate);
    // Allows a little over one frame either way: 0.4 s give or take 0.0404 for PAL, and about
    // 0.334 s give or take 0.034 for NTSC.
    EXPECT_NEAR(facts->durationSeconds, setup.frames / rate, 1.01 / rate);
    EXPECT_NEAR(written, setup.frames / rate, 1.01 / rate);
}

TEST_F(RealOutputChainsTest, BothTeesAreMadeWithTheirPinsAndTheCaptureStreamControl)
{
    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    CSmartTeeFilter smart(&graph, "Smart Tee");
    ASSERT_TRUE(smart.Create());
    // Nothing is connected or run in this test, so Create() alone has to be enough for the stream
    // control and the pins to be found.
    EXPECT_NE(smart.GetStreamControl(), nullptr);
    EXPECT_NE(smart.GetInputPin()->GetPin(), nullptr);
    EXPECT_NE(smart.GetPreviewPin()->GetPin(), nullptr);
    EXPECT_NE(smart.GetCapturePin()->GetPin(), nullptr);
    CTeeFilter tee(&graph, "Tee");
    ASSERT_TRUE(tee.Create());
    // The infinite tee offers its second output once the first is taken.
    EXPECT_NE(tee.GetPreviewPin()->GetPin(), nullptr);
    smart.Release();
    tee.Release();
}

} // namespace
} // namespace graphtest
