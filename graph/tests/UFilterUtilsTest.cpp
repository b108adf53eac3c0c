// The filter factory: which wrapper and graph name each type code gives, what gives none, the
// alternative index, and the compressor operations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "graph/wrappers/CAudioDecoders.h"
#include "graph/wrappers/COutputWrappers.h"
#include "graph/wrappers/CSplitterWrappers.h"
#include "graph/wrappers/CVideoDecoders.h"
#include "graph/wrappers/UFilterUtils.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"
#include "platform/dshow/SystemDeviceEnum.h"

namespace graphtest {
namespace {

// An expected result of the factory. The type is a plain number, so a change to an enumerator's
// value shows up as a failing row.
struct SMade {
    int type;
    const std::type_info* wrapper; // null: no wrapper
    const char* name;
};

// Runs the rows through one factory operation. TBase is named by the caller because the lambda's
// raw pointer is taken over by a unique_ptr of that type; the wrapper belongs to whoever asked for
// it.
template <typename TBase, typename TMake>
void Check(const std::vector<SMade>& rows, TMake make)
{
    for (const SMade& row : rows) {
        SCOPED_TRACE(row.type);
        std::unique_ptr<TBase> made(make(row.type, 0));
        if (row.wrapper == nullptr) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        // A fatal failure returns from Check alone: the remaining rows are skipped, but the test
        // goes on to its next table.
        ASSERT_NE(made, nullptr);
        // typeid on the object gives its real class, so a wrapper of a derived or sibling class
        // fails even if its name matches.
        EXPECT_EQ(typeid(*made), *row.wrapper);
        EXPECT_STREQ(made->GetName(), row.name);
        EXPECT_EQ(std::unique_ptr<TBase>(make(row.type, 1)), nullptr); // only alternative 0 exists
    }
}

TEST(UFilterUtilsTest, SplittersAndMultiplexersByContainer)
{
    // Codes 2, 3 and 14 can be split but have no row with a multiplexer below, while the known
    // codes without a wrapper must give null and not a default splitter. The value -1 checks a
    // number outside the table.
    Check<CSplitterFilter>({{1, &typeid(CAviSplitter), "AVI Splitter"},
                            {2, &typeid(CMpeg1Splitter), "MPEG-1 Splitter"},
                            {3, &typeid(CMpeg2Splitter), "MPEG-2 Splitter"},
                            {5, &typeid(CWavParser), "WAV Parser"},
                            {8, &typeid(CDvLiveSplitter), "DV Splitter"},
                            {14, &typeid(CMpeg2Demuxer), "MPEG-2 Demux"},
                            {1000, &typeid(COggVorbisSplitter), "OGG Vorbis Splitter"},
                            {1001, &typeid(CAc3ParserSplitter), "AC3 Splitter"},
                            {0, nullptr, ""},
                            {4, nullptr, ""},
                            {6, nullptr, ""},
                            {7, nullptr, ""},
                            {12, nullptr, ""},
                            {-1, nullptr, ""}},
                           [](int type, unsigned short index) {
                               // The cast lets the table pass numbers that may have no enumerator.
                               // The first argument is null, so making a wrapper must not depend
                               // on it.
                               return UFilterUtils::CreateSplitter(
                                   nullptr, static_cast<ESplitterType>(type), index);
                           });
    // The same code leads to a different class here than above: 5 gives CWavParser for reading and
    // CWavMultiplexer for writing. Names are compared letter for letter, so the table must hold
    // exactly what GetName returns.
    Check<CMultiplexerFilter>({{1, &typeid(CAviMultiplexer), "AVI Mux"},
                               {5, &typeid(CWavMultiplexer), "WAV Muax"},
                               {8, &typeid(CDvMultiplexer), "DV Mux"},
                               {1000, &typeid(COggVorbisMultiplexer), "OGG Vorbis Mux"},
                               {2, nullptr, ""},
                               {3, nullptr, ""},
                               {4, nullptr, ""},
                               {0, nullptr, ""}},
                              [](int type, unsigned short index) {
                                  return UFilterUtils::CreateMultiplexer(
                                      nullptr, static_cast<ESplitterType>(type), index);
                              });
}

TEST(UFilterUtilsTest, VideoAndAudioDecodersByStreamType)
{
    // The codes have gaps: 14 to 16 lie between decoders that exist and must still give null, as
    // must 1010 below the group that starts at 1020.
    Check<CVideoDecoderFilter>({{3, &typeid(CAviDecoder), "Avi Decoder"},
                                {4, &typeid(CDivxDecoder), "Divx Decoder"},
                                {5, &typeid(CDvDecoder), "DV Decoder"},
                                {6, &typeid(CIndeo32Decoder), "Indeo 32 Decoder"},
                                {7, &typeid(CIndeo44Decoder), "Indeo 44 Decoder"},
                                {8, &typeid(CIndeo51Decoder), "Indeo 51 Decoder"},
                                {9, &typeid(CMjpegDecoder), "Mjpeg Decoder"},
                                {10, &typeid(CMpeg1Decoder), "MPEG-1 Decoder"},
                                {11, &typeid(CMpeg2Decoder), "MPEG-2 Decoder"},
                                {12, &typeid(CMpeg4Decoder), "MPEG-4 Decoder"},
                                {13, &typeid(CWMVideoDecoderDmo), "WM Video Decoder DMO"},
                                {17, &typeid(CMpeg4DecoderDmo), "MPEG-4 Decoder DMO"},
                                {18, &typeid(CMpeg43DecoderDmo), "MPEG-43 Decoder DMO"},
                                {19, &typeid(CMpeg4sDecoderDmo), "MPEG-4s Decoder DMO"},
                                {1020, &typeid(CInterVideoDecoder), "InterVideo Video Decoder"},
                                {1021, &typeid(CffdMpeg4Decoder), "ffd MPEG-4 Decoder"},
                                {1022, &typeid(CDivxMpeg4Decoder), "Divx MPEG-4 Decoder"},
                                {1023, &typeid(CXvidMpeg4Decoder), "Xvid MPEG-4 Decoder"},
                                {0, nullptr, ""},
                                {1, nullptr, ""},
                                {2, nullptr, ""},
                                {14, nullptr, ""},
                                {15, nullptr, ""},
                                {16, nullptr, ""},
                                {1010, nullptr, ""}},
                               [](int type, unsigned short index) {
                                   return UFilterUtils::CreateVideoDecoder(
                                       nullptr, static_cast<EVideoType>(type), index);
                               });
    // Types 3 and 8 share CAcmAudioDecoder and its name, so the class alone does not tell which
    // type was asked for.
    Check<CAudioDecoderFilter>(
        {{3, &typeid(CAcmAudioDecoder), "ACM Converter"},
         {4, &typeid(CMp3AudioDecoder), "MP3 Decoder"},
         {5, &typeid(CMpegAudioDecoder), "MPEG Audio Decoder"},
         {6, &typeid(CWMAudioDecoderDmo), "WM Audio Decoder DMO"},
         {7, &typeid(CWMSpeechDecoderDmo), "WM Speech Decoder DMO"},
         {8, &typeid(CAcmAudioDecoder), "ACM Converter"},
         {16, &typeid(CAceLpNetAudioDecoder), "ACELP.Net Decoder"},
         {1000, &typeid(COggVorbisDecoder), "OGG Vorbis Decoder"},
         {1001, &typeid(CAc3AudioDecoder), "AC3 Decoder"},
         {1020, &typeid(CInterVideoAudioDecoder), "InterVideo Audio Decoder"},
         {0, nullptr, ""},
         {1, nullptr, ""},
         {2, nullptr, ""},
         {9, nullptr, ""},
         {15, nullptr, ""}},
        [](int type, unsigned short index) {
            return UFilterUtils::CreateAudioDecoder(nullptr, static_cast<EAudioType>(type), index);
        });
}

DEFINE_GUID(kClsidDialogCodec, 0x5C0DEC00, 0x2222, 0x4A4A, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x01);

TEST(UFilterUtilsTest, CompressorOperationsMakeTheCompressorByItsFriendlyNameEachTime)
{
    StCom com;
    // Neither name has been published by this test, and the wrappers are still made and carry the
    // given name. Unlike the factories above, index 7 does not give null here.
    std::unique_ptr<CVideoCompressorFilter> video(
        UFilterUtils::CreateVideoEncoder(nullptr, "Some Codec", 7));
    EXPECT_STREQ(video->GetName(), "Some Codec");
    std::unique_ptr<CAudioCompressorFilter> audio(
        UFilterUtils::CreateAudioEncoder(nullptr, "Some Audio", 0));
    EXPECT_STREQ(audio->GetName(), "Some Audio");

    SStandInShape setup{{{u"In", GUID_NULL, true}, {u"Out", MEDIATYPE_Video}}};
    setup.dialogs = true;
    StStandIn codec(kClsidDialogCodec, setup);
    DeviceEntry entry;
    entry.friendlyName = u"Lumetra Dialog Codec";
    entry.displayName = u"@device:cm:dialog";
    entry.filterClsid = kClsidDialogCodec;
    DShowPublishDevice(CLSID_VideoCompressorCategory, entry);

    // The record of calls is shared, so it is emptied here to leave only what the four dialog
    // operations cause.
    StandInCalls().clear();
    // The numbers in the record are the standard VfW dialog codes: 8 and 4 ask whether an about or
    // a settings dialog exists, 2 and 1 show them. The settings query is answered with no, yet the
    // prompt still sends 1, so prompting does not ask first.
    EXPECT_TRUE(UFilterUtils::HasAboutDialog("Lumetra Dialog Codec"));
    EXPECT_FALSE(UFilterUtils::HasSettingDialog("Lumetra Dialog Codec"));
    UFilterUtils::PromptVideoAbout("Lumetra Dialog Codec");
    UFilterUtils::PromptVideoSetting("Lumetra Dialog Codec");
    EXPECT_EQ(StandInCalls(), (std::vector<std::string>{"ShowDialog 8", "ShowDialog 4",
                                                        "ShowDialog 2", "ShowDialog 1"}));
    // With no device of that name, the query answers false and the block size falls back to 1,
    // without an error reaching the caller.
    EXPECT_FALSE(UFilterUtils::HasAboutDialog("No Such Codec"));
    EXPECT_EQ(UFilterUtils::GetVideoEncoderBlockSize("No Such Codec"), 1);
}

} // namespace
} // namespace graphtest
