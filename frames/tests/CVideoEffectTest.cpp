/*
 * Checks two kinds of effect. Sculpture and line art redraw a picture's luma in place by comparing
 * each sample with its right neighbour, while sepia and grey scale configure a scaler that does
 * the drawing later. The in-place tests describe a small picture through a shared helper, call
 * Apply and read the result from the same bytes. The scaler tests switch colour off, let the
 * effect set up the scaler, then give it formats, sizes and buffers before Scale.
 */
#include "frames/CVideoEffect.h"

#include <gtest/gtest.h>

#include <vector>

#include "frames/tests/ScalerTestSupport.h"

using namespace scalertest;

namespace {

// One YUY2 row of luma values (chroma 128).
std::vector<unsigned char> Yuy2Row(std::initializer_list<int> luma)
{
    std::vector<unsigned char> v;
    // Sample x lands at byte 2 * x: {100, 83} becomes 100, 128, 83, 128.
    for (int y : luma) {
        v.push_back(static_cast<unsigned char>(y));
        v.push_back(128);
    }
    return v;
}

void Describe(CVideoProcessor& e, std::vector<unsigned char>& picture, EColorFormat c, int w, int h)
{
    // The effect draws into the caller's own bytes, so the vector must keep its storage until
    // Apply has returned.
    e.SetOriginalWidth(static_cast<unsigned short>(w));
    e.SetOriginalHeight(static_cast<unsigned short>(h));
    e.SetInputColor(c);
    e.SetInputData(picture.data());
}

} // namespace

TEST(CVideoEffectTest, SculptureAndLineArtEdges)
{
    struct Case {
        int a, b, sculpture, lineArt;
    };
    const Case cases[] = {
        {100, 83, 16, 16},   {100, 84, 192, 16},   {100, 116, 239, 16},  {100, 115, 192, 16},
        {100, 112, 192, 16}, {100, 111, 192, 239}, {100, 100, 192, 239},
    };
    for (const Case& c : cases) {
        // p2 is copied before the sculpture effect overwrites p1. The cases sit on both sides of
        // each limit: after 100, sculpture gives 16 for 83 but not for 84, and 239 for 116 but not
        // for 115.
        std::vector<unsigned char> p1 = Yuy2Row({c.a, c.b}), p2 = p1;
        CSculptureVideoEffect sculpture;
        Describe(sculpture, p1, kColorYuy2, 2, 1);
        sculpture.Apply();
        EXPECT_EQ(p1[0], c.sculpture) << c.a << "->" << c.b;
        EXPECT_EQ(p1[2], c.b) << "the last sample stays";
        EXPECT_EQ(p1[1], 128);
        CLineArtVideoEffect lineArt;
        Describe(lineArt, p2, kColorYuy2, 2, 1);
        lineArt.Apply();
        EXPECT_EQ(p2[0], c.lineArt) << c.a << "->" << c.b;
    }
}

TEST(CVideoEffectTest, TableAgainstItsRule)
{
    CSculptureVideoEffect e;
    std::vector<unsigned char> pic = Yuy2Row({1, 1});
    Describe(e, pic, kColorYuy2, 2, 1);
    e.Initialize();
    const int s = e.GetSensitivity();
    // The limits are plain ints and do not wrap. With a sensitivity of 16, a = 5 puts the lower
    // limit at -11, so no b gives 16; a = 250 puts the upper limit at 266, so no b gives 239.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const int want = b < a - s ? 16 : (b >= a + s ? 239 : 192);
            ASSERT_EQ(e.GetTableValue(static_cast<unsigned char>(a), static_cast<unsigned char>(b)),
                      want)
                << a << "," << b;
        }
}

TEST(CVideoEffectTest, FlatPicturesAndLumaPlacement)
{
    // A flat UYVY picture: luma at byte 1 of each pair-half, 2-byte steps.
    std::vector<unsigned char> uyvy(2 * 4 * 2);
    for (size_t i = 0; i < uyvy.size(); ++i)
        uyvy[i] = i % 2 ? 100 : 128;
    CSculptureVideoEffect e;
    Describe(e, uyvy, kColorUyvy, 4, 2);
    e.Apply();
    EXPECT_EQ(e.GetLumaOffset(), 1);
    EXPECT_EQ(e.GetLumaBytePerPixel(), 2);
    for (int y = 0; y < 2; ++y) {
        // Equal neighbours give 192; column 3 has no right neighbour and keeps its 100.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(uyvy[y * 8 + 2 * x + 1], x < 3 ? 192 : 100);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(uyvy[y * 8 + 2 * x], 128);
    }
    std::vector<unsigned char> ayuv = {7, 100, 128, 128, 7, 100, 128, 128};
    CLineArtVideoEffect l;
    Describe(l, ayuv, kColorAyuv, 2, 1);
    l.Apply();
    // AYUV luma sits at byte 1 of each 4-byte pixel, so byte 1 alone changes: byte 5 is the last
    // sample of the row.
    EXPECT_EQ(ayuv, (std::vector<unsigned char>{7, 239, 128, 128, 7, 100, 128, 128}));
}

TEST(CVideoEffectTest, SensitivityWaitsForThePreparation)
{
    std::vector<unsigned char> p = Yuy2Row({100, 110});
    CSculptureVideoEffect e;
    Describe(e, p, kColorYuy2, 2, 1);
    e.Apply();
    EXPECT_EQ(p[0], 192);
    e.SetSensitivity(5);
    // The assignment replaces the vector's storage and brings back the 100 that Apply overwrote,
    // so the pointer has to be set again.
    p = Yuy2Row({100, 110});
    e.SetInputData(p.data());
    e.Apply();
    EXPECT_EQ(p[0], 192) << "old table until the flags are reset";
    // The next Apply builds the table with 5, and 110 reaches 100 + 5. The default limit was 116,
    // which is why 110 gave 192 before.
    e.ResetFlags();
    p = Yuy2Row({100, 110});
    e.SetInputData(p.data());
    e.Apply();
    EXPECT_EQ(p[0], 239);
}

TEST(CVideoEffectTest, SepiaTintsEveryOutputFamily)
{
    // Sepia sets the grey pair; grey mode draws it into YUV and, keeping the tint, into RGB.
    std::vector<unsigned char> in = {90, 60, 140, 200, 30, 10, 220, 250}; // YUY2 4 x 1
    CSepiaVideoEffect sepia;
    CGreyScaleVideoEffect greyScale;
    sepia.SetupVideoScaler(nullptr);

    CYuvVideoScaler yuv;
    yuv.SetColor(false);
    sepia.SetupVideoScaler(&yuv);
    SetupScaler(yuv, 204, 4, 1, 207, 4, 2);
    std::vector<unsigned char> out(BufferSize(207, 4, 2), 0);
    yuv.SetInputData(in.data());
    yuv.SetOutputData(out.data());
    yuv.Scale();
    // I420 at 4 x 2 has 8 luma bytes, then U at bytes 8 and 9 and V at bytes 10 and 11.
    EXPECT_EQ(out[8], 115);
    EXPECT_EQ(out[10], 151);

    CYuvtoRgbVideoScaler rgb;
    rgb.SetColor(false);
    sepia.SetupVideoScaler(&rgb);
    SetupScaler(rgb, 204, 4, 1, 107, 4, 1);
    std::vector<unsigned char> px(16, 0);
    rgb.SetInputData(in.data());
    rgb.SetOutputData(px.data());
    rgb.Scale();
    for (int x = 0; x < 4; ++x) {
        // The luma comes from the input, but the sepia pair replaces the input's own chroma. The
        // RGB32 bytes are ordered blue, green, red.
        const int y = in[2 * x];
        EXPECT_EQ(px[4 * x + 2], RefR(y, 115, 151));
        EXPECT_EQ(px[4 * x + 1], RefG(y, 115, 151));
        EXPECT_EQ(px[4 * x + 0], RefB(y, 115, 151));
    }
    EXPECT_GT(px[2], px[0]) << "warm: more red than blue";

    CYuvtoRgbVideoScaler plain;
    plain.SetColor(false);
    greyScale.SetupVideoScaler(&plain);
    SetupScaler(plain, 204, 4, 1, 107, 4, 1);
    plain.SetInputData(in.data());
    plain.SetOutputData(px.data());
    plain.Scale();
    EXPECT_EQ(px[0], px[2]);
    EXPECT_EQ(px[0], UColorSpace::GreytoColor(90));
}

TEST(CVideoEffectTest, PicturesTooWideForLineSizesAreLeftAlone)
{
    const int w = 8192;
    std::vector<unsigned char> ayuv(static_cast<size_t>(4) * w, 100);
    // A step in the luma of pixel 1. Had the effect run, even the flat samples would have turned
    // from 100 to 192.
    ayuv[5] = 10;
    const std::vector<unsigned char> before = ayuv;
    CSculptureVideoEffect e;
    Describe(e, ayuv, kColorAyuv, w, 1);
    e.Apply();
    EXPECT_EQ(ayuv, before);
}
