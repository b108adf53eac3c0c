// The file chains of the other containers over stand-ins: their splitters and decoder lists,
// and the chains whose source offers the streams itself.
#include <gtest/gtest.h>

#include <string>

#include "graph/wrappers/CAudioDecoders.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/input/CFormatInputFilters.h"
#include "graph/wrappers/CVideoDecoders.h"
#include "graph/wrappers/EngineFilterInterfaces.h"
#include "testsupport/graph/GraphTestFilters.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"

namespace graphtest {
namespace {

// Subtype and header get the same code, so a decoder that looks at either one sees the same
// format.
CMediaType CompressedVideo(DWORD fourcc)
{
    CMediaType type = SourceType();
    GUID subtype = MEDIASUBTYPE_YUY2;
    subtype.Data1 = fourcc;
    type.SetSubtype(&subtype);
    reinterpret_cast<VIDEOINFOHEADER*>(type.Format())->bmiHeader.biCompression = fourcc;
    return type;
}

CMediaType CompressedAudio(WORD tag)
{
    CMediaType type = AudioType(44100, 2, 16);
    // The tail of this video subtype is also that of the wave format subtypes, so a format tag in
    // Data1 makes a proper audio subtype. The other wave fields stay those of 16-bit PCM.
    GUID subtype = MEDIASUBTYPE_YUY2;
    subtype.Data1 = tag;
    type.SetSubtype(&subtype);
    reinterpret_cast<WAVEFORMATEX*>(type.Format())->wFormatTag = tag;
    return type;
}

// Without an argument the pin takes whatever it is offered. MEDIATYPE_Text makes a decoder that
// can be created but refuses both picture and sound.
SStandInPin Input(const GUID& major = GUID_NULL) { return {u"Input", major, true}; }

class FormatInputFiltersTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Revoked before the graph is made, so that a decoder installed on the machine cannot step
        // in for one a test has left out.
        for (const CLSID* clsid :
             {&kClsidMpegVideoDecoder, &kClsidMpeg2VideoDecoder, &kClsidInterVideoDecoder,
              &kClsidMpegAudioDecoder, &kClsidMp3AudioDecoder, &kClsidAcmWrapper,
              &kClsidDmoWrapperFilter, &kClsidInterVideoAudioDecoder, &kClsidAc3AudioDecoder}) {
            RevokeForTest(*clsid);
            revoked.push_back(*clsid);
        }
        // One test compares the whole record, so calls left from an earlier test would break it.
        StandInCalls().clear();
        ASSERT_TRUE(graph.Create());
    }
    void TearDown() override
    {
        for (const CLSID& clsid : revoked)
            RestoreAfterTest(clsid);
    }
    std::vector<CLSID> revoked;
    StCom com;
    CDirectShowGraph graph;
};

TEST_F(FormatInputFiltersTest, AnMpeg1FileWhoseVideoNeedsAnotherDecoderGoesOnThroughItsAudio)
{
    StStandIn source(CLSID_AsyncReader, {{{u"Output", MEDIATYPE_Stream}}, true});
    StStandIn splitter(
        CLSID_MPEG1Splitter,
        {{Input(),
          {u"Video", MEDIATYPE_Video, false, false, {CompressedVideo(FourCC("mp4v"))}},
          {u"Audio", MEDIATYPE_Audio, false, false, {CompressedAudio(0x50)}}}});
    // The MPEG-1 video decoder takes only MPEG-1 video; the MPEG audio decoder takes the audio.
    StStandIn video(kClsidMpegVideoDecoder, {{Input(MEDIATYPE_Text), {u"Out", MEDIATYPE_Video}}});
    StStandIn audio(
        kClsidMpegAudioDecoder,
        {{Input(), {u"PCM", MEDIATYPE_Audio, false, false, {AudioType(44100, 2, 16)}}}});
    CMpeg1InputFilters chain(&graph);
    // The video decoder is made but refuses the stream. That drops the video alone, and Create
    // still succeeds because the audio connects.
    ASSERT_TRUE(chain.Create());
    EXPECT_EQ(chain.GetVideoType(), kVideoNone);
    EXPECT_EQ(chain.GetAudioType(), kAudioMpeg);
    EXPECT_EQ(chain.GetAudioOutPin()->GetFilter()->GetName(), std::string("MPEG Audio Decoder"));
    chain.Release();
}

TEST_F(FormatInputFiltersTest, AWavFileTriesTheAcmConverterBeforeTheMp3Decoder)
{
    StStandIn source(CLSID_AsyncReader, {{{u"Output", MEDIATYPE_Stream}}, true});
    StStandIn splitter(
        CLSID_WAVEParser,
        {{Input(), {u"output", MEDIATYPE_Audio, false, false, {CompressedAudio(0x55)}}}});
    // Shared by both decoders, so that only their order in the list can decide between them.
    const SStandInShape pcmDecoder{
        {Input(), {u"PCM", MEDIATYPE_Audio, false, false, {AudioType(22050, 2, 16)}}}};
    {
        StStandIn acm(kClsidAcmWrapper, pcmDecoder);
        StStandIn mp3(kClsidMp3AudioDecoder, pcmDecoder);
        CWavInputFilters chain(&graph);
        ASSERT_TRUE(chain.Create());
        // Both decoders would connect here, so the reported type shows which one was tried first.
        EXPECT_EQ(chain.GetAudioType(), kAudioAcm2);
        EXPECT_EQ(chain.GetAudioOutPin()->GetFilter()->GetName(), std::string("ACM Converter"));
        // The compressed stream says 44100 and the decoder's output 22050: the chain describes the
        // sound it delivers, not the sound in the file.
        EXPECT_EQ(chain.GetSampleRate(), 22050u);
        chain.Release();
    }
    // Can be made but does not take audio, so the chain has to go on to the next entry of its
    // list.
    StStandIn acmRefusing(kClsidAcmWrapper, {{Input(MEDIATYPE_Text), {u"PCM", MEDIATYPE_Audio}}});
    StStandIn mp3(kClsidMp3AudioDecoder, pcmDecoder);
    CWavInputFilters chain(&graph);
    ASSERT_TRUE(chain.Create());
    EXPECT_EQ(chain.GetAudioType(), kAudioMp3);
    chain.Release();
}

TEST_F(FormatInputFiltersTest, TheOggChainDecodesNoVideo)
{
    StStandIn source(CLSID_AsyncReader, {{{u"Output", MEDIATYPE_Stream}}, true});
    StStandIn splitter(
        CLSID_OggSplitter,
        {{Input(),
          {u"Theora", MEDIATYPE_Video, false, false, {CompressedVideo(FourCC("theo"))}},
          {u"Vorbis", MEDIATYPE_Audio, false, false, {AudioType(44100, 2, 16)}}}});
    COggInputFilters chain(&graph);
    ASSERT_TRUE(chain.Create());
    // The splitter does offer a video stream; it counts as none, and the file opens through its
    // sound.
    EXPECT_EQ(chain.GetVideoType(), kVideoNone);
    // The sound is already PCM, so it is taken from the splitter and no decoder type is set.
    EXPECT_EQ(chain.GetAudioType(), kAudioDetect);
    chain.Release();
}

TEST_F(FormatInputFiltersTest, AWindowsMediaFileWithoutVideoHasNoVideoPin)
{
    // This source offers the streams itself, so there is no splitter, and the audio pin below
    // belongs to the filter named File.
    StStandIn reader(
        CLSID_WMAsfReader,
        {{{u"Raw Audio 0", MEDIATYPE_Audio, false, false, {AudioType(32000, 1, 16)}}}, true});
    CWmvInputFilters chain(&graph);
    chain.SetFilePath("/clips/sound.wma");
    ASSERT_TRUE(chain.Create());
    // The pin is null when there is no video, so callers must test it before asking for its
    // filter.
    EXPECT_EQ(chain.GetVideoOutPin(), nullptr);
    EXPECT_EQ(chain.GetVideoType(), kVideoNone); // no usable video, said as such
    EXPECT_EQ(chain.GetSampleRate(), 32000u);
    ASSERT_NE(chain.GetAudioOutPin(), nullptr);
    EXPECT_EQ(chain.GetAudioOutPin()->GetFilter()->GetName(), std::string("File"));
    chain.Release();
}

TEST_F(FormatInputFiltersTest, AQuickTimeMovieWithSoundOnlyGoesThroughItsAudio)
{
    StStandIn movie(
        kClsidQuickTimeDecoder,
        {{{u"Audio Pin", MEDIATYPE_Audio, false, false, {AudioType(44100, 2, 16)}}}, true});
    CQuickTimeInputFilters chain(&graph);
    chain.SetFilePath("/clips/sound.mov");
    ASSERT_TRUE(chain.Create());
    EXPECT_EQ(chain.GetVideoOutPin(), nullptr);
    EXPECT_NE(chain.GetAudioOutPin(), nullptr);
    // The whole record is compared: the source is told to load once, with the path exactly as it
    // was set.
    EXPECT_EQ(StandInCalls(), std::vector<std::string>{"Load /clips/sound.mov"});
    chain.Release();

    // A movie the source cannot open fails.
    StStandIn refusing(kClsidQuickTimeDecoder, {{}, true, E_FAIL});
    CQuickTimeInputFilters failing(&graph);
    EXPECT_FALSE(failing.Create());
    // Released after a failed Create as well, like the chains that succeeded.
    failing.Release();
}

} // namespace
} // namespace graphtest
