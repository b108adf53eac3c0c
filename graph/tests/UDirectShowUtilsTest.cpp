// Media types built from pixel formats and read back, the format blocks and their conversion.
#include <gtest/gtest.h>

#include <cstring>

#include "frames/UColorPreference.h"
#include "graph/base/UDirectShowUtils.h"

namespace {

// One row of the expected table. A row with bits 0 still has to map between colour format and
// subtype in both directions, but no bitmap header can be filled for it, and its compression is
// not compared.
struct SFormatCase {
    EColorFormat format;
    GUID subtype;
    WORD bits; // 0: no header layout
    DWORD compression;
};

// The standard layouts, written out independently of the code under test.
const SFormatCase kFormats[] = {
    {kColorRgb555, MEDIASUBTYPE_RGB555, 16, BI_BITFIELDS},
    {kColorRgb565, MEDIASUBTYPE_RGB565, 16, BI_BITFIELDS},
    {kColorRgb24, MEDIASUBTYPE_RGB24, 24, BI_RGB},
    {kColorArgb32, MEDIASUBTYPE_ARGB32, 32, BI_RGB},
    {kColorRgb32, MEDIASUBTYPE_RGB32, 32, BI_RGB},
    {kColorAyuv, FourCCMediaSubtype(FourCC("AYUV")), 32, FourCC("AYUV")},
    {kColorUyvy, FourCCMediaSubtype(FourCC("UYVY")), 16, FourCC("UYVY")},
    {kColorY411, FourCCMediaSubtype(FourCC("Y411")), 0, 0},
    {kColorY211, FourCCMediaSubtype(FourCC("Y211")), 0, 0},
    {kColorYuy2, FourCCMediaSubtype(FourCC("YUY2")), 16, FourCC("YUY2")},
    {kColorYvyu, FourCCMediaSubtype(FourCC("YVYU")), 16, FourCC("YVYU")},
    {kColorIf09, FourCCMediaSubtype(FourCC("IF09")), 0, 0},
    {kColorIyuv, FourCCMediaSubtype(FourCC("IYUV")), 12, FourCC("IYUV")},
    {kColorYv12, FourCCMediaSubtype(FourCC("YV12")), 12, FourCC("YV12")},
    {kColorYvu9, FourCCMediaSubtype(FourCC("YVU9")), 9, FourCC("YVU9")},
};

// Row bytes as bitmaps store them: (bits x width) / 8, padded to four bytes at 24 bits only.
ULONG ExpectedImageSize(WORD bits, unsigned short width, unsigned short height)
{
    // At 320 pixels, 16 bits give 640 bytes a row, 12 bits 480 and 9 bits 360. For the planar
    // formats this is the average over all planes, so multiplying by the height gives the size of
    // the whole picture.
    ULONG row = static_cast<ULONG>(bits) * width / 8;
    if (bits == 24)
        row = (row + 3) & ~3u;
    return row * height;
}

TEST(UDirectShowUtilsTest, ColorTypesAndFormatsGoBothWays)
{
    for (const SFormatCase& c : kFormats) {
        SCOPED_TRACE(c.format);
        EXPECT_TRUE(IsEqualGUID(UDirectShowUtils::GetColorType(c.format), c.subtype));
        // Just the two GUIDs are set and there is no format block, so the colour format has to be
        // found from major type and subtype alone.
        AM_MEDIA_TYPE type{};
        type.majortype = MEDIATYPE_Video;
        type.subtype = c.subtype;
        EXPECT_EQ(UDirectShowUtils::GetColorFormat(&type), c.format);
        // An audio type with a video subtype is no colour format.
        type.majortype = MEDIATYPE_Audio;
        EXPECT_EQ(UDirectShowUtils::GetColorFormat(&type), kColorNone);
    }
    // These formats have no subtype in the table and must give GUID_NULL, not a similar layout.
    for (EColorFormat none : {kColorNone, kColorPalette8, kColorRgba32, kColorAbgr32, kColorGrey})
        EXPECT_TRUE(IsEqualGUID(UDirectShowUtils::GetColorType(none), GUID_NULL)) << none;
    // MJPG is a proper video subtype but a compressed one, so it must not pass for a colour
    // format.
    AM_MEDIA_TYPE unknown{};
    unknown.majortype = MEDIATYPE_Video;
    unknown.subtype = MEDIASUBTYPE_MJPG;
    EXPECT_EQ(UDirectShowUtils::GetColorFormat(&unknown), kColorNone);
}

TEST(UDirectShowUtilsTest, BitmapHeadersFollowTheFormatTable)
{
    const unsigned short width = 320;
    const unsigned short height = 240;
    for (const SFormatCase& c : kFormats) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.format << (topDown ? " top-down" : " bottom-up"));
            // The masks follow the header directly, because the 16-bit RGB formats store three of
            // them right behind it. FillBitmapInfoHeader gets a pointer to the header alone, so
            // its caller must provide those 12 extra bytes for such formats.
            struct {
                BITMAPINFOHEADER bmiHeader;
                DWORD masks[3];
            } info;
            // The pattern makes fields that were not written recognisable; zeros could pass for a
            // result.
            std::memset(&info, 0xAB, sizeof(info));
            const bool filled = UDirectShowUtils::FillBitmapInfoHeader(c.format, width, height,
                                                                       topDown, &info.bmiHeader);
            const BITMAPINFOHEADER& h = info.bmiHeader;
            // Size, width and planes are compared before the branch on bits, so they must be set
            // even when the format is refused and the call returns false.
            EXPECT_EQ(h.biSize, 40u);
            EXPECT_EQ(h.biWidth, width);
            EXPECT_EQ(h.biPlanes, 1);
            if (c.bits == 0) {
                EXPECT_FALSE(filled);
                EXPECT_EQ(h.biCompression, 0xABABABABu); // left as it was
                continue;
            }
            ASSERT_TRUE(filled);
            EXPECT_EQ(h.biBitCount, c.bits);
            EXPECT_EQ(h.biCompression, c.compression);
            // A top-down request turns the height negative for RGB formats only: 240 becomes -240
            // for RGB24 but stays 240 for YUY2.
            const bool negated = topDown && IsRgbColor(c.format);
            EXPECT_EQ(h.biHeight, negated ? -height : height);
            EXPECT_EQ(h.biSizeImage, ExpectedImageSize(c.bits, width, height));
            const DWORD* masks = info.masks;
            // RGB555 gives five bits to each colour; RGB565 gives green a sixth, which moves the
            // red mask up by one bit. Blue is the same in both.
            if (c.format == kColorRgb555) {
                EXPECT_EQ(masks[0], 0x7C00u);
                EXPECT_EQ(masks[1], 0x03E0u);
                EXPECT_EQ(masks[2], 0x001Fu);
            } else if (c.format == kColorRgb565) {
                EXPECT_EQ(masks[0], 0xF800u);
                EXPECT_EQ(masks[1], 0x07E0u);
                EXPECT_EQ(masks[2], 0x001Fu);
            }
        }
    }
    BITMAPINFOHEADER odd{};
    ASSERT_TRUE(UDirectShowUtils::FillBitmapInfoHeader(kColorRgb24, 3, 2, false, &odd));
    EXPECT_EQ(odd.biSizeImage, 2u * 12u); // 9 bytes a row padded to 12
}

TEST(UDirectShowUtilsTest, MakeVideoInfoWritesAWholeBlock)
{
    CMediaType type(&MEDIATYPE_Video);
    UDirectShowUtils::MakeVideoInfo(&type, kColorYuy2, false, 64, 48);
    // The block's kind and size are asserted first, since the cast below reads it as a VIDEOINFO.
    ASSERT_TRUE(IsEqualGUID(type.formattype, FORMAT_VideoInfo));
    // This is the size of a VIDEOINFO: an 88-byte VIDEOINFOHEADER and 1036 bytes for masks and
    // palette make 1124, rounded up to 1128 because the structure holds a 64-bit time.
    ASSERT_EQ(type.cbFormat, 1128u);
    EXPECT_TRUE(IsEqualGUID(type.subtype, MEDIASUBTYPE_YUY2));
    EXPECT_TRUE(IsEqualGUID(type.majortype, MEDIATYPE_Video));
    const auto* info = reinterpret_cast<const VIDEOINFO*>(type.pbFormat);
    EXPECT_EQ(info->rcSource.right, 64);
    EXPECT_EQ(info->rcTarget.bottom, 48);
    EXPECT_EQ(type.GetSampleSize(), 64u * 48u * 2u);
    EXPECT_TRUE(type.IsFixedSize());

    // Both start at zero, so the values below can only come from GetVideoSize reading the block.
    unsigned short width = 0;
    unsigned short height = 0;
    UDirectShowUtils::GetVideoSize(&type, width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    EXPECT_EQ(UDirectShowUtils::GetColorFormat(&type), kColorYuy2);

    // A short VIDEOINFOHEADER block grows to a VIDEOINFO with the new bytes zero.
    CMediaType shortType(&MEDIATYPE_Video);
    shortType.SetFormatType(&FORMAT_VideoInfo);
    auto* header =
        reinterpret_cast<VIDEOINFOHEADER*>(shortType.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    // Times are in units of 100 ns, so this is about 29.97 frames a second. It marks the old block
    // and must survive the growth.
    header->AvgTimePerFrame = 333667;
    UDirectShowUtils::MakeVideoInfo(&shortType, kColorRgb565, true, 16, 8);
    ASSERT_EQ(shortType.cbFormat, 1128u);
    const auto* grown = reinterpret_cast<const VIDEOINFO*>(shortType.pbFormat);
    EXPECT_EQ(grown->AvgTimePerFrame, 333667);
    EXPECT_EQ(grown->dwBitMasks[0], 0xF800u); // the masks land in the grown part
    // RGB565 with topDown set gives the negative height.
    EXPECT_EQ(grown->bmiHeader.biHeight, -8);
    // Entry 200 lies 800 bytes behind the header, far past the old block and the three masks, so
    // it shows whether the added bytes were cleared.
    EXPECT_EQ(grown->bmiColors[200].rgbRed, 0);
}

TEST(UDirectShowUtilsTest, MakeVideoInfo2ConvertsAndKeepsTheCommonFields)
{
    CMediaType type(&MEDIATYPE_Video);
    type.SetFormatType(&FORMAT_VideoInfo);
    auto* old = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    // The rectangles differ from the 16 x 8 frame on purpose of the checks below, which can then
    // tell a copied rectangle from a newly set one.
    old->rcSource = RECT{1, 2, 30, 40};
    old->rcTarget = RECT{3, 4, 50, 60};
    old->AvgTimePerFrame = 400000;
    old->dwBitRate = 1234;
    UDirectShowUtils::MakeVideoInfo2(&type, kColorRgb555, false, 16, 8);
    ASSERT_TRUE(IsEqualGUID(type.formattype, FORMAT_VideoInfo2));
    // A VIDEOINFOHEADER2 has 112 bytes, and the three colour masks behind it add 12.
    ASSERT_EQ(type.cbFormat, 124u);
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
    EXPECT_EQ(info->AvgTimePerFrame, 400000);
    EXPECT_EQ(info->dwBitRate, 1234u);
    // The old block has no aspect ratio or interlace fields to copy, so these must come out as
    // zero and not as leftover memory.
    EXPECT_EQ(info->dwPictAspectRatioX, 0u);
    EXPECT_EQ(info->dwPictAspectRatioY, 0u);
    EXPECT_EQ(info->dwInterlaceFlags, 0u);
    // The fill sets the frame rectangles after the conversion copied them.
    EXPECT_EQ(info->rcSource.left, 0);
    EXPECT_EQ(info->rcSource.right, 16);
    EXPECT_EQ(info->rcTarget.bottom, 8);
    EXPECT_EQ(info->bmiHeader.biCompression, BI_BITFIELDS);
    const DWORD* masks = reinterpret_cast<const DWORD*>(type.pbFormat + sizeof(VIDEOINFOHEADER2));
    EXPECT_EQ(masks[0], 0x7C00u);

    // And back again: the aspect fields drop, the rates stay.
    UDirectShowUtils::MakeVideoInfo(&type, kColorRgb24, false, 16, 8);
    ASSERT_TRUE(IsEqualGUID(type.formattype, FORMAT_VideoInfo));
    const auto* back = reinterpret_cast<const VIDEOINFO*>(type.pbFormat);
    EXPECT_EQ(back->AvgTimePerFrame, 400000);
    // The bit count changes from 16 to 24, so the bitmap header is filled anew while the frame
    // time is carried over.
    EXPECT_EQ(back->bmiHeader.biBitCount, 24);
}

TEST(UDirectShowUtilsTest, CopyVideoInfoTouchesOnlyTheSharedFields)
{
    VIDEOINFO source{};
    source.rcSource = RECT{0, 0, 10, 20};
    source.AvgTimePerFrame = 555;
    source.dwBitErrorRate = 7;
    source.bmiHeader.biWidth = 10;
    VIDEOINFOHEADER2 target;
    // The target starts with a pattern so that a zero found later must have been written by the
    // copy.
    std::memset(&target, 0x5C, sizeof(target));
    UDirectShowUtils::CopyVideoInfo(&source, &target);
    EXPECT_EQ(target.AvgTimePerFrame, 555);
    EXPECT_EQ(target.dwBitErrorRate, 7u);
    EXPECT_EQ(target.rcSource.bottom, 20);
    EXPECT_EQ(target.bmiHeader.biWidth, 10);
    // VIDEOINFO has no counterpart for these two fields. They must be zero and no longer hold the
    // pattern, so the copy clears them besides filling the shared ones.
    EXPECT_EQ(target.dwControlFlags, 0u);
    EXPECT_EQ(target.dwReserved2, 0u);
    UDirectShowUtils::CopyVideoInfo(static_cast<const VIDEOINFO*>(nullptr),
                                    &target); // nothing happens
}

TEST(UDirectShowUtilsTest, ModifyColorTypeWalksThePreferenceList)
{
    // Every position the preference list gives turns into the type it describes; the first
    // position without a candidate answers false.
    int position = 0;
    // The loop has no upper bound of its own and relies on the preference list to end. Each
    // position starts from a fresh YUY2 type, so one change does not build on the one before.
    for (;; ++position) {
        CMediaType type(&MEDIATYPE_Video);
        UDirectShowUtils::MakeVideoInfo(&type, kColorYuy2, false, 32, 16);
        EColorFormat format = kColorNone;
        bool topDown = false;
        bool videoInfo2 = false;
        const bool expected = UColorPreference::GetPreferedColor(kColorNone, kColorYuy2, position,
                                                                 format, topDown, videoInfo2);
        // ModifyColorType must agree with the list at the end position too, so the comparison
        // comes before the break.
        ASSERT_EQ(UDirectShowUtils::ModifyColorType(position, &type, kColorNone, 32, 16), expected);
        if (!expected)
            break;
        EXPECT_TRUE(
            IsEqualGUID(type.formattype, videoInfo2 ? FORMAT_VideoInfo2 : FORMAT_VideoInfo));
        EXPECT_EQ(UDirectShowUtils::GetColorFormat(&type), format);
        // The bitmap header sits at a different offset in the two kinds of block, so the helper
        // finds it, and a null is caught before the height is read.
        const BITMAPINFOHEADER* header = MediaTypeBitmapHeader(type);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->biHeight < 0, topDown && IsRgbColor(format));
    }
    // Guards against an empty list: the loop would stop at position 0 without having checked a
    // single type.
    EXPECT_GT(position, 0);
}

TEST(UDirectShowUtilsTest, AudioInfoIsPcm)
{
    CMediaType type(&MEDIATYPE_Audio);
    UDirectShowUtils::MakeAudioInfo(&type, 44100, 2, 16);
    // 18 bytes are a WAVEFORMATEX with its cbSize field and no extra data behind it.
    ASSERT_EQ(type.cbFormat, 18u);
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
    EXPECT_EQ(wave->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(wave->nChannels, 2);
    // Two channels of 16 bits make 4 bytes a frame, and 44100 frames make 176400 bytes a second.
    EXPECT_EQ(wave->nBlockAlign, 2 * 16 / 8);
    EXPECT_EQ(wave->nAvgBytesPerSec, 44100u * 4u);
    EXPECT_EQ(wave->cbSize, 0);
    // The sample size is set to one second of sound, 176400 bytes, and not to the 4 bytes of a
    // single frame.
    EXPECT_EQ(type.GetSampleSize(), 44100u * 4u);
}

} // namespace
