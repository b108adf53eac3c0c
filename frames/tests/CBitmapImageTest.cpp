/*
 * Checks the buffer that a bitmap image owns and the prepared flag of a video overlay. The bitmap
 * tests derive the row length and buffer size from colour, width, height and bitmap width, then
 * show that copies get their own bytes. The overlay is the opposite case: it keeps a pointer to a
 * picture the caller owns, and copies carry the same pointer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "frames/CBitmapImage.h"
#include "frames/CVideoOverlay.h"

namespace {

TEST(CBitmapImageTest, RowsArePaddedRgb24AndTheHeightsMagnitudeCounts)
{
    // The last argument is the bitmap width; with 0 the row length comes from the image width.
    // Five pixels take 15 bytes, padded to 16, and four rows make 64 bytes. The sign of the height
    // is kept but must not enter the size.
    CBitmapImage image(kColorRgb24, 5, -4, 0);
    const int row = (3 * 5 + 3) / 4 * 4; // 15 bytes raised to a multiple of 4
    EXPECT_EQ(image.GetInputLineSize(), row);
    ASSERT_NE(image.GetBuffer(), nullptr);
    EXPECT_EQ(image.GetBufferSize(), static_cast<size_t>(4 * row));
    // The whole buffer is writable (the address sanitizer checks the extent).
    std::memset(image.GetBuffer(), 0x5A, image.GetBufferSize());
    EXPECT_EQ(image.GetHeight(), -4);
}

TEST(CBitmapImageTest, BitmapWidthSetsTheRowLength)
{
    // The row is laid out for 10 pixels although the image is 3 wide: 40 bytes a row, 80 in total.
    CBitmapImage image(kColorRgb32, 3, 2, 10);
    EXPECT_EQ(image.GetInputLineSize(), 4 * 10);
    EXPECT_EQ(image.GetBufferSize(), static_cast<size_t>(2 * 4 * 10));
}

TEST(CBitmapImageTest, CopiesOwnTheirBytes)
{
    CBitmapImage image(kColorYuy2, 4, 3, 0);
    for (size_t i = 0; i < image.GetBufferSize(); ++i)
        image.GetBuffer()[i] = static_cast<unsigned char>(i * 7);
    CBitmapImage copy(image);
    ASSERT_NE(copy.GetBuffer(), image.GetBuffer());
    ASSERT_EQ(copy.GetBufferSize(), image.GetBufferSize());
    EXPECT_EQ(std::memcmp(copy.GetBuffer(), image.GetBuffer(), image.GetBufferSize()), 0);

    // The target starts with another colour and size, so assignment has to replace its buffer as
    // well as its fields.
    CBitmapImage assigned(kColorRgb24, 1, 1, 0);
    assigned = image;
    EXPECT_EQ(assigned.GetColor(), kColorYuy2);
    // Byte 0 was filled with 0, so a 99 in either copy would mean a shared buffer.
    image.GetBuffer()[0] = 99;
    EXPECT_NE(assigned.GetBuffer()[0], 99);
    EXPECT_NE(copy.GetBuffer()[0], 99);
}

TEST(CBitmapImageTest, RowsTooLongForTheLineSizeGetNoBuffer)
{
    // 32768 is one more than a signed 16-bit number can hold, while 8191 pixels give 32764 and
    // still fit. Callers must be ready for a null buffer with size 0, and copying such an image
    // must work too.
    CBitmapImage wide(kColorRgb32, 8192, 2, 0); // 32768 bytes a row
    EXPECT_EQ(wide.GetBuffer(), nullptr);
    EXPECT_EQ(wide.GetBufferSize(), 0u);
    CBitmapImage copy(wide);
    EXPECT_EQ(copy.GetBuffer(), nullptr);
    CBitmapImage fits(kColorRgb32, 8191, 1, 0);
    EXPECT_NE(fits.GetBuffer(), nullptr);
}

TEST(CVideoOverlayTest, OnlyAChangedOverlayDimensionClearsThePreparedFlag)
{
    CVideoOverlay overlay;
    overlay.SetOverlayWidth(64);
    overlay.SetOverlayHeight(32);
    overlay.SetOverlayColor(kColorRgb24);
    overlay.SetOverlayImageWidth(64);
    overlay.SetOverlayImageHeight(32);

    struct Step {
        const char* what;
        void (*apply)(CVideoOverlay&);
        bool clears;
    };
    // The order matters, because the steps share one overlay: the unchanged values repeat what was
    // set above and must run before the steps that alter them. Transparent colours and the data
    // pointer leave the flag alone even when they change.
    const Step steps[] = {
        {"same width", [](CVideoOverlay& o) { o.SetOverlayWidth(64); }, false},
        {"same height", [](CVideoOverlay& o) { o.SetOverlayHeight(32); }, false},
        {"same colour", [](CVideoOverlay& o) { o.SetOverlayColor(kColorRgb24); }, false},
        {"same image width", [](CVideoOverlay& o) { o.SetOverlayImageWidth(64); }, false},
        {"transparent red", [](CVideoOverlay& o) { o.SetTransperantR(200); }, false},
        {"transparent green", [](CVideoOverlay& o) { o.SetTransperantG(10); }, false},
        {"transparent blue", [](CVideoOverlay& o) { o.SetTransperantB(255); }, false},
        {"overlay data", [](CVideoOverlay& o) { o.SetOverlayData(nullptr); }, false},
        {"new width", [](CVideoOverlay& o) { o.SetOverlayWidth(65); }, true},
        {"new height", [](CVideoOverlay& o) { o.SetOverlayHeight(33); }, true},
        {"new colour", [](CVideoOverlay& o) { o.SetOverlayColor(kColorRgb32); }, true},
        {"new image width", [](CVideoOverlay& o) { o.SetOverlayImageWidth(80); }, true},
        {"new image height", [](CVideoOverlay& o) { o.SetOverlayImageHeight(40); }, true},
        {"new video size", [](CVideoOverlay& o) { o.SetOriginalWidth(720); }, true},
    };
    for (const Step& step : steps) {
        // The flag is raised again before each step, so a step is judged on its own effect only.
        overlay.SetPrepared(true);
        step.apply(overlay);
        EXPECT_EQ(overlay.GetPrepared(), !step.clears) << step.what;
    }
    EXPECT_EQ(overlay.GetTransperantR(), 200);
    EXPECT_EQ(overlay.GetTransperantB(), 255);
    EXPECT_EQ(overlay.GetOverlayWidth(), 65);
}

TEST(CVideoOverlayTest, CopiesShareTheOverlayPicture)
{
    // The array belongs to the test and has to outlive both overlays.
    unsigned char picture[16] = {};
    CVideoOverlay overlay;
    overlay.SetOverlayData(picture);
    overlay.SetOverlayColor(kColorRgb32);
    overlay.SetTransperantG(7);
    CVideoOverlay copy(overlay);
    EXPECT_EQ(copy.GetOverlayData(), picture);
    EXPECT_EQ(copy.GetOverlayColor(), kColorRgb32);
    EXPECT_EQ(copy.GetTransperantG(), 7);
}

} // namespace
