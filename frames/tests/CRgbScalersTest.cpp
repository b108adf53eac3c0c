/*
 * Checks scaling and conversion between RGB formats, comparing output bytes with values worked out
 * in the tests. RunScaler takes a scaler through setup, buffers and Scale; a test that needs a
 * smaller output rectangle does these steps itself, changing the rectangle between setup and
 * Scale. Outputs are prefilled with a marker, so a byte the scaler leaves alone can be told from
 * one it writes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frames/tests/ScalerTestSupport.h"

using namespace scalertest;

namespace {

// Runs one scaler over whole pictures and returns the output (prefilled with fill).
std::vector<unsigned char> RunScaler(CVideoScaler& s, std::vector<unsigned char>& in, int from,
                                     int w, int h, int to, int W, int H, unsigned char fill = 0xA5)
{
    SetupScaler(s, from, w, h, to, W, H);
    // A byte that still holds the fill value after Scale was not drawn; this is how the tests see
    // that a fourth byte is left alone.
    std::vector<unsigned char> out(BufferSize(to, W, H), fill);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.Scale();
    return out;
}

} // namespace

TEST(CRgbScalersTest, Rgb24ToRgb32EnlargesByNearestLowerPixels)
{
    const int w = 3, h = 2, W = 7, H = 5;
    std::vector<unsigned char> in = MakeRgb24(w, h, Pattern);
    CRgbVideoScaler s;
    const std::vector<unsigned char> out = RunScaler(s, in, 103, w, h, 107, W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int r, g, b;
            // Source positions round down: output columns 0 to 6 read input columns 0, 0, 0, 1, 1,
            // 2, 2, and rows 0 to 4 read 0, 0, 0, 1, 1.
            Pattern(x * w / W, y * h / H, r, g, b);
            const unsigned char* p = &out[(y * W + x) * 4];
            ASSERT_EQ(p[0], b);
            ASSERT_EQ(p[1], g);
            ASSERT_EQ(p[2], r);
            ASSERT_EQ(p[3], 0xA5) << "fourth byte untouched";
        }
}

TEST(CRgbScalersTest, ChannelOrderOf104And105)
{
    // Three different values, so that any swap of channels shows in the output bytes.
    std::vector<unsigned char> in =
        MakeRgb24(1, 1, [](int, int, int& r, int& g, int& b) { r = 10, g = 20, b = 30; });
    CRgbVideoScaler a;
    std::vector<unsigned char> out = RunScaler(a, in, 103, 1, 1, 104, 1, 1);
    EXPECT_EQ(out, (std::vector<unsigned char>{10, 20, 30, 0xA5}));
    CRgbVideoScaler b;
    out = RunScaler(b, in, 103, 1, 1, 105, 1, 1);
    EXPECT_EQ(out, (std::vector<unsigned char>{0xA5, 30, 20, 10}));
}

TEST(CRgbScalersTest, Rgb24RowCopyStaysInsideTheRectangle)
{
    // Same format and width: the row copy takes 3 x 5 = 15 bytes, never the padded 16.
    const int w = 5, h = 3;
    std::vector<unsigned char> in =
        MakeRgb24(w, h, [](int, int, int& r, int& g, int& b) { r = g = b = 0xC3; });
    // With the padding also 0xC3, a copy of 16 bytes would leave 0xC3 in the first byte of column
    // 7, where the check wants 0.
    for (auto& byte : in)
        byte = 0xC3; // padding too
    CRgbVideoScaler s;
    SetupScaler(s, 103, w, h, 103, 8, h);
    s.SetOutputX(2);
    s.SetOutputWidth(w);
    // 0x11 is neither the picture value nor 0, so the zeros expected in columns 0, 1 and 7 prove
    // that Scale clears the area beside the rectangle.
    std::vector<unsigned char> out(BufferSize(103, 8, h), 0x11);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.Scale();
    const int line = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(out[y * line + 3 * x + c], (x >= 2 && x < 7) ? 0xC3 : 0) << x << "," << y;

    // Half the height: every second row (map entries 0, 2, 4).
    std::vector<unsigned char> tall = MakeRgb24(2, 6, Pattern);
    CRgbVideoScaler half;
    const std::vector<unsigned char> o = RunScaler(half, tall, 103, 2, 6, 103, 2, 3);
    // Two pixels take 6 bytes, padded to rows of 8; only the 6 picture bytes are compared.
    for (int y = 0; y < 3; ++y)
        for (int b = 0; b < 6; ++b)
            ASSERT_EQ(o[y * 8 + b], tall[2 * y * 8 + b]);
}

TEST(CRgbScalersTest, SixteenBitConversions)
{
    struct Case {
        int from, to;
        unsigned short in, want;
    };
    // Green has 5 bits in 101 and 6 in 102. Widening leaves the new low bit 0, so 0x7FFF becomes
    // 0xFFDF and not 0xFFFF; narrowing drops it. Equal formats pass the value unchanged.
    const Case cases[] = {
        {102, 101, 0xF800, 0x7C00}, {101, 102, 0x03E0, 0x07C0}, {101, 102, 0x7FFF, 0xFFDF},
        {102, 101, 0xFFFF, 0x7FFF}, {101, 101, 0x1234, 0x1234},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> in = {static_cast<unsigned char>(c.in),
                                         static_cast<unsigned char>(c.in >> 8), 0, 0};
        CRgb16VideoScaler s;
        std::vector<unsigned char> out = RunScaler(s, in, c.from, 1, 1, c.to, 1, 1);
        EXPECT_EQ(out[0] | (out[1] << 8), c.want) << c.from << "->" << c.to;
    }
    // Expansion and packing.
    std::vector<unsigned char> white555 = {0xFF, 0x7F, 0, 0};
    CRgb16toRgbVideoScaler e;
    // Expansion shifts without filling the low bits: 31 << 3 is 248, and the 6-bit green of 565
    // gives 63 << 2 = 252. White therefore does not reach 255.
    EXPECT_EQ(RunScaler(e, white555, 101, 1, 1, 107, 1, 1),
              (std::vector<unsigned char>{248, 248, 248, 0xA5}));
    std::vector<unsigned char> white565 = {0xFF, 0xFF, 0, 0};
    CRgb16toRgbVideoScaler e2;
    EXPECT_EQ(RunScaler(e2, white565, 102, 1, 1, 107, 1, 1),
              (std::vector<unsigned char>{248, 252, 248, 0xA5}));
    for (int to : {101, 102}) {
        // The second pixel holds the largest values that packing to 565 loses, 7 for red and blue
        // and 3 for green, so it must become 0; rounding up would show.
        std::vector<unsigned char> in = {255, 255, 255, 0, 7, 3, 7, 0};
        CRgbtoRgb16VideoScaler p;
        std::vector<unsigned char> out = RunScaler(p, in, 107, 2, 1, to, 2, 1);
        EXPECT_EQ(out[0] | (out[1] << 8), to == 101 ? 0x7FFF : 0xFFFF);
        EXPECT_EQ(out[2] | (out[3] << 8), 0);
    }
}

TEST(CRgbScalersTest, GreyModeDrawsInColour)
{
    std::vector<unsigned char> in = MakeRgb24(3, 2, Pattern);
    CRgbVideoScaler colour, grey;
    // The setting must not matter when the output is RGB: both runs have to give the same buffer,
    // byte for byte.
    grey.SetColor(false);
    EXPECT_EQ(RunScaler(colour, in, 103, 3, 2, 107, 5, 4),
              RunScaler(grey, in, 103, 3, 2, 107, 5, 4));
}
