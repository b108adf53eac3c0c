/*
 * Checks conversion between YUV layouts: packed, planar, AYUV, YVU9 and grey. Most tests pass a
 * small counting pattern through one helper, which sets up the scaler, attaches the buffers and
 * calls Scale, then compare output bytes with the input bytes they should come from. Output
 * buffers start with a marker value, so bytes the scaler leaves alone can be told from those it
 * writes. Cases that need an output height or a mask do these steps by hand, because the setting
 * belongs between setup and Scale.
 */
#include "frames/CYuvVideoScaler.h"

#include <gtest/gtest.h>

#include <vector>

#include "frames/tests/ScalerTestSupport.h"

using namespace scalertest;

namespace {

std::vector<unsigned char> RunScaler(CVideoScaler& s, std::vector<unsigned char>& in, int from,
                                     int w, int h, int to, int W, int H, unsigned char fill = 0xA5)
{
    SetupScaler(s, from, w, h, to, W, H);
    // The fill marks bytes that Scale does not write; tests look for 0xA5 where nothing should be
    // drawn.
    std::vector<unsigned char> out(BufferSize(to, W, H), fill);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.Scale();
    return out;
}

std::vector<unsigned char> Counting(size_t n, int start = 1)
{
    std::vector<unsigned char> v(n);
    // Steps of 7 wrap at 256 but repeat only after 256 bytes, so in a smaller buffer each value
    // identifies its source position.
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<unsigned char>(start + i * 7);
    return v;
}

} // namespace

TEST(CYuvVideoScalerTest, SameLayoutDoubleHeightRepeatsRows)
{
    std::vector<unsigned char> in = Counting(4 * 2 * 3);
    CYuvVideoScaler s;
    const std::vector<unsigned char> out = RunScaler(s, in, 204, 4, 3, 204, 4, 6);
    // Three input rows become six, and output row y reads input row y / 2: rows 4 and 5 both show
    // row 2.
    for (int y = 0; y < 6; ++y)
        for (int b = 0; b < 8; ++b)
            ASSERT_EQ(out[y * 8 + b], in[(y / 2) * 8 + b]);
}

TEST(CYuvVideoScalerTest, GreyModeKeepsLumaAndWritesThePair)
{
    std::vector<unsigned char> in = Counting(4 * 2 * 2);
    CYuvVideoScaler s;
    s.SetColor(false);
    const std::vector<unsigned char> out = RunScaler(s, in, 204, 4, 2, 204, 4, 2);
    // Even bytes are YUY2 luma and pass through. The odd ones take the grey pair, 128 for both U
    // and V when nothing else has been set.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], i % 2 == 0 ? in[i] : 128) << i;
}

TEST(CYuvVideoScalerTest, PackedToPlanarTakesEvenRowChroma)
{
    // YUY2 4 x 2 to I420 4 x 2: the U plane holds input row 0's U samples only.
    std::vector<unsigned char> in = Counting(16);
    CYuvVideoScaler s;
    const std::vector<unsigned char> out = RunScaler(s, in, 204, 4, 2, 207, 4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(out[y * 4 + x], in[y * 8 + 2 * x]);
    // Chroma is picked, not averaged: U in row 0 is 8 and in row 1, at in[9], it is 64, and the
    // output must be 8. The U plane starts at byte 8 after the luma, the V plane at byte 10.
    EXPECT_EQ(out[8], in[1]);
    EXPECT_EQ(out[9], in[5]);
    EXPECT_EQ(out[10], in[3]);
    EXPECT_EQ(out[11], in[7]);
}

TEST(CYuvVideoScalerTest, PlanarToPackedSharesTheChromaRow)
{
    // I420 2 x 2 (Y 4 bytes, U 1, V 1) to UYVY 2 x 2: both rows carry the one pair.
    std::vector<unsigned char> in = {10, 20, 30, 40, 77, 99};
    CYuvVideoScaler s;
    const std::vector<unsigned char> out = RunScaler(s, in, 207, 2, 2, 201, 2, 2);
    EXPECT_EQ(out, (std::vector<unsigned char>{77, 10, 99, 20, 77, 30, 99, 40}));
    // YV12 to UYVY: V plane first in the input.
    std::vector<unsigned char> yv12 = {10, 20, 30, 40, 99, 77};
    CYuvVideoScaler t;
    EXPECT_EQ(RunScaler(t, yv12, 208, 2, 2, 201, 2, 2), out);
}

TEST(CYuvVideoScalerTest, GreyInputAndAyuv)
{
    std::vector<unsigned char> grey = Counting(16);
    CYuvVideoScaler s;
    std::vector<unsigned char> out = RunScaler(s, grey, 1000, 4, 4, 208, 4, 4);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(out[i], grey[i]);
    // Grey brings no chroma, so both 2 x 2 planes are filled with the neutral 128.
    for (int i = 16; i < 24; ++i)
        ASSERT_EQ(out[i], 128);

    std::vector<unsigned char> uyvy = {50, 60, 70, 80};
    CYuvVideoScaler a;
    out = RunScaler(a, uyvy, 201, 2, 1, 200, 2, 1);
    // AYUV has chroma for each pixel, so the one UYVY pair, 50 and 70, is written twice. The first
    // byte of each pixel is not written and keeps the fill.
    EXPECT_EQ(out, (std::vector<unsigned char>{0xA5, 60, 50, 70, 0xA5, 80, 50, 70}));
    CYuvVideoScaler back;
    std::vector<unsigned char> ayuv = out;
    EXPECT_EQ(RunScaler(back, ayuv, 200, 2, 1, 1000, 2, 1), (std::vector<unsigned char>{60, 80}));
}

TEST(CYuvVideoScalerTest, OddHeightPlanarLeavesTheLastRow)
{
    std::vector<unsigned char> in = Counting(BufferSize(207, 2, 3));
    CYuvVideoScaler s;
    SetupScaler(s, 207, 2, 3, 207, 2, 4);
    // The rectangle gets three rows inside a target of four, so the row under test belongs to the
    // picture and not to the border below it.
    s.SetOutputHeight(3);
    std::vector<unsigned char> out(BufferSize(207, 2, 4), 0xA5);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.Scale();
    // Planar rows are drawn in pairs that share a chroma row. Row 2 has no partner and is left
    // out.
    EXPECT_EQ(out[2 * 2], 0xA5);
    EXPECT_EQ(out[2 * 2 + 1], 0xA5);
    EXPECT_EQ(out[0], in[0]);
}

TEST(CYuvVideoScalerTest, Yvu9IsReadAndDrawn)
{
    // I420 8 x 4 to YVU9 8 x 4: chroma 2 x 1 from the I420 chroma at (2u, 0).
    std::vector<unsigned char> i420 = Counting(BufferSize(207, 8, 4));
    CYuvVideoScaler s;
    const std::vector<unsigned char> out = RunScaler(s, i420, 207, 8, 4, 209, 8, 4);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(out[i], i420[i]);
    const int u = 32, v = 40; // I420 planes: U at 32 (4 x 2), V at 40
    // YVU9 at 8 x 4 has 32 luma bytes, then two V and two U samples. Each chroma column covers 4
    // pixels, twice as many as in I420, so column 1 reads I420 column 2.
    EXPECT_EQ(out[32], i420[v + 0]) << "YVU9 V plane";
    EXPECT_EQ(out[33], i420[v + 2]);
    EXPECT_EQ(out[34], i420[u + 0]) << "YVU9 U plane";
    EXPECT_EQ(out[35], i420[u + 2]);

    // And back to YUY2: every pair of a 4-pixel group takes the group's chroma.
    std::vector<unsigned char> yvu9 = out;
    CYuvVideoScaler t;
    const std::vector<unsigned char> back = RunScaler(t, yvu9, 209, 8, 4, 204, 8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; x += 2) {
            const unsigned char* p = &back[y * 16 + 2 * x];
            EXPECT_EQ(p[0], yvu9[y * 8 + x]);
            EXPECT_EQ(p[2], yvu9[y * 8 + x + 1]);
            // All four rows share the single chroma row. The pairs at x = 0 and x = 2 both give x
            // / 4 = 0 and read the same sample; x = 4 moves on to the next, bytes 35 and 33.
            EXPECT_EQ(p[1], yvu9[34 + x / 4]);
            EXPECT_EQ(p[3], yvu9[32 + x / 4]);
        }
}

TEST(CYuvVideoScalerTest, RepackingAtTheSameSizeMatchesThePlaneRule)
{
    struct Layout {
        // Byte positions inside a 4-byte group: first luma, U and V. The second luma is 2 bytes
        // after the first.
        int format, y, u, v;
    };
    const Layout layouts[] = {{201, 1, 0, 2}, {204, 0, 1, 3}, {205, 0, 3, 1}};
    for (int from : {207, 208, 204, 201}) {
        for (const Layout& to : layouts) {
            // An odd width leaves a last pixel without a pair. With w = 5 only the two whole pairs
            // are compared, while packed rows are still 10 bytes long.
            for (int w : {6, 5}) {
                const int h = 4;
                std::vector<unsigned char> in = Counting(BufferSize(from, w, h), 3);
                CYuvVideoScaler s;
                const std::vector<unsigned char> out =
                    RunScaler(s, in, from, w, h, to.format, w, h);
                for (int y = 0; y < h; ++y)
                    for (int k = 0; k < w / 2; ++k) {
                        int Y0, Y1, U, V;
                        if (from == 207 || from == 208) {
                            // Plane starts follow from the full luma size and not from the chroma
                            // rows: at 5 x 4, P is 20 and the second plane starts at 25, although
                            // two rows of 2 samples fill only 4 bytes.
                            const int P = w * h, cw = w / 2;
                            const int uPlane = from == 207 ? P : P * 5 / 4,
                                      vPlane = from == 207 ? P * 5 / 4 : P;
                            // Equal widths leave the column at k. The row is halved, so output
                            // rows 0 and 1 read chroma row 0, and rows 2 and 3 read row 1.
                            const int cx = k * (w / 2) / (w / 2), cy = y * (h / 2) / h;
                            Y0 = in[y * w + 2 * k];
                            Y1 = in[y * w + 2 * k + 1];
                            U = in[uPlane + cy * cw + cx];
                            V = in[vPlane + cy * cw + cx];
                        } else {
                            // A packed source has chroma in each row, so nothing is shared between
                            // rows and the pair comes from the same group as the luma.
                            const unsigned char* row = &in[static_cast<size_t>(y) * 2 * w];
                            const int yo = from == 201 ? 1 : 0, uo = from == 201 ? 0 : 1,
                                      vo = from == 201 ? 2 : 3;
                            Y0 = row[4 * k + yo];
                            Y1 = row[4 * k + yo + 2];
                            U = row[4 * k + uo];
                            V = row[4 * k + vo];
                        }
                        const unsigned char* p = &out[y * 2 * w + 4 * k];
                        ASSERT_EQ(p[to.y], Y0) << from << "->" << to.format << " w " << w;
                        ASSERT_EQ(p[to.y + 2], Y1);
                        ASSERT_EQ(p[to.u], U);
                        ASSERT_EQ(p[to.v], V);
                    }
            }
        }
    }
}

TEST(CYuvVideoScalerTest, MasksGateLumaByPixelAndChromaByItsPixel)
{
    // YUY2 4 x 2 to YUY2: pixel 0 of each row forbidden, the rest allowed.
    std::vector<unsigned char> in = Counting(16, 100);
    // One byte per pixel in row order, where 0 forbids drawing. Pixel 1 is allowed and gets its
    // luma, yet the pair it shares with pixel 0 stays undrawn.
    const unsigned char mask[8] = {0, 1, 1, 1, 0, 1, 1, 1};
    CYuvVideoScaler s;
    SetupScaler(s, 204, 4, 2, 204, 4, 2);
    std::vector<unsigned char> out(16, 0xA5);
    s.SetInputData(in.data());
    s.SetOutputData(out.data());
    s.SetMask(mask);
    s.Scale();
    for (int y = 0; y < 2; ++y) {
        const unsigned char* o = &out[y * 8];
        const unsigned char* i = &in[y * 8];
        EXPECT_EQ(o[0], 0xA5) << "luma of a forbidden pixel";
        EXPECT_EQ(o[1], 0xA5) << "chroma of a pair follows its first pixel";
        EXPECT_EQ(o[3], 0xA5);
        EXPECT_EQ(o[2], i[2]);
        EXPECT_EQ(o[4], i[4]);
        EXPECT_EQ(o[5], i[5]);
        EXPECT_EQ(o[7], i[7]);
    }

    // 4:2:0 chroma follows pixel (2u + 1, 2v): allowed here although pixel (0, 0) is not.
    std::vector<unsigned char> planar = Counting(BufferSize(207, 2, 2), 50);
    // Only pixel (1, 0) is allowed. The single chroma sample, u = 0 and v = 0, asks exactly that
    // pixel.
    const unsigned char corner[4] = {0, 1, 0, 0};
    CYuvVideoScaler p;
    SetupScaler(p, 207, 2, 2, 207, 2, 2);
    std::vector<unsigned char> o(BufferSize(207, 2, 2), 0xA5);
    p.SetInputData(planar.data());
    p.SetOutputData(o.data());
    p.SetMask(corner);
    p.Scale();
    // One luma byte is drawn and three keep the fill, but U and V are both written.
    EXPECT_EQ(o, (std::vector<unsigned char>{0xA5, planar[1], 0xA5, 0xA5, planar[4], planar[5]}));
}
