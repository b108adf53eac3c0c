// The decoders' checks on sizes taken from files: nothing too large for the frame algorithms
// and no buffer shorter than its picture ever gets through to streaming.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysDecoderCodecs.h"
#include "platform/dshow/SysMediaTypes.h"
#include "platform/dshow/SysDecoder.h"
#include "testsupport/TestFilters.h"

using kttest::Ref;

namespace {

// Checks what the decoders accept before a graph runs, first by calling CSysDecoder's own checks
// and then through the input pins of filters made by class. The helpers describe a stream and turn
// it into a media type. The direct tests have a good type accepted first and then damage the
// format block, so that a refusal can be put down to the damage. The later tests offer a set of
// codecs to each class in a table.
CMediaType TypeOf(const av::StreamInfo& stream)
{
    CMediaType type;
    LONG size = 0;
    EXPECT_TRUE(SysStreamToMediaType(stream, &type, &size));
    return type;
}

// The rate is fixed at 25/1, so codec and size are all that differ between two types.
CMediaType CodedVideoType(DWORD fourcc, int width, int height)
{
    av::StreamInfo stream;
    stream.kind = av::MediaKind::Video;
    stream.fourCC = fourcc;
    stream.width = width;
    stream.height = height;
    stream.rateNumerator = 25;
    stream.rateDenominator = 1;
    return TypeOf(stream);
}

CMediaType MjpegType(int width, int height)
{
    return CodedVideoType(MAKEFOURCC('M', 'J', 'P', 'G'), width, height);
}

// Rate and channels are the same for each tag, so the tag alone tells the types apart.
CMediaType SoundType(uint16_t tag)
{
    av::StreamInfo stream;
    stream.kind = av::MediaKind::Audio;
    stream.formatTag = tag;
    stream.sampleRate = 44100;
    stream.channels = 2;
    return TypeOf(stream);
}

} // namespace

TEST(SysVideoDecoder, RefusesPicturesTooLargeForTheFrameAlgorithms)
{
    // The raw pointer reaches the check methods, which the IBaseFilter interface lacks. The Ref
    // below holds the object, so the pointer lasts as long as filter does.
    auto* decoder = new CSysDecoder(CLSID_MjpegDec, CSysDecoder::Kind::Video, nullptr, nullptr);
    Ref<IBaseFilter> filter(kttest::Make(decoder));
    const CMediaType usable = MjpegType(320, 240);
    EXPECT_EQ(S_OK, decoder->CheckInputType(&usable));
    // Wider than a 16-bit line size allows at four bytes a pixel.
    CMediaType wide = MjpegType(320, 240);
    // One more than the limit: the first width that has to be refused.
    reinterpret_cast<VIDEOINFOHEADER*>(wide.pbFormat)->bmiHeader.biWidth = av::kMaxPictureWidth + 1;
    EXPECT_NE(S_OK, decoder->CheckInputType(&wide));
    CMediaType empty = MjpegType(320, 240);
    // No rows means no picture, and a buffer size worked out from it would be 0.
    reinterpret_cast<VIDEOINFOHEADER*>(empty.pbFormat)->bmiHeader.biHeight = 0;
    EXPECT_NE(S_OK, decoder->CheckInputType(&empty));
    CMediaType cut = MjpegType(320, 240);
    cut.cbFormat = sizeof(VIDEOINFOHEADER) - 1; // a format block shorter than its structure
    EXPECT_NE(S_OK, decoder->CheckInputType(&cut));
    cut.cbFormat = sizeof(VIDEOINFOHEADER); // the block is freed at its real length
}

TEST(SysVideoDecoder, RefusesOutputBuffersShorterThanThePicture)
{
    auto* decoder = new CSysDecoder(CLSID_MjpegDec, CSysDecoder::Kind::Video, nullptr, nullptr);
    Ref<IBaseFilter> filter(kttest::Make(decoder));
    const CMediaType input = MjpegType(320, 240);
    CMediaType output;
    ASSERT_TRUE(SysRawVideoMediaType(av::RawVideo::Yuy2, 320, 240, 400000, &output));
    EXPECT_EQ(S_OK, decoder->CheckTransform(&input, &output));
    // Points into output's own format block, so the writes below change the type that is checked.
    auto* header = &reinterpret_cast<VIDEOINFOHEADER*>(output.pbFormat)->bmiHeader;
    EXPECT_EQ(320u * 240u * 2u, header->biSizeImage) << "YUY2 is two bytes a pixel";
    // 320 x 240 x 2 is 153600 bytes; at 153599 the last byte of the picture would land past the
    // end of the buffer.
    header->biSizeImage = 320 * 240 * 2 - 1;
    EXPECT_NE(S_OK, decoder->CheckTransform(&input, &output));
    header->biSizeImage = 320 * 240 * 2;
    header->biWidth = 640; // another size than the input's: the decoder does not scale
    EXPECT_NE(S_OK, decoder->CheckTransform(&input, &output));
}

TEST(SysAudioDecoder, AcceptsCodedAudioAndRefusesVideo)
{
    auto* decoder =
        new CSysDecoder(CLSID_CMpegAudioCodec, CSysDecoder::Kind::Audio, nullptr, nullptr);
    Ref<IBaseFilter> filter(kttest::Make(decoder));
    const CMediaType type = SoundType(av::kWaveFormatMpeg);
    EXPECT_EQ(S_OK, decoder->CheckInputType(&type));
    const CMediaType video = MjpegType(320, 240);
    EXPECT_NE(S_OK, decoder->CheckInputType(&video));
    // Copying a CMediaType copies its format block too, so the channel count is cleared in the
    // copy and type stays intact.
    CMediaType noChannels = type;
    reinterpret_cast<WAVEFORMATEX*>(noChannels.pbFormat)->nChannels = 0;
    EXPECT_NE(S_OK, decoder->CheckInputType(&noChannels));
}

TEST(SysVideoDecoder, EachNamedDecoderTakesOnlyTheCodecsItsNameStandsFor)
{
    const DWORD dv = MAKEFOURCC('d', 'v', 's', 'd'), mjpeg = MAKEFOURCC('M', 'J', 'P', 'G'),
                mpeg4 = MAKEFOURCC('X', 'V', 'I', 'D'), mpeg2 = MAKEFOURCC('m', 'p', 'g', '2'),
                wmv = MAKEFOURCC('W', 'M', 'V', '2'), mp43 = MAKEFOURCC('M', 'P', '4', '3'),
                h264 = MAKEFOURCC('H', '2', '6', '4');
    // Serves both as the set of codecs offered to each class and as the expected list of the two
    // classes that take every one of them.
    const std::vector<DWORD> all = {dv, mjpeg, mpeg4, mpeg2, wmv, mp43, h264};
    // A DMO of the wrapper: the MPEG-4 version 3, ISO MPEG-4 and Windows Media video DMOs.
    const CLSID mpeg43Dmo = {
        0xCBA9E78B, 0x49A3, 0x49EA, {0x93, 0xD4, 0x6B, 0xCB, 0xA8, 0xC4, 0xDE, 0x07}};
    const CLSID mpeg4sDmo = {
        0x2A11BAE2, 0xFE6E, 0x4249, {0x86, 0x4B, 0x9E, 0x9E, 0xD6, 0xE8, 0xDB, 0xC2}};
    const CLSID wmvDmo = {
        0x82D353DF, 0x90BD, 0x4382, {0x8B, 0xC2, 0x3F, 0x61, 0x92, 0xB7, 0x6E, 0x34}};
    struct Case {
        const CLSID* clsid;
        const CLSID* dmo; // null: the filter itself
        std::vector<DWORD> takes;
    } cases[] = {
        {&CLSID_AVIDec, nullptr, all}, // every codec installed
        {&CLSID_AsfIcmHandler, nullptr, all},
        {&CLSID_DVVideoCodec, nullptr, {dv}},
        {&CLSID_MjpegDec, nullptr, {mjpeg}},
        {&CLSID_CMpegVideoCodec, nullptr, {mpeg2}},
        {&CLSID_DMOWrapperFilter, &mpeg43Dmo, {mp43}},
        {&CLSID_DMOWrapperFilter, &mpeg4sDmo, {mpeg4, h264}},
        {&CLSID_DMOWrapperFilter, &wmvDmo, {wmv}},
    };
    for (const Case& c : cases) {
        Ref<IBaseFilter> filter;
        ASSERT_EQ(S_OK, CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                         filter.outVoid()));
        if (c.dmo) {
            Ref<IDMOWrapperFilter> wrapper;
            ASSERT_EQ(S_OK, filter->QueryInterface(IID_IDMOWrapperFilter, wrapper.outVoid()));
            // The wrapper gets its codecs from the DMO it is given, so Init comes before the pin
            // is asked.
            ASSERT_EQ(S_OK, wrapper->Init(*c.dmo, DMOCATEGORY_VIDEO_DECODER));
        }
        Ref<IPin> input(kttest::PinOf(filter.get(), u"XForm In"));
        ASSERT_NE(nullptr, input.get());
        // Offers the seven codecs to each of the eight rows, 56 questions in all.
        for (DWORD fourcc : all) {
            const CMediaType type = CodedVideoType(fourcc, 320, 240);
            const bool takes = std::find(c.takes.begin(), c.takes.end(), fourcc) != c.takes.end();
            // Acceptance and refusal are both checked: the DV row expects true for dvsd and false
            // for the other six. In the message the four bytes of the code print as its letters,
            // because MAKEFOURCC puts the first letter in the lowest byte, which comes first in
            // memory on a little-endian machine.
            EXPECT_EQ(takes, input->QueryAccept(&type) == S_OK)
                << GuidToString(c.dmo ? *c.dmo : *c.clsid) << " "
                << std::string(reinterpret_cast<const char*>(&fourcc), 4);
        }
    }
}

TEST(SysAudioDecoder, TheVorbisAndAc3DecodersTakeTheirOwnCodecOnly)
{
    const CMediaType vorbis = SoundType(av::kWaveFormatVorbis), ac3 = SoundType(av::kWaveFormatAc3),
                     mp2 = SoundType(av::kWaveFormatMpeg);
    struct Case {
        const CLSID* clsid;
        const CMediaType* takes;
    } cases[] = {{&CLSID_SysVorbisDecoder, &vorbis}, {&CLSID_SysAc3Decoder, &ac3}};
    for (const Case& c : cases) {
        Ref<IBaseFilter> filter;
        ASSERT_EQ(S_OK, CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                         filter.outVoid()));
        Ref<IPin> input(kttest::PinOf(filter.get(), u"XForm In"));
        ASSERT_NE(nullptr, input.get());
        // Expected acceptance is decided by address: each row points at the one type it takes. mp2
        // belongs to neither row, so both decoders have to refuse it.
        for (const CMediaType* type : {&vorbis, &ac3, &mp2})
            EXPECT_EQ(type == c.takes, input->QueryAccept(type) == S_OK) << GuidToString(*c.clsid);
    }
}
