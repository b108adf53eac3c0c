// File input chains over stand-ins for the file source, the splitters and the decoders: decoders
// tried in order, uncompressed and PCM streams taken as they are, the DV splitter on a DV AVI
// stream, the stream description, and a stream no decoder takes counting as no stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graph/input/CAviInputFilters.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/wrappers/CVideoDecoders.h"
#include "graph/wrappers/CAudioDecoders.h"
#include "graph/base/UDirectShowUtils.h"
#include "testsupport/graph/GraphTestFilters.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"

namespace graphtest {
namespace {

// A compressed video type of the FOURCC at the test picture's size.
CMediaType CompressedVideo(DWORD fourcc)
{
    CMediaType type = SourceType();
    // A FOURCC subtype is the code in Data1 followed by a tail that all such subtypes share, so
    // YUY2 serves only as a source of that tail. With MJPG in Data1 the result equals
    // MEDIASUBTYPE_MJPG.
    GUID subtype = MEDIASUBTYPE_YUY2;
    subtype.Data1 = fourcc;
    type.SetSubtype(&subtype);
    // Format() points into the type's own block, so this write changes the type itself. The cast
    // holds only while SourceType() carries a VIDEOINFOHEADER. Size and frame time stay as they
    // were, which lets the tests expect kWidth, kHeight and kFrameTime of a compressed stream too.
    reinterpret_cast<VIDEOINFOHEADER*>(type.Format())->bmiHeader.biCompression = fourcc;
    return type;
}

// The list keeps plain type numbers in its pointer slots, not addresses. The cast goes through
// intptr_t because a pointer cannot be cast straight to a narrower int, and nothing is ever
// dereferenced.
std::vector<int> Types(const CPointerList& list)
{
    std::vector<int> types;
    for (int i = 0; i < list.GetItemCount(); ++i)
        types.push_back(static_cast<int>(reinterpret_cast<intptr_t>(list.GetAt(i))));
    return types;
}

class FileInputFiltersTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Every decoder the AVI chain may try gives way, so only those a test registers exist.
        for (const CLSID* clsid :
             {&kClsidAviDecompressor, &kClsidDivxDecoder, &kClsidDivxMpeg4Decoder,
              &kClsidDvVideoDecoder, &kClsidFfdMpeg4Decoder, &kClsidIndeo4Decoder,
              &kClsidIndeo5Decoder, &kClsidMjpegDecompressor, &kClsidMpegVideoDecoder,
              &kClsidMpeg2VideoDecoder, &kClsidMpeg4VideoDecoder, &kClsidXvidMpeg4Decoder,
              &kClsidDmoWrapperFilter, &kClsidMp3AudioDecoder, &kClsidMpegAudioDecoder,
              &kClsidAcmWrapper, &kClsidInterVideoAudioDecoder, &kClsidAc3AudioDecoder}) {
            RevokeForTest(*clsid);
            // Noted one by one, so that TearDown restores exactly what was revoked. It runs even
            // when an assertion in SetUp or the test body fails.
            revoked.push_back(*clsid);
        }
        // The call record outlives a single test, so it starts empty here.
        StandInCalls().clear();
        ASSERT_TRUE(graph.Create());
    }
    void TearDown() override
    {
        for (const CLSID& clsid : revoked)
            RestoreAfterTest(clsid);
    }
    std::vector<CLSID> revoked;
    // A source under the class the graph makes for a file, with one stream output.
    static SStandInShape Source() { return {{{u"Output", MEDIATYPE_Stream}}, true}; }
    // GUID_NULL leaves the major type open: the same pin shape takes the file's byte stream on a
    // splitter and compressed video on a decoder.
    static SStandInPin Input() { return {u"Input", GUID_NULL, true}; }

    StCom com;
    CDirectShowGraph graph;
};

TEST_F(FileInputFiltersTest, ACompressedStreamGetsTheFirstDecoderOfItsListThatConnects)
{
    StStandIn source(CLSID_AsyncReader, Source());
    ASSERT_TRUE(source.Registered());
    StStandIn splitter(
        CLSID_AviSplitter,
        {{Input(),
          {u"Video 00", MEDIATYPE_Video, false, false, {CompressedVideo(FourCC("MJPG"))}},
          {u"Audio 01", MEDIATYPE_Audio, false, false, {AudioType(22050, 1, 16)}}}});
    // The only decoder registered. Entries of the list that come before it cannot be made, and the
    // chain has to go on past them.
    StStandIn mjpeg(kClsidMjpegDecompressor,
                    {{Input(), {u"Decoded", MEDIATYPE_Video, false, false, {SourceType()}}}});

    CAviInputFilters chain(&graph);
    chain.SetFilePath("/clips/a.avi");
    ASSERT_TRUE(chain.Create());
    // The type was never set, so it starts as detect; Create replaces it with the type of the
    // decoder that connected.
    EXPECT_EQ(chain.GetVideoType(), kVideoMjpeg);
    EXPECT_EQ(chain.GetAudioType(), kAudioDetect); // PCM needs no decoder
    EXPECT_EQ(chain.GetWidth(), kWidth);
    EXPECT_EQ(chain.GetHeight(), kHeight);
    // Frame times count units of 100 ns, so ten million of them make a second: a frame time of
    // 400000 would be 25 frames a second.
    EXPECT_DOUBLE_EQ(chain.GetFrameRate(), 1e7 / static_cast<double>(kFrameTime));
    EXPECT_EQ(chain.GetSampleRate(), 22050u);
    EXPECT_EQ(chain.GetChannelCount(), 1);
    EXPECT_EQ(chain.GetBitsPerSample(), 16);
    ASSERT_NE(chain.GetVideoOutPin(), nullptr);
    EXPECT_STREQ(chain.GetVideoOutPin()->GetName(), "Video Out");
    // Each out pin belongs to the last filter of its own branch: the decoder for the video, but
    // the splitter itself for PCM, where no filter follows.
    EXPECT_EQ(chain.GetVideoOutPin()->GetFilter()->GetName(), std::string("Mjpeg Decoder"));
    EXPECT_EQ(chain.GetAudioOutPin()->GetFilter()->GetName(), std::string("Splitter"));
    chain.Disconnect();
    chain.Release();
}

TEST_F(FileInputFiltersTest, AVideoStreamNoDecoderTakesIsNoVideo)
{
    StStandIn source(CLSID_AsyncReader, Source());
    const CMediaType undecodable = CompressedVideo(FourCC("ABCD"));
    {
        StStandIn splitter(
            CLSID_AviSplitter,
            {{Input(),
              {u"Video 00", MEDIATYPE_Video, false, false, {undecodable}},
              {u"Audio 01", MEDIATYPE_Audio, false, false, {AudioType(44100, 2, 16)}}}});
        CAviInputFilters chain(&graph);
        ASSERT_TRUE(chain.Create()); // the audio still works
        EXPECT_EQ(chain.GetVideoType(), kVideoNone);
        // Detect here means that the sound is used without a decoder; it must not be read as
        // missing sound, which has a value of its own, kAudioNone.
        EXPECT_EQ(chain.GetAudioType(), kAudioDetect);
        chain.Release();
    }
    StStandIn videoOnly(CLSID_AviSplitter,
                        {{Input(), {u"Video 00", MEDIATYPE_Video, false, false, {undecodable}}}});
    // With its only stream dropped, the chain has nothing left to deliver, so Create itself has to
    // fail.
    CAviInputFilters chain(&graph);
    EXPECT_FALSE(chain.Create()); // rejected when added, not failed at conversion
    chain.Release();
}

TEST_F(FileInputFiltersTest, AnAudioStreamNoDecoderTakesKeepsItsAudioType)
{
    StStandIn source(CLSID_AsyncReader, Source());
    CMediaType mp3 = AudioType(44100, 2, 16);
    GUID subtype = MEDIASUBTYPE_PCM;
    // PCM's subtype has the same layout, the format tag in Data1 before the common tail. The tag
    // goes into the subtype here and into the wave header below, so that the two agree.
    subtype.Data1 = 0x55;
    mp3.SetSubtype(&subtype);
    reinterpret_cast<WAVEFORMATEX*>(mp3.Format())->wFormatTag = 0x55;
    StStandIn splitter(CLSID_AviSplitter,
                       {{Input(),
                         {u"Video 00", MEDIATYPE_Video, false, false, {SourceType()}},
                         {u"Audio 01", MEDIATYPE_Audio, false, false, {mp3}}}});
    // Detect mode keeps 0; a decoder type set by the caller stays set.
    for (EAudioType type : {kAudioDetect, kAudioMp3}) {
        CAviInputFilters chain(&graph);
        chain.SetAudioType(type);
        ASSERT_TRUE(chain.Create()); // through the video
        // The two kinds of stream differ here: a video nobody decodes turns its type into
        // kVideoNone, while the audio type stays as requested. A type other than kAudioNone is
        // therefore no proof that the sound connected.
        EXPECT_EQ(chain.GetAudioType(), type);
        EXPECT_EQ(chain.GetVideoType(), kVideoDetect);
        chain.Release();
    }
}

TEST_F(FileInputFiltersTest, UncompressedVideoNeedsNoDecoderAndWantedStreamsDecide)
{
    StStandIn source(CLSID_AsyncReader, Source());
    StStandIn splitter(CLSID_AviSplitter,
                       {{Input(),
                         {u"Video 00", MEDIATYPE_Video, false, false, {SourceType()}},
                         {u"Audio 01", MEDIATYPE_Audio, false, false, {AudioType(8000, 1, 8)}}}});
    {
        CAviInputFilters chain(&graph);
        ASSERT_TRUE(chain.Create());
        EXPECT_EQ(chain.GetVideoType(), kVideoDetect);
        EXPECT_EQ(chain.GetVideoOutPin()->GetFilter()->GetName(), std::string("Splitter"));
        chain.Release();
    }
    {
        CAviInputFilters chain(&graph);
        // Set before Create, kVideoNone switches the video off, although the splitter offers a
        // picture that would need no decoder.
        chain.SetVideoType(kVideoNone);
        ASSERT_TRUE(chain.Create()); // through audio only
        EXPECT_EQ(chain.GetVideoType(), kVideoNone);
        chain.Release();
    }
    CAviInputFilters chain(&graph);
    chain.SetWantVideo(false);
    chain.SetWantAudio(false);
    // Called before Create, when the chain has made no filters yet: with neither stream wanted it
    // has to report failure on its own.
    EXPECT_FALSE(chain.ConnectFilters());
    EXPECT_FALSE(chain.Create());
    chain.Release();
}

TEST_F(FileInputFiltersTest, ADvStreamGetsADvSplitterThatGivesBothPins)
{
    StStandIn source(CLSID_AsyncReader, Source());
    // One interleaved stream carries picture and sound together, so the AVI splitter has no
    // separate pins to offer and a second splitter must follow it.
    StStandIn splitter(CLSID_AviSplitter, {{Input(), {u"Stream 00", MEDIATYPE_Interleaved}}});
    StStandIn dv(CLSID_DVSplitter,
                 {{Input(),
                   {u"DVVidOut0", MEDIATYPE_Video, false, false, {SourceType()}},
                   {u"AudOut00", MEDIATYPE_Audio, false, false, {AudioType(48000, 2, 16)}}}});
    CAviInputFilters chain(&graph);
    ASSERT_TRUE(chain.Create());
    // Both branches end at the same filter. Its pins already give uncompressed types, so no
    // decoder is put behind either of them.
    EXPECT_EQ(chain.GetVideoOutPin()->GetFilter()->GetName(), std::string("DV Splitter"));
    EXPECT_EQ(chain.GetAudioOutPin()->GetFilter()->GetName(), std::string("DV Splitter"));
    EXPECT_EQ(chain.GetSampleRate(), 48000u);
    EXPECT_EQ(chain.GetWidth(), kWidth);
    chain.Disconnect();
    chain.Release();
}

TEST_F(FileInputFiltersTest, TheAviDecoderOrderFollowsTheWholeFourccSubtype)
{
    // The fill methods are called directly, without Create: they work from the type alone and need
    // no filters.
    CAviInputFilters chain(&graph);
    auto listFor = [&](DWORD fourcc) {
        CPointerList list;
        GUID subtype = MEDIASUBTYPE_YUY2;
        subtype.Data1 = fourcc;
        chain.FillVideoDecoders(list, MEDIATYPE_Video, subtype, FORMAT_VideoInfo);
        return Types(list);
    };
    // The three rows hold the same thirteen types in different orders. The FOURCC decides which
    // decoder is tried first, not which ones are tried at all.
    const std::vector<int> other{3, 5, 7, 8, 9, 10, 11, 12, 13, 1022, 1023, 1021, 4};
    EXPECT_EQ(listFor(FourCC("XVID")),
              (std::vector<int>{1023, 1021, 1022, 12, 4, 9, 3, 7, 8, 5, 10, 11, 13}));
    EXPECT_EQ(listFor(FourCC("dvsd")),
              (std::vector<int>{5, 3, 8, 7, 1022, 1021, 1023, 4, 9, 10, 11, 12, 13}));
    // A small x is 0x78 and a capital one 0x58, so the subtypes differ and the stream falls to the
    // general order. For DV it is the small letters that have a row of their own.
    EXPECT_EQ(listFor(FourCC("xvid")), other); // the letters' case counts
    EXPECT_EQ(listFor(FourCC("DVSD")), other);
    EXPECT_EQ(listFor(FourCC("H264")), other);
    CPointerList audio;
    chain.FillAudioDecoders(audio, MEDIATYPE_Audio, GUID_NULL, GUID_NULL);
    EXPECT_EQ(Types(audio), (std::vector<int>{4, 5, 6, 7, 8, 1020, 1001}));
}

TEST_F(FileInputFiltersTest, EveryFailingDecoderOfTheListIsDeleted)
{
    StStandIn source(CLSID_AsyncReader, Source());
    StStandIn splitter(
        CLSID_AviSplitter,
        {{Input(),
          {u"Video 00", MEDIATYPE_Video, false, false, {CompressedVideo(FourCC("XVID"))}}}});
    // Made but refusing the stream: its input takes audio only.
    StStandIn xvid(kClsidXvidMpeg4Decoder,
                   {{{u"In", MEDIATYPE_Audio, true}, {u"Out", MEDIATYPE_Video}}});
    CAviInputFilters chain(&graph);
    // The other decoders cannot even be made, but this one gets as far as being a filter and then
    // fails to connect, which is the case where something could stay behind.
    EXPECT_FALSE(chain.Create());
    // Nothing of the tried decoders stays in the graph: the source and the splitter only.
    IEnumFilters* filters = nullptr;
    ASSERT_TRUE(SUCCEEDED(graph.GetGraph()->EnumFilters(&filters)));
    int count = 0;
    IBaseFilter* filter = nullptr;
    while (filters->Next(1, &filter, nullptr) == S_OK) {
        ++count;
        // Next hands out a reference with each filter; one not released would keep the filter
        // alive after the graph.
        filter->Release();
    }
    filters->Release();
    // Counted before Release: a failed Create leaves the source and the splitter in place until
    // the chain is released.
    EXPECT_EQ(count, 2);
    chain.Release();
}

} // namespace
} // namespace graphtest
