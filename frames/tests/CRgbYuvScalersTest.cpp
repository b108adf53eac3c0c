/*
 * Checks conversion from RGB to YUV layouts and back, with sample positions worked out in each
 * test and colours taken from the Ref functions or UColorSpace. The main concern is which pixel
 * supplies a shared chroma sample and which pixels share it, across packed and planar layouts, odd
 * widths, masks, grey mode and flipping. RunScaler does setup, buffers and Scale in one call, so
 * scaler options such as grey mode or flip are set before it. Tests that add a mask or narrow the
 * output do those steps themselves. Bytes still holding the fill value were not written.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frames/tests/ScalerTestSupport.h"

using namespace scalertest;

namespace {

std::vector<unsigned char> RunScaler(CVideoScaler& s, std::vector<unsigned char>& in, int from,
                                     int w, int h, int to, int W, int H, unsigned char fill = 0xA5)
{
    SetupScaler(s, from, w, h, to, W, H);
    std::vector<unsigned char> out(BufferSize(to, W, H), fill);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.Scale();
    return out;
}

void PatternAt(int x, int y, int& r, int& g, int& b) { Pattern(x, y, r, g, b); }

} // namespace

TEST(CRgbYuvScalersTest, Rgb24ToPackedTakesChromaFromTheLeftPixel)
{
    // Byte offsets inside the 4-byte group of two pixels; the second luma sample is always 2 bytes
    // after y0.
    struct Layout {
        int format, y0, u, v;
    };
    for (const Layout l : {Layout{201, 1, 0, 2}, Layout{204, 0, 1, 3}, Layout{205, 0, 3, 1}}) {
        std::vector<unsigned char> in = MakeRgb24(2, 2, Pattern);
        CRgbtoYuvVideoScaler s;
        const std::vector<unsigned char> out = RunScaler(s, in, 103, 2, 2, l.format, 2, 2);
        for (int y = 0; y < 2; ++y) {
            const unsigned char* p = &out[y * 4];
            int r0, g0, b0, r1, g1, b1;
            PatternAt(0, y, r0, g0, b0);
            PatternAt(1, y, r1, g1, b1);
            EXPECT_EQ(p[l.y0], RefY(r0, g0, b0)) << l.format;
            EXPECT_EQ(p[l.y0 + 2], RefY(r1, g1, b1)) << l.format;
            // Both chroma samples come from pixel 0 of the pair alone; a mean of the two pixels
            // would fail here.
            EXPECT_EQ(p[l.u], RefCb(r0, g0, b0)) << l.format;
            EXPECT_EQ(p[l.v], RefCr(r0, g0, b0)) << l.format;
        }
    }
}

TEST(CRgbYuvScalersTest, Rgb24ToYv12PicksBlockCorners)
{
    std::vector<unsigned char> in = MakeRgb24(4, 4, Pattern);
    CRgbtoYuvVideoScaler s;
    const std::vector<unsigned char> out = RunScaler(s, in, 103, 4, 4, 208, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            int r, g, b;
            Pattern(x, y, r, g, b);
            ASSERT_EQ(out[y * 4 + x], RefY(r, g, b));
        }
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 2; ++u) {
            int r, g, b;
            // Chroma is picked from the top left pixel of each 2 x 2 block, not averaged: sample
            // (1, 1) comes from pixel (2, 2). The 16 luma bytes are followed by 4 bytes of V and 4
            // of U.
            Pattern(2 * u, 2 * v, r, g, b);
            EXPECT_EQ(out[16 + v * 2 + u], RefCr(r, g, b)) << "V plane first";
            EXPECT_EQ(out[20 + v * 2 + u], RefCb(r, g, b));
        }
}

TEST(CRgbYuvScalersTest, GreyAyuvAndDownscale)
{
    std::vector<unsigned char> in = MakeRgb24(6, 4, Pattern);
    CRgbtoYuvVideoScaler grey;
    std::vector<unsigned char> out = RunScaler(grey, in, 103, 6, 4, 1000, 6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            int r, g, b;
            Pattern(x, y, r, g, b);
            ASSERT_EQ(out[y * 6 + x], RefY(r, g, b));
        }
    CRgbtoYuvVideoScaler ayuv;
    out = RunScaler(ayuv, in, 103, 6, 4, 200, 3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            int r, g, b;
            // Halving both sides reads every second pixel: output (2, 1) takes input (4, 2).
            // Nothing is blended.
            Pattern(x * 6 / 3, y * 4 / 2, r, g, b);
            const unsigned char* p = &out[(y * 3 + x) * 4];
            EXPECT_EQ(p[0], 0xA5) << "alpha untouched";
            EXPECT_EQ(p[1], RefY(r, g, b));
            EXPECT_EQ(p[2], RefCb(r, g, b));
            EXPECT_EQ(p[3], RefCr(r, g, b));
        }
}

TEST(CRgbYuvScalersTest, OddWidthLeavesTheLastColumnAndGreyModeWritesThePair)
{
    std::vector<unsigned char> in = MakeRgb24(5, 1, Pattern);
    CRgbtoYuvVideoScaler s;
    SetupScaler(s, 103, 5, 1, 204, 6, 1);
    // Narrows the drawn area to 5 of the 6 pixels in the buffer. Packed output is written in
    // pairs, so 5 pixels make two whole pairs and the fifth is left out.
    s.SetOutputWidth(5);
    std::vector<unsigned char> out(BufferSize(204, 6, 1), 0xA5);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.Scale();
    int r, g, b;
    Pattern(3, 0, r, g, b);
    // In this layout the luma of pixel x is byte 2x: byte 6 is pixel 3, the right half of pair 1,
    // and byte 8 is pixel 4.
    EXPECT_EQ(out[6], RefY(r, g, b)) << "pair 1 drawn";
    EXPECT_EQ(out[8], 0xA5) << "pixel 4 not drawn";

    // Grey mode: luma drawn, every chroma byte the grey pair even where the mask forbids luma.
    const unsigned char mask[5] = {0, 1, 0, 1, 0};
    CRgbtoYuvVideoScaler greyMode;
    greyMode.SetColor(false);
    greyMode.SetGreyU(115);
    greyMode.SetGreyV(151);
    SetupScaler(greyMode, 103, 5, 1, 204, 4, 1);
    std::vector<unsigned char> o(BufferSize(204, 4, 1), 0xA5);
    greyMode.SetInputData(in.data());
    greyMode.SetOutputData(o.data());
    // The mask forbids the left pixel of each pair. The chroma bytes 1, 3, 5 and 7 are still
    // filled with the grey pair, while luma byte 0 keeps its fill value.
    greyMode.SetMask(mask);
    greyMode.Scale();
    EXPECT_EQ(o[1], 115);
    EXPECT_EQ(o[3], 151);
    EXPECT_EQ(o[5], 115);
    EXPECT_EQ(o[7], 151);
    EXPECT_EQ(o[0], 0xA5) << "masked luma untouched";
}

TEST(CRgbYuvScalersTest, Rgb16ToYuvGatesPlanarChromaByTheRightPixel)
{
    // 2 x 2 RGB565, mask allows only pixel (1, 0): 4:2:0 chroma is still written.
    std::vector<unsigned char> in = {0x00, 0xF8, 0x1F, 0x00, 0xE0, 0x07, 0xFF, 0xFF};
    // One byte per pixel, row by row, so entry 1 is the right pixel of the top row. Chroma is
    // sampled from (0, 0), which is itself forbidden, yet it is written.
    const unsigned char mask[4] = {0, 1, 0, 0};
    CRgb16toYuvVideoScaler s;
    SetupScaler(s, 102, 2, 2, 207, 2, 2);
    std::vector<unsigned char> out(BufferSize(207, 2, 2), 0xA5);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.SetMask(mask);
    s.Scale();
    // Chroma from pixel (0, 0): pure red expanded to 248, 0, 0.
    EXPECT_EQ(out[4], RefCb(248, 0, 0));
    // Four luma bytes come first, then one U and one V byte for the block.
    EXPECT_EQ(out[5], RefCr(248, 0, 0));
    EXPECT_EQ(out[0], 0xA5);
    // Pixel (1, 0) is 0x001F, pure blue, whose 5 bits expand to 31 << 3 = 248.
    EXPECT_EQ(out[1], RefY(0, 0, 248));
}

TEST(CRgbYuvScalersTest, PackedToRgbSharesChroma)
{
    // UYVY 2 x 1 to RGB24 at double width: each chroma pair serves four pixels, each luma two.
    std::vector<unsigned char> in = {90, 60, 200, 180};
    CYuvtoRgbVideoScaler s;
    const std::vector<unsigned char> out = RunScaler(s, in, 201, 2, 1, 103, 4, 1);
    for (int x = 0; x < 4; ++x) {
        // At double width, output columns 0 and 1 read the first luma sample and 2 and 3 the
        // second, while all four use U 90 and V 200.
        const int y = x < 2 ? 60 : 180;
        EXPECT_EQ(out[3 * x + 2], RefR(y, 90, 200)) << x;
        EXPECT_EQ(out[3 * x + 1], RefG(y, 90, 200)) << x;
        EXPECT_EQ(out[3 * x + 0], RefB(y, 90, 200)) << x;
    }
}

TEST(CRgbYuvScalersTest, PlanarToRgbAndGreyInput)
{
    // I420 2 x 2 to RGB32: one chroma pair for the block.
    std::vector<unsigned char> in = {20, 80, 140, 230, 70, 190};
    CYuvtoRgbVideoScaler s;
    std::vector<unsigned char> out = RunScaler(s, in, 207, 2, 2, 107, 2, 2);
    for (int i = 0; i < 4; ++i) {
        // The last two input bytes, 70 and 190, are the only U and V samples and serve all four
        // pixels.
        EXPECT_EQ(out[4 * i + 2], RefR(in[i], 70, 190));
        EXPECT_EQ(out[4 * i + 0], RefB(in[i], 70, 190));
        EXPECT_EQ(out[4 * i + 3], 0xA5);
    }
    std::vector<unsigned char> grey = {0, 16, 128, 255};
    CYuvtoRgbVideoScaler g;
    out = RunScaler(g, grey, 1000, 4, 1, 107, 4, 1);
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out[4 * i + c], UColorSpace::GreytoColor(grey[i]));
    CYuvtoRgb16VideoScaler g16;
    out = RunScaler(g16, grey, 1000, 4, 1, 102, 4, 1);
    const int v = UColorSpace::GreytoColor(128);
    // Bytes 4 and 5 are pixel 2, low byte first. Its grey of 130 packs to 0x8410.
    EXPECT_EQ(out[4] | (out[5] << 8), UColorSpace::MakeRgb565(v, v, v));
}

TEST(CRgbYuvScalersTest, GreyModeToRgbKeepsTheTintOfTheGreyPair)
{
    std::vector<unsigned char> in = {100, 30, 160, 220}; // YUY2 2 x 1
    // The value only selects the round: 128 leaves the scaler's grey pair as constructed, which
    // must then act as 128, 128; 0 sets the pair 115, 151.
    for (int pair : {128, 0}) {
        CYuvtoRgbVideoScaler s;
        s.SetColor(false);
        if (pair == 0) {
            s.SetGreyU(115);
            s.SetGreyV(151);
        }
        const int u = pair ? 128 : 115, v = pair ? 128 : 151;
        const std::vector<unsigned char> out = RunScaler(s, in, 204, 2, 1, 103, 2, 1);
        // The input's own chroma, 30 and 220, must not appear in the result; only its luma 100 and
        // the grey pair count.
        EXPECT_EQ(out[2], RefR(100, u, v));
        EXPECT_EQ(out[1], RefG(100, u, v));
        EXPECT_EQ(out[0], RefB(100, u, v));
        if (pair)
            EXPECT_EQ(out[2], UColorSpace::GreytoColor(100)) << "the default pair is plain grey";
        else
            EXPECT_NE(out[2], out[0]) << "sepia keeps a tint";
        CYuvtoRgb16VideoScaler s16;
        s16.SetColor(false);
        s16.SetGreyU(static_cast<unsigned char>(u));
        s16.SetGreyV(static_cast<unsigned char>(v));
        const std::vector<unsigned char> o16 = RunScaler(s16, in, 204, 2, 1, 101, 2, 1);
        // The 16-bit result is the 24-bit colour with its low bits cut off, so the tint survives
        // here too.
        EXPECT_EQ(o16[0] | (o16[1] << 8),
                  UColorSpace::MakeRgb555(RefR(100, u, v), RefG(100, u, v), RefB(100, u, v)));
    }
}

TEST(CRgbYuvScalersTest, Yvu9OutputIsDrawn)
{
    // RGB24 8 x 8 to YVU9 8 x 8: chroma planes of 2 x 2 from the corners of the 4 x 4 blocks.
    std::vector<unsigned char> in = MakeRgb24(8, 8, Pattern);
    CRgbtoYuvVideoScaler s;
    const std::vector<unsigned char> out = RunScaler(s, in, 103, 8, 8, 209, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int r, g, b;
            Pattern(x, y, r, g, b);
            ASSERT_EQ(out[y * 8 + x], RefY(r, g, b));
        }
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 2; ++u) {
            int r, g, b;
            // One chroma sample per 4 x 4 block, from its top left pixel: sample (1, 1) comes from
            // pixel (4, 4). The 64 luma bytes are followed by 4 bytes of V and 4 of U.
            Pattern(4 * u, 4 * v, r, g, b);
            EXPECT_EQ(out[64 + v * 2 + u], RefCr(r, g, b)) << "V plane";
            EXPECT_EQ(out[68 + v * 2 + u], RefCb(r, g, b)) << "U plane";
        }
}

TEST(CRgbYuvScalersTest, YuvToRgbAtTheSameSizeMatchesThePlaneRule)
{
    // Widths that exercise whole groups of four pixels, a tail, and the generic chroma walk.
    for (int from : {204, 201, 207}) {
        for (int to : {103, 107, 106, 104}) {
            for (int w : {10, 9, 4}) {
                const int h = 4;
                std::vector<unsigned char> in(BufferSize(from, w, h));
                // 53 is odd, so no value repeats within 256 bytes and a sample read from a wrong
                // position gives a different input value.
                for (size_t i = 0; i < in.size(); ++i)
                    in[i] = static_cast<unsigned char>(i * 53 + 17);
                CYuvtoRgbVideoScaler s;
                const std::vector<unsigned char> out = RunScaler(s, in, from, w, h, to, w, h);
                const int bpp = to == 103 ? 3 : 4;
                // Only 24-bit rows are padded to 4 bytes: widths 10, 9 and 4 give rows of 32, 28
                // and 12 bytes.
                const int line = to == 103 ? (3 * w + 3) / 4 * 4 : 4 * w;
                const int ro = to == 104 ? 0 : 2, bo = to == 104 ? 2 : 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        int Y, U, V;
                        if (from == 207) {
                            // The chroma column is scaled from the halved width, which differs
                            // from x / 2 at odd widths. At width 9 there are 4 samples, and pixel
                            // 2 reads sample 2 * 4 / 9 = 0, not 1.
                            const int cw = w / 2, ch = h / 2, cx = x * cw / w, cy = y * ch / h;
                            Y = in[y * w + x];
                            U = in[w * h + cy * (w / 2) + cx];
                            // V starts at five quarters of the luma size, not straight after the U
                            // rows. At 9 x 4, U starts at 36 and fills 8 bytes, but V starts at
                            // 45.
                            V = in[w * h * 5 / 4 + cy * (w / 2) + cx];
                        } else {
                            // Start of the 4-byte group that supplies the chroma, by the same
                            // rule: at width 9 pixel 8 uses group 8 * 4 / 9 = 3, byte 12. Luma is
                            // read from the pixel's own position.
                            const int group = 4 * (x * (w / 2) / w);
                            const unsigned char* row = &in[static_cast<size_t>(y) * 2 * w];
                            const int yo = from == 201 ? 1 : 0, uo = from == 201 ? 0 : 1,
                                      vo = from == 201 ? 2 : 3;
                            Y = row[2 * x + yo];
                            U = row[group + uo];
                            V = row[group + vo];
                        }
                        const unsigned char* p = &out[y * line + x * bpp];
                        ASSERT_EQ(p[ro], RefR(Y, U, V))
                            << from << "->" << to << " w " << w << " at " << x << "," << y;
                        ASSERT_EQ(p[1], RefG(Y, U, V));
                        ASSERT_EQ(p[bo], RefB(Y, U, V));
                        if (bpp == 4) {
                            ASSERT_EQ(p[3], 0xA5) << "fourth byte kept";
                        }
                    }
                if (to == 103) {
                    // Width 10 leaves bytes 30 and 31 of each row as padding and width 9 leaves
                    // byte 27; at width 4 there is none, so the inner loop does not run.
                    for (int y = 0; y < h; ++y)
                        for (int b = 3 * w; b < line; ++b)
                            ASSERT_EQ(out[y * line + b], 0xA5) << "row padding untouched";
                }
            }
        }
    }
}

TEST(CRgbYuvScalersTest, FlipTurnsTheRowOrder)
{
    // Top-down YUY2 into a bottom-up RGB32 picture: output memory row r is input row h - 1 - r.
    const int w = 2, h = 3;
    std::vector<unsigned char> in(BufferSize(204, w, h));
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<unsigned char>(40 + 13 * i);
    CYuvtoRgbVideoScaler s;
    // Must come before RunScaler, which calls Scale itself.
    s.SetFlip(true);
    const std::vector<unsigned char> out = RunScaler(s, in, 204, w, h, 107, w, h);
    for (int r = 0; r < h; ++r) {
        // Rows of two pixels take 4 bytes. Output row 0 reads input row 2, at byte 8; only the row
        // order turns, columns keep theirs.
        const unsigned char* row = &in[(h - 1 - r) * 4];
        for (int x = 0; x < w; ++x) {
            const int Y = row[2 * x], U = row[1], V = row[3];
            EXPECT_EQ(out[(r * w + x) * 4 + 2], RefR(Y, U, V)) << r << "," << x;
            EXPECT_EQ(out[(r * w + x) * 4 + 0], RefB(Y, U, V)) << r << "," << x;
        }
    }
}
