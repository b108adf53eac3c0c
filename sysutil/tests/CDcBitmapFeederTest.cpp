// The feeders' buffers: the DIB section of a DC feeder with its 16-bit colour masks, row padding
// of the computed sizes, and the section's lifetime.
#include "sysutil/CDcBitmapFeeder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "testsupport/QtTestApp.h"

namespace {

DIBSECTION SectionOf(HBITMAP bitmap)
{
    DIBSECTION section{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof(section), &section), static_cast<int>(sizeof(section)));
    return section;
}

class DcBitmapFeederTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kttest::EnsureQtApp()); }
};

TEST_F(DcBitmapFeederTest, SixteenBitSectionsCarryTheMasksOfTheirColour)
{
    struct Case {
        EColorFormat color;
        DWORD masks[3];
        WORD pureRed; // a red pixel's word
    };
    for (const Case& c : {Case{kColorRgb565, {0xF800, 0x07E0, 0x001F}, 0xF800},
                          Case{kColorRgb555, {0x7C00, 0x03E0, 0x001F}, 0x7C00}}) {
        SCOPED_TRACE(c.color);
        CDcBitmapFeeder feeder;
        feeder.SetColor(c.color);
        feeder.SetBitmapWidth(5);
        feeder.SetBitmapHeight(3);
        EXPECT_EQ(feeder.GetBitmap(), nullptr); // nothing before the first buffer
        unsigned char* bits = feeder.GetBuffer();
        ASSERT_NE(bits, nullptr);
        ASSERT_NE(feeder.GetDc(), nullptr);
        const DIBSECTION section = SectionOf(feeder.GetBitmap());
        EXPECT_EQ(section.dsBmih.biBitCount, 16);
        EXPECT_EQ(section.dsBmih.biCompression, BI_BITFIELDS);
        EXPECT_EQ(section.dsBmih.biHeight, 3); // bottom-up
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(section.dsBitfields[i], c.masks[i]) << i;
        EXPECT_EQ(section.dsBm.bmBits, bits);

        // The words are read with those masks: the first word is the bottom row's first pixel.
        std::memset(bits, 0, feeder.GetBufferSize());
        std::memcpy(bits, &c.pureRed, 2);
        HGDIOBJ previous = SelectObject(feeder.GetDc(), feeder.GetBitmap());
        ASSERT_NE(previous, nullptr);
        EXPECT_EQ(GetPixel(feeder.GetDc(), 0, 2), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(feeder.GetDc(), 1, 2), RGB(0, 0, 0));
        SelectObject(feeder.GetDc(), previous);
    }
}

TEST_F(DcBitmapFeederTest, ComputedSizesPadEachRowToFourBytes)
{
    struct Case {
        EColorFormat color;
        unsigned short width;
        int bytesPerPixel;
    };
    for (const Case& c : {Case{kColorRgb24, 5, 3}, Case{kColorRgb24, 7, 3}, Case{kColorRgb24, 4, 3},
                          Case{kColorRgb32, 5, 4}, Case{kColorArgb32, 3, 4}}) {
        SCOPED_TRACE(testing::Message() << c.color << " x " << c.width);
        CBitmapFeeder plain;
        CDcBitmapFeeder dc;
        for (CBitmapFeeder* feeder : {&plain, static_cast<CBitmapFeeder*>(&dc)}) {
            feeder->SetColor(c.color);
            feeder->SetBitmapWidth(c.width);
            feeder->SetBitmapHeight(3);
            const ULONG row = feeder->GetBufferSize() / 3;
            EXPECT_EQ(feeder->GetBufferSize() % 3, 0u);
            EXPECT_EQ(row % 4, 0u);
            EXPECT_GE(row, static_cast<ULONG>(c.width * c.bytesPerPixel));
            EXPECT_LT(row, static_cast<ULONG>(c.width * c.bytesPerPixel + 4));
        }
        // The section holds exactly the rows the computed size counts.
        ASSERT_NE(dc.GetBuffer(), nullptr);
        EXPECT_EQ(SectionOf(dc.GetBitmap()).dsBmih.biSizeImage, dc.GetBufferSize());
        EXPECT_EQ(SectionOf(dc.GetBitmap()).dsBm.bmWidthBytes * 3,
                  static_cast<LONG>(dc.GetBufferSize()));
    }
}

TEST_F(DcBitmapFeederTest, TheSectionGoesWithResetAndFollowsTheGeometry)
{
    CDcBitmapFeeder feeder;
    feeder.SetBitmapWidth(8);
    feeder.SetBitmapHeight(4);
    feeder.SetNegativeHeight(true);
    ASSERT_NE(feeder.GetBuffer(), nullptr);
    EXPECT_EQ(SectionOf(feeder.GetBitmap()).dsBmih.biHeight, -4); // top-down
    EXPECT_EQ(SectionOf(feeder.GetBitmap()).dsBmih.biCompression, BI_RGB);
    EXPECT_EQ(SectionOf(feeder.GetBitmap()).dsBmih.biBitCount, 32);

    // A new size makes a new section of that size rather than handing out the old one.
    feeder.SetBitmapWidth(16);
    ASSERT_NE(feeder.GetBuffer(), nullptr);
    EXPECT_EQ(SectionOf(feeder.GetBitmap()).dsBm.bmWidth, 16);

    feeder.SetBufferSize(100);
    feeder.ResetBuffer();
    EXPECT_EQ(feeder.GetBitmap(), nullptr);
    EXPECT_EQ(feeder.GetDc(), nullptr);
    EXPECT_EQ(feeder.GetBufferSize(), 16u * 4u * 4u); // computed again after the reset
    feeder.SetBufferSize(16 * 4 * 4 + 1);
    EXPECT_EQ(feeder.GetBuffer(), nullptr) << "a size past the section's bytes is not handed out";
    EXPECT_EQ(feeder.GetDc(), nullptr);

    CDcBitmapFeeder empty;
    EXPECT_EQ(empty.GetBuffer(), nullptr);
    EXPECT_EQ(empty.GetDc(), nullptr);
}

} // namespace
