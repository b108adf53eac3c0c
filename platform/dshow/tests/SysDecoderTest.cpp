// The decoders' checks on sizes taken from files: nothing too large for the frame algorithms
// and no buffer shorter than its picture ever gets through to streaming.
#include <gtest/gtest.h>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"
#include "platform/dshow/SysDecoder.h"
#include "testsupport/TestFilters.h"

using kttest::Ref;

namespace {

CMediaType MjpegType(int width, int height)
{
    av::StreamInfo stream;
    stream.kind = av::MediaKind::Video;
    stream.fourCC = MAKEFOURCC('M', 'J', 'P', 'G');
    stream.width = width;
    stream.height = height;
    stream.rateNumerator = 25;
    stream.rateDenominator = 1;
    CMediaType type;
    LONG size = 0;
    EXPECT_TRUE(SysStreamToMediaType(stream, &type, &size));
    return type;
}

} // namespace

TEST(SysVideoDecoder, RefusesPicturesTooLargeForTheFrameAlgorithms)
{
    auto* decoder = new CSysDecoder(CLSID_MjpegDec, CSysDecoder::Kind::Video, nullptr, nullptr);
    Ref<IBaseFilter> filter(kttest::Make(decoder));
    const CMediaType usable = MjpegType(320, 240);
    EXPECT_EQ(S_OK, decoder->CheckInputType(&usable));
    // Wider than a 16-bit line size allows at four bytes a pixel.
    CMediaType wide = MjpegType(320, 240);
    reinterpret_cast<VIDEOINFOHEADER*>(wide.pbFormat)->bmiHeader.biWidth = av::kMaxPictureWidth + 1;
    EXPECT_NE(S_OK, decoder->CheckInputType(&wide));
    CMediaType empty = MjpegType(320, 240);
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
    auto* header = &reinterpret_cast<VIDEOINFOHEADER*>(output.pbFormat)->bmiHeader;
    EXPECT_EQ(320u * 240u * 2u, header->biSizeImage) << "YUY2 is two bytes a pixel";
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
    av::StreamInfo mp2;
    mp2.kind = av::MediaKind::Audio;
    mp2.formatTag = av::kWaveFormatMpeg;
    mp2.sampleRate = 44100;
    mp2.channels = 2;
    CMediaType type;
    LONG size = 0;
    ASSERT_TRUE(SysStreamToMediaType(mp2, &type, &size));
    EXPECT_EQ(S_OK, decoder->CheckInputType(&type));
    const CMediaType video = MjpegType(320, 240);
    EXPECT_NE(S_OK, decoder->CheckInputType(&video));
    CMediaType noChannels = type;
    reinterpret_cast<WAVEFORMATEX*>(noChannels.pbFormat)->nChannels = 0;
    EXPECT_NE(S_OK, decoder->CheckInputType(&noChannels));
}
