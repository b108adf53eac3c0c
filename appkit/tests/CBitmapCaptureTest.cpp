// Bitmap capture: a frame becomes a 32-bit bitmap of its size whose pixels are the video
// converter's ARGB32 output for that frame; the converter's scalers are kept while the size and
// format stay and rebuilt when either changes.
#include "appkit/CBitmapCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "platform/mfc/CGdiObject.h"
#include "testsupport/QtTestApp.h"

namespace {

// A YUY2 picture with luma and chroma that change along both axes, so a wrong row or column
// order shows.
std::vector<unsigned char> Yuy2Frame(int width, int height)
{
    std::vector<unsigned char> frame(static_cast<size_t>(width) * height * 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 2) {
            unsigned char* pair = &frame[(static_cast<size_t>(y) * width + x) * 2];
            pair[0] = static_cast<unsigned char>(16 + (x * 3 + y) % 220);
            pair[1] = static_cast<unsigned char>(40 + (y * 5) % 180);
            pair[2] = static_cast<unsigned char>(16 + (x * 7 + y * 2) % 220);
            pair[3] = static_cast<unsigned char>(60 + (x + y * 3) % 160);
        }
    }
    return frame;
}

// What the plain converter makes of the frame as ARGB32 at its own size.
std::vector<unsigned char> ConverterArgb(std::vector<unsigned char>& frame, EColorFormat format,
                                         unsigned short width, unsigned short height)
{
    CVideoConverter converter;
    converter.SetInputFormat(format, width, height);
    converter.SetOutputFormat(kColorArgb32, width, height);
    std::vector<unsigned char> out(converter.GetOutputBufferSize(), 0);
    converter.Convert(frame.data(), out.data(), 0);
    return out;
}

std::vector<unsigned char> BitsOf(const CBitmap& bitmap, size_t size)
{
    std::vector<unsigned char> bits(size, 0xEE);
    EXPECT_EQ(bitmap.GetBitmapBits(static_cast<DWORD>(size), bits.data()), size);
    return bits;
}

} // namespace

TEST(BitmapCaptureTest, AYuy2FrameGivesTheConvertersArgbPixels)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    std::vector<unsigned char> frame = Yuy2Frame(320, 240);
    CBitmapCapture capture;
    std::unique_ptr<CBitmap> bitmap(capture.MakeBitmap(frame.data(), kColorYuy2, 320, 240));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(bitmap->GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 320);
    EXPECT_EQ(info.bmHeight, 240);
    EXPECT_EQ(info.bmBitsPixel, 32);
    const std::vector<unsigned char> expected = ConverterArgb(frame, kColorYuy2, 320, 240);
    ASSERT_EQ(expected.size(), 320u * 240u * 4u);
    EXPECT_EQ(BitsOf(*bitmap, expected.size()), expected);
    // Not a blank picture: the converter really drew.
    EXPECT_GT(std::set<unsigned char>(expected.begin(), expected.end()).size(), 50u);
}

TEST(BitmapCaptureTest, ScalersAreKeptForTheSameFrameKindAndRebuiltForAnother)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    std::vector<unsigned char> frame = Yuy2Frame(64, 48);
    CBitmapCapture capture;
    std::unique_ptr<CBitmap> first(capture.MakeBitmap(frame.data(), kColorYuy2, 64, 48));
    const CVideoScaler* scaler = capture.GetFirstScaler();
    ASSERT_NE(scaler, nullptr);
    std::unique_ptr<CBitmap> again(capture.MakeBitmap(frame.data(), kColorYuy2, 64, 48));
    EXPECT_EQ(capture.GetFirstScaler(), scaler);

    // Another size: the bitmap has the new size and the converter's pixels for it.
    std::vector<unsigned char> smaller = Yuy2Frame(32, 16);
    std::unique_ptr<CBitmap> resized(capture.MakeBitmap(smaller.data(), kColorYuy2, 32, 16));
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(capture.GetOutputWidth(), 32);
    EXPECT_EQ(capture.GetTargetHeight(), 16);
    EXPECT_EQ(BitsOf(*resized, 32 * 16 * 4), ConverterArgb(smaller, kColorYuy2, 32, 16));

    // Another format of the same size: UYVY bytes are the YUY2 bytes shifted by one.
    const CVideoScaler* before = capture.GetFirstScaler();
    std::unique_ptr<CBitmap> uyvy(capture.MakeBitmap(smaller.data(), kColorUyvy, 32, 16));
    ASSERT_NE(uyvy, nullptr);
    EXPECT_EQ(capture.GetInputColor(), kColorUyvy);
    EXPECT_NE(capture.GetFirstScaler(), before);
    EXPECT_EQ(BitsOf(*uyvy, 32 * 16 * 4), ConverterArgb(smaller, kColorUyvy, 32, 16));
}

TEST(BitmapCaptureTest, NoPictureGivesNoBitmap)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    std::vector<unsigned char> frame = Yuy2Frame(16, 16);
    CBitmapCapture capture;
    EXPECT_EQ(capture.MakeBitmap(nullptr, kColorYuy2, 16, 16), nullptr);
    EXPECT_EQ(capture.MakeBitmap(frame.data(), kColorYuy2, 0, 16), nullptr);
    EXPECT_EQ(capture.MakeBitmap(frame.data(), kColorYuy2, 16, 0), nullptr);
}
