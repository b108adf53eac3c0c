#include "frames/CVideoScaler.h"

#include <gtest/gtest.h>

#include <vector>

#include "frames/tests/ScalerTestSupport.h"

using namespace scalertest;

namespace {

// RGB32 input of one colour, w x h, top row first.
std::vector<unsigned char> Solid32(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> v(static_cast<size_t>(4) * w * h);
    for (size_t i = 0; i < v.size(); i += 4) {
        v[i] = b;
        v[i + 1] = g;
        v[i + 2] = r;
        v[i + 3] = 0;
    }
    return v;
}

} // namespace

TEST(CVideoScalerTest, OutputSettersAndEvenX)
{
    CRgbVideoScaler s;
    s.SetTargetWidth(320);
    s.SetOutputX(16);
    s.SetOutputWidth(288);
    s.SetTargetWidth(352);
    EXPECT_EQ(s.GetOutputX(), 0);
    EXPECT_EQ(s.GetOutputWidth(), 352);
    s.SetOutputX(7);
    EXPECT_EQ(s.GetOutputX(), 6);
    s.SetOutputWidth(100);
    s.SetTargetWidth(352);
    EXPECT_EQ(s.GetOutputWidth(), 100) << "an unchanged target keeps the rectangle";
    s.SetOutputColor(kColorRgb24);
    EXPECT_EQ(s.GetOutputX(), 6);
}

TEST(CVideoScalerTest, BordersOnceperBufferAndLetterBoxValues)
{
    // YUY2 letter box: 4 x 2 input into an 8 x 6 target at (2, 2) size 4 x 2.
    std::vector<unsigned char> in(4 * 2 * 2, 200);
    CYuvVideoScaler s;
    SetupScaler(s, 204, 4, 2, 204, 8, 6);
    s.SetOutputX(2);
    s.SetOutputY(2);
    s.SetOutputWidth(4);
    s.SetOutputHeight(2);
    std::vector<unsigned char> out(BufferSize(204, 8, 6), 0x55);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.Scale();
    const int line = 16;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = y >= 2 && y < 4 && x >= 2 && x < 6;
            ASSERT_EQ(out[y * line + 2 * x], inside ? 200 : 16) << x << "," << y;
            ASSERT_EQ(out[y * line + 2 * x + 1], inside ? 200 : 128) << x << "," << y;
        }

    // Same buffers again: the borders are not rewritten.
    out[0] = 0x77;
    s.Scale();
    EXPECT_EQ(out[0], 0x77);
    EXPECT_TRUE(s.GetPrepared());
    // A new output buffer is blacked again, without a new preparation.
    std::vector<unsigned char> other(out.size(), 0x55);
    s.SetOutputData(other.data());
    EXPECT_TRUE(s.GetPrepared());
    s.Scale();
    EXPECT_EQ(other[0], 16);
}

TEST(CVideoScalerTest, PlanarLetterBoxAndFullRectangle)
{
    std::vector<unsigned char> in(BufferSize(207, 4, 4), 90);
    CYuvVideoScaler s;
    SetupScaler(s, 207, 4, 4, 207, 4, 8);
    s.SetOutputY(2);
    s.SetOutputHeight(4);
    std::vector<unsigned char> out(BufferSize(207, 4, 8), 0x55);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.Scale();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(out[y * 4 + x], (y >= 2 && y < 6) ? 90 : 22) << x << "," << y;
    // U plane (2 x 4): rows 0 and 3 are bands, rows 1 and 2 picture.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(out[32 + r * 2 + c], (r == 1 || r == 2) ? 90 : 128);
            EXPECT_EQ(out[40 + r * 2 + c], (r == 1 || r == 2) ? 90 : 128);
        }

    // A rectangle equal to the target writes no band.
    CRgbVideoScaler full;
    std::vector<unsigned char> rgb = Solid32(3, 3, 1, 2, 3);
    SetupScaler(full, 107, 3, 3, 106, 3, 3);
    std::vector<unsigned char> dst(36, 0xEE);
    full.SetInputData(rgb.data());
    full.SetOutputData(dst.data());
    full.Scale();
    for (size_t i = 3; i < dst.size(); i += 4)
        EXPECT_EQ(dst[i], 0xEE) << "the fourth byte belongs to the caller";
}

TEST(CVideoScalerTest, FlippedRgbBordersAreTheRowsLeftFree)
{
    // Target 4 x 12, output Y 1, height 8: under flip the picture occupies rows 3..10.
    const int T = 12, oy = 1, oh = 8;
    std::vector<unsigned char> in = Solid32(4, 4, 250, 250, 250);
    CRgbVideoScaler s;
    SetupScaler(s, 107, 4, 4, 107, 4, T);
    s.SetOutputY(oy);
    s.SetOutputHeight(oh);
    s.SetFlip(true);
    std::vector<unsigned char> out(BufferSize(107, 4, T), 0x55);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.Scale();
    const int first = T - oy - oh;
    for (int r = 0; r < T; ++r) {
        const bool picture = r >= first && r < first + oh;
        EXPECT_EQ(out[r * 16], picture ? 250 : 0) << "row " << r;
    }
    EXPECT_EQ(s.GetOutputDataStart() - out.data(), first * 16);

    // A YUV output is not mirrored: the same settings draw from row 1.
    CRgbtoYuvVideoScaler y;
    SetupScaler(y, 107, 4, 4, 1000, 4, T);
    y.SetOutputY(oy);
    y.SetOutputHeight(oh);
    y.SetFlip(true);
    std::vector<unsigned char> grey(BufferSize(1000, 4, T), 0x55);
    y.SetInputData(in.data());
    y.SetOutputData(grey.data());
    y.Scale();
    for (int r = 0; r < T; ++r)
        EXPECT_EQ(grey[r * 4], (r >= oy && r < oy + oh) ? RefY(250, 250, 250) : 16) << "row " << r;
}

TEST(CVideoScalerTest, InputSettingsDropPreparedMaps)
{
    // 4 x 1 input with distinct pixels; output 2 x 1 reading a rectangle of width 2.
    std::vector<unsigned char> in = {10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0};
    CRgbVideoScaler s;
    SetupScaler(s, 107, 4, 1, 107, 2, 1);
    s.SetInputWidth(2);
    std::vector<unsigned char> out(8, 0);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.Scale();
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[4], 20);
    s.SetInputX(2);
    EXPECT_FALSE(s.GetPrepared());
    s.Scale();
    EXPECT_EQ(out[0], 30);
    EXPECT_EQ(out[4], 40);
    // A wider rectangle is read through new maps, not the old ones.
    s.SetInputX(0);
    s.SetInputWidth(4);
    s.Scale();
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[4], 30);
    s.SetInputColor(kColorArgb32);
    EXPECT_FALSE(s.GetPrepared());
}

TEST(CVideoScalerTest, PicturesTooWideForLineSizesAreRefused)
{
    // 8192 pixels of 4 bytes: 32768-byte rows overflow the 16-bit line size.
    const int w = 8192;
    std::vector<unsigned char> yuy2(BufferSize(204, w, 1), 100);
    std::vector<unsigned char> rgb(BufferSize(107, w, 1), 0x5A);
    {
        CYuvtoRgbVideoScaler s;
        SetupScaler(s, 204, w, 1, 107, w, 1);
        s.SetInputData(yuy2.data());
        s.SetOutputData(rgb.data());
        s.Scale();
        for (unsigned char b : rgb)
            ASSERT_EQ(b, 0x5A);
    }
    {
        CRgbtoYuvVideoScaler s;
        SetupScaler(s, 107, w, 1, 204, w, 1);
        std::vector<unsigned char> out(yuy2.size(), 0x33);
        s.SetInputData(rgb.data());
        s.SetOutputData(out.data());
        s.Scale();
        for (unsigned char b : out)
            ASSERT_EQ(b, 0x33);
    }
    {
        // The same width in a 2-byte layout fits and is drawn.
        CYuvVideoScaler s;
        SetupScaler(s, 204, w, 1, 204, w, 1);
        std::vector<unsigned char> out(yuy2.size(), 0x33);
        s.SetInputData(yuy2.data());
        s.SetOutputData(out.data());
        s.Scale();
        EXPECT_EQ(out, yuy2);
    }
}

TEST(CVideoScalerTest, MasksGatePixelsAndSuppressBorders)
{
    // 2 x 2 RGB32 same size and format, mask allows pixels (0,0) and (1,1) only.
    std::vector<unsigned char> in = Solid32(2, 2, 9, 8, 7);
    const unsigned char mask[4] = {1, 0, 0, 1};
    CRgbVideoScaler s;
    SetupScaler(s, 107, 2, 2, 107, 4, 2);
    s.SetOutputWidth(2);
    std::vector<unsigned char> out(BufferSize(107, 4, 2), 0x44);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.SetMask(mask);
    s.Scale();
    auto px = [&](int x, int y) { return out[y * 16 + x * 4]; };
    EXPECT_EQ(px(0, 0), 7);
    EXPECT_EQ(px(1, 0), 0x44);
    EXPECT_EQ(px(0, 1), 0x44);
    EXPECT_EQ(px(1, 1), 7);
    EXPECT_EQ(px(3, 0), 0x44) << "no border while a mask is set";
    EXPECT_TRUE(s.GetMask(0, 0));
    EXPECT_FALSE(s.GetMask(1, 0));
    // Under flip, output row y asks the mask row of the mirrored input row.
    s.SetFlip(true);
    s.Scale();
    EXPECT_FALSE(s.GetMask(0, 0));
    EXPECT_TRUE(s.GetMask(1, 0));
}

TEST(CVideoScalerTest, OutputImageWidthWidensRows)
{
    std::vector<unsigned char> in = Solid32(2, 2, 1, 2, 3);
    CRgbVideoScaler s;
    SetupScaler(s, 107, 2, 2, 107, 2, 2);
    s.SetOutputImageWidth(5);
    std::vector<unsigned char> out(BufferSize(107, 5, 2), 0x11);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.Scale();
    EXPECT_EQ(s.GetOutputLineSize(), 20);
    EXPECT_EQ(out[20], 3) << "row 1 starts 5 pixels on";
    EXPECT_EQ(out[8], 0x11) << "the rest of a wider row is not part of the target";
}
