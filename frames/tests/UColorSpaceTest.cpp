/*
 * Compares the integer colour conversions of UColorSpace with the floating-point formulas of
 * ScalerTestSupport.h, and its tables and sizes with values worked out here. The conversions are
 * swept over a grid of triples, while fixed numbers pin rounding and clamping at chosen points,
 * independently of the reference functions. The size test walks the format numbers and derives
 * line size, pixel size and row direction for each.
 */
#include "frames/UColorSpace.h"

#include <gtest/gtest.h>

#include "frames/tests/ScalerTestSupport.h"

using namespace scalertest;

TEST(UColorSpaceTest, TablesHoldTheirValuesBeforeAnyInitialize)
{
    // Constant-initialised: valid whatever ran first; Initialize rewrites the same values.
    EXPECT_TRUE(UColorSpace::sInitialized);
    const auto before = UColorSpace::sY;
    EXPECT_TRUE(UColorSpace::Initialize());
    EXPECT_EQ(before, UColorSpace::sY);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(UColorSpace::sRedCy[i], 66 * i);
        EXPECT_EQ(UColorSpace::sGreenCb[i], -74 * i);
        EXPECT_EQ(UColorSpace::sBlueCr[i], -18 * i);
        EXPECT_EQ(UColorSpace::sY[i], 149 * (i - 16));
        EXPECT_EQ(UColorSpace::sCbBlue[i], 258 * (i - 128));
    }
    // The range covers what the conversions can produce before clamping. Blue reaches furthest: y
    // = 0, cb = 0 gives -35408 / 128, about -277, and y = 255, cb = 255 gives 68377 / 128, about
    // 534.
    for (int v = -384; v <= 639; ++v)
        EXPECT_EQ(UColorSpace::Limit(v), Clamp255(v)) << v;
}

TEST(UColorSpaceTest, EdgeValues)
{
    struct Case {
        int got, want;
        const char* what;
    };
    // Results round down before the offset is added: Y of white is 220 * 255 / 256 = 219.1, so 219
    // + 16 = 235. Grey 128 gives 149 * 112 / 128 = 130.4, so 130, and grey 255 gives 278, which is
    // clamped to 255.
    const Case cases[] = {
        {UColorSpace::RGBtoY(0, 0, 0), 16, "Y of black"},
        {UColorSpace::RGBtoY(255, 255, 255), 235, "Y of white"},
        {UColorSpace::RGBtoCb(77, 77, 77), 128, "Cb of grey"},
        {UColorSpace::RGBtoCr(200, 200, 200), 128, "Cr of grey"},
        {UColorSpace::RGBtoCb(0, 0, 255), 239, "Cb of blue"},
        {UColorSpace::RGBtoCr(255, 0, 0), 239, "Cr of red"},
        {UColorSpace::YCbCrtoR(235, 128, 128), 254, "R of studio white"},
        {UColorSpace::YCbCrtoG(235, 128, 128), 254, "G of studio white"},
        {UColorSpace::YCbCrtoB(235, 128, 128), 254, "B of studio white"},
        {UColorSpace::YCbCrtoR(16, 128, 128), 0, "R of studio black"},
        {UColorSpace::GreytoColor(0), 0, "grey 0"},
        {UColorSpace::GreytoColor(16), 0, "grey 16"},
        {UColorSpace::GreytoColor(17), 1, "grey 17"},
        {UColorSpace::GreytoColor(128), 130, "grey 128"},
        {UColorSpace::GreytoColor(235), 254, "grey 235"},
        {UColorSpace::GreytoColor(255), 255, "grey 255"},
        {UColorSpace::MakeRgb555(255, 255, 255), 0x7FFF, "555 white"},
        {UColorSpace::MakeRgb565(255, 255, 255), 0xFFFF, "565 white"},
        {UColorSpace::RGB555toR(0x7FFF), 248, "555 red of white"},
        {UColorSpace::RGB565toG(0xFFFF), 252, "565 green of white"},
        {UColorSpace::RGB565toB(0x001F), 248, "565 blue"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(UColorSpaceTest, ConversionsFollowTheFormulas)
{
    // The steps 3, 5 and 17 all divide 255, so each loop hits both 0 and 255. The same triple
    // serves once as RGB and once as YCbCr.
    for (int a = 0; a < 256; a += 3)
        for (int b = 0; b < 256; b += 5)
            for (int c = 0; c < 256; c += 17) {
                EXPECT_EQ(UColorSpace::RGBtoY(a, b, c), RefY(a, b, c));
                EXPECT_EQ(UColorSpace::RGBtoCb(a, b, c), RefCb(a, b, c));
                EXPECT_EQ(UColorSpace::RGBtoCr(a, b, c), RefCr(a, b, c));
                EXPECT_EQ(UColorSpace::YCbCrtoR(a, b, c), RefR(a, b, c));
                EXPECT_EQ(UColorSpace::YCbCrtoG(a, b, c), RefG(a, b, c));
                EXPECT_EQ(UColorSpace::YCbCrtoB(a, b, c), RefB(a, b, c));
            }
    // 16-bit Cr takes its blue from the blue field like Y and Cb do.
    const unsigned short p = 0x4A5F;
    // Gives r = 144, g = 144, b = 248. Cr is then floor(-1872 / 256) + 128 = 120; blue taken from
    // the red or green field would give 128, so a mix-up shows.
    const int r = (p & 0x7C00) >> 7, g = (p & 0x03E0) >> 2, b = (p & 0x001F) << 3;
    EXPECT_EQ(UColorSpace::RGB555toCr(p), RefCr(r, g, b));
    EXPECT_EQ(UColorSpace::RGB16toCb(p, 0x7C00, 7, 0x03E0, 2, 0x001F, 3), RefCb(r, g, b));
}

TEST(UColorSpaceTest, WholePixelConversions)
{
    // Two four-byte pixels, converted in place. The fourth bytes, 77 and 99, belong to no colour
    // and must survive.
    unsigned char px[8] = {10, 200, 90, 77, 250, 3, 128, 99};
    UColorSpace::RGBtoYCbCr(px, 2, 1);
    EXPECT_EQ(px[0], RefY(10, 200, 90));
    EXPECT_EQ(px[1], RefCb(10, 200, 90));
    EXPECT_EQ(px[2], RefCr(10, 200, 90));
    EXPECT_EQ(px[3], 77);
    EXPECT_EQ(px[4], RefY(250, 3, 128));
    EXPECT_EQ(px[7], 99);
    // Two luma samples share one chroma pair. The 7 and 9 mark the fourth byte of each output
    // pixel, which must stay as it is.
    unsigned char y[2] = {50, 180}, cb = 90, cr = 200, rgb[8] = {0, 0, 0, 7, 0, 0, 0, 9};
    UColorSpace::YCbCrtoRGB2(y, &cb, &cr, rgb);
    EXPECT_EQ(rgb[0], RefR(50, 90, 200));
    EXPECT_EQ(rgb[5], RefG(180, 90, 200));
    EXPECT_EQ(rgb[6], RefB(180, 90, 200));
    EXPECT_EQ(rgb[3], 7);
    EXPECT_EQ(rgb[7], 9);
}

TEST(UColorSpaceTest, SizesOfEveryFormat)
{
    // 24-bit rows are padded to a multiple of 4 bytes: one pixel takes 4, not 3. Three 16-bit
    // pixels stay at 6, without padding.
    EXPECT_EQ(UColorSpace::GetImageSize(24, 1, 1), 4u);
    EXPECT_EQ(UColorSpace::GetImageSize(24, 4, 2), 24u);
    EXPECT_EQ(UColorSpace::GetImageSize(16, 3, 1), 6u);
    EXPECT_EQ(UColorSpace::GetImageSize(32, 5, 3), 60u);
    const int formats[] = {0,   100, 101, 102, 103, 104, 105, 106, 107, 200,
                           201, 202, 203, 204, 205, 206, 207, 208, 209, 1000};
    for (int f : formats) {
        for (int w : {1, 4, 7, 320}) {
            // Four bytes are expected unless a case below says otherwise, also for planar formats
            // and 0. Formats 201, 204 and 205 have 2 * w lines but still a pixel size of 4.
            int line = 4 * w, pixel = 4;
            if (f == 101 || f == 102 || f == 201 || f == 204 || f == 205)
                line = 2 * w;
            if (f == 103)
                line = (3 * w + 3) / 4 * 4;
            if (f == 101 || f == 102)
                pixel = 2;
            if (f == 103)
                pixel = 3;
            EXPECT_EQ(UColorSpace::GetLineSize(static_cast<EColorFormat>(f), w), line)
                << f << " " << w;
            EXPECT_EQ(UColorSpace::GetPixelSize(static_cast<EColorFormat>(f)), pixel) << f;
        }
        // Only formats 100 to 107 are bottom-up at a positive height; a negative height makes
        // every format top-down.
        const bool bitmap = f >= 100 && f <= 107;
        EXPECT_EQ(UColorSpace::GetTopDown(static_cast<EColorFormat>(f), -240), true) << f;
        EXPECT_EQ(UColorSpace::GetTopDown(static_cast<EColorFormat>(f), 240), !bitmap) << f;
    }
    // The 16-bit limit: 8192 pixels of 4 bytes no longer fit a line size.
    EXPECT_TRUE(UColorSpace::LineSizeFits(kColorRgb32, 8191));
    // 8192 * 4 = 32768 is one more than a signed 16-bit value holds; 8191 * 4 = 32764 fits.
    EXPECT_FALSE(UColorSpace::LineSizeFits(kColorRgb32, 8192));
    EXPECT_TRUE(UColorSpace::LineSizeFits(kColorYuy2, 16383));
    // 3 * 10923 = 32769 bytes, padded to 32772, is past 32767 as well.
    EXPECT_FALSE(UColorSpace::LineSizeFits(kColorRgb24, 10923));
}
