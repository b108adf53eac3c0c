// Every format pair the scalers serve, at odd sizes and odd rectangles, flipped and not, with and
// without a mask, in colour and grey mode. Buffers are exactly as large as the formats need, so
// the address sanitizer sees any byte written or read past them; and every byte outside the
// output rectangle and its border bands must keep its value.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "frames/tests/ScalerTestSupport.h"

using namespace scalertest;

namespace {

const int kFormats[] = {101, 102, 103, 104, 105, 106, 107, 200, 201, 204, 205, 207, 208, 209, 1000};
// Formats without a layout: no scaler reads them, and none draws them.
const int kOpaque[] = {0, 100, 202, 203, 206};

struct Geometry {
    int w, h, x, y, iw, ih;   // input picture and rectangle
    int W, H, ox, oy, ow, oh; // target picture and rectangle
};

const Geometry kGeometries[] = {
    {13, 7, 0, 0, 13, 7, 9, 11, 0, 0, 9, 11},  // odd enlargement
    {17, 9, 3, 1, 11, 7, 23, 13, 5, 3, 15, 9}, // odd rectangles both sides
    {21, 15, 1, 2, 19, 11, 7, 5, 1, 1, 5, 3},  // reduction
    {5, 5, 0, 0, 5, 5, 5, 5, 0, 0, 5, 5},      // same size, odd
    // Pictures smaller than a chroma group of their layout (4:2:x pairs, YVU9's 4x4 blocks).
    {1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1},
    {1, 5, 0, 0, 1, 5, 3, 2, 0, 0, 3, 2},
    {3, 1, 0, 0, 3, 1, 2, 3, 0, 0, 2, 3},
    {3, 3, 1, 1, 2, 2, 7, 5, 1, 1, 3, 3},
};

} // namespace

TEST(ScalerSweepTest, EveryPairStaysInsideItsBuffers)
{
    std::mt19937 random(7);
    int runs = 0;
    for (int from : kFormats)
        for (int to : kFormats)
            for (const Geometry& g : kGeometries)
                for (int variant = 0; variant < 4; ++variant) {
                    const bool flip = variant & 1, masked = variant & 2;
                    std::unique_ptr<CVideoScaler> s = MakeScaler(from, to);
                    s->SetFlip(flip);
                    s->SetOriginalWidth(static_cast<unsigned short>(g.w));
                    s->SetOriginalHeight(static_cast<unsigned short>(g.h));
                    s->SetInputX(static_cast<unsigned short>(g.x));
                    s->SetInputY(static_cast<unsigned short>(g.y));
                    s->SetInputWidth(static_cast<unsigned short>(g.iw));
                    s->SetInputHeight(static_cast<unsigned short>(g.ih));
                    s->SetInputColor(static_cast<EColorFormat>(from));
                    s->SetTargetWidth(static_cast<unsigned short>(g.W));
                    s->SetTargetHeight(static_cast<unsigned short>(g.H));
                    s->SetOutputX(static_cast<unsigned short>(g.ox));
                    s->SetOutputY(static_cast<unsigned short>(g.oy));
                    s->SetOutputWidth(static_cast<unsigned short>(g.ow));
                    s->SetOutputHeight(static_cast<unsigned short>(g.oh));
                    s->SetOutputColor(static_cast<EColorFormat>(to));
                    s->SetColor(variant != 3);

                    std::vector<unsigned char> in(BufferSize(from, g.w, g.h));
                    for (auto& b : in)
                        b = static_cast<unsigned char>(random());
                    std::vector<unsigned char> out(BufferSize(to, g.W, g.H), 0x5C);
                    std::vector<unsigned char> mask(static_cast<size_t>(g.w) * g.h);
                    for (auto& b : mask)
                        b = static_cast<unsigned char>(random() & 1);
                    s->SetInputData(in.data());
                    s->SetOutputData(out.data());
                    if (masked)
                        s->SetMask(mask.data());
                    s->Scale();
                    s->Scale();
                    ++runs;
                    // With a mask, nothing outside the rectangle may change (no borders);
                    // for planar and packed layouts a pixel's bytes can lie in shared groups,
                    // so check the RGB and grey layouts, whose pixels are bytes of their own.
                    if (masked && (Family(to) != 2 || to == 1000)) {
                        const int bpp = to == 1000 ? 1 : (to <= 102 ? 2 : (to == 103 ? 3 : 4));
                        const int line = to == 103 ? (3 * g.W + 3) / 4 * 4 : bpp * g.W;
                        const int ox = g.ox & ~1;
                        const bool mirrored = flip && to != 1000;
                        const int first = mirrored ? g.H - g.oy - g.oh : g.oy;
                        for (int r = 0; r < g.H; ++r)
                            for (int c = 0; c < g.W; ++c) {
                                if (r >= first && r < first + g.oh && c >= ox && c < ox + g.ow)
                                    continue;
                                for (int k = 0; k < bpp; ++k)
                                    ASSERT_EQ(out[r * line + c * bpp + k], 0x5C)
                                        << from << "->" << to << " variant " << variant << " at "
                                        << c << "," << r;
                            }
                    }
                }
    EXPECT_EQ(runs, static_cast<int>(15 * 15 * 4 * std::size(kGeometries)));
}

TEST(ScalerSweepTest, FormatsWithoutLayoutAreNeitherReadNorDrawn)
{
    for (int opaque : kOpaque)
        for (int other : kFormats)
            for (int direction = 0; direction < 2; ++direction) {
                const int from = direction ? other : opaque, to = direction ? opaque : other;
                std::unique_ptr<CVideoScaler> s = MakeScaler(from, to);
                SetupScaler(*s, from, 9, 5, to, 7, 3);
                std::vector<unsigned char> in(BufferSize(from, 9, 5), 0x21);
                std::vector<unsigned char> out(BufferSize(to, 7, 3), 0x5C);
                s->SetInputData(in.data());
                s->SetOutputData(out.data());
                s->Scale();
                for (unsigned char b : out)
                    ASSERT_EQ(b, 0x5C) << from << "->" << to;
            }
}

// An input smaller than one chroma group of its layout has no chroma to read: the frame is
// refused and the output keeps every byte, while an input of one whole group draws.
TEST(ScalerSweepTest, InputsSmallerThanAChromaGroupAreRefused)
{
    struct Case {
        int from, to, w, h;
        bool draws;
    } cases[] = {
        {204, 107, 1, 1, false}, {204, 107, 2, 1, true}, // packed 4:2:2 needs a pixel pair
        {207, 107, 2, 1, false}, {207, 107, 2, 2, true}, // 4:2:0 needs a 2x2 block
        {209, 107, 3, 4, false}, {209, 107, 4, 4, true}, // YVU9 needs a 4x4 block
    };
    for (const Case& c : cases) {
        std::unique_ptr<CVideoScaler> s = MakeScaler(c.from, c.to);
        s->SetOriginalWidth(static_cast<unsigned short>(c.w));
        s->SetOriginalHeight(static_cast<unsigned short>(c.h));
        s->SetInputWidth(static_cast<unsigned short>(c.w));
        s->SetInputHeight(static_cast<unsigned short>(c.h));
        s->SetInputColor(static_cast<EColorFormat>(c.from));
        s->SetTargetWidth(static_cast<unsigned short>(c.w));
        s->SetTargetHeight(static_cast<unsigned short>(c.h));
        s->SetOutputWidth(static_cast<unsigned short>(c.w));
        s->SetOutputHeight(static_cast<unsigned short>(c.h));
        s->SetOutputColor(static_cast<EColorFormat>(c.to));
        std::vector<unsigned char> in(BufferSize(c.from, c.w, c.h), 0x80);
        std::vector<unsigned char> out(BufferSize(c.to, c.w, c.h), 0x5C);
        s->SetInputData(in.data());
        s->SetOutputData(out.data());
        s->Scale();
        const bool changed =
            std::any_of(out.begin(), out.end(), [](unsigned char b) { return b != 0x5C; });
        EXPECT_EQ(c.draws, changed) << c.from << "->" << c.to << " at " << c.w << "x" << c.h;
    }
}
