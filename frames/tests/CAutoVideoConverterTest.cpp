/*
 * Checks how the converter fits a picture of one aspect ratio into a target of another. Each test
 * sets the input and output formats first, then ratios, scaling mode or a rectangle, and calls
 * Convert, which works out the rectangles it draws with; the getters are read afterwards for that
 * reason. Expected pixels come from a plain nearest-row calculation or from a second converter set
 * up with known good values.
 */
#include <gtest/gtest.h>

#include <limits>

#include "frames/CAutoVideoConverter.h"
#include "frames/tests/ConverterTestSupport.h"

namespace {

using convtest::Picture;

// A 16:9 picture of 16 x 12 pixels letter-boxed into a 4:3 target of 16 x 12: the picture keeps
// rows Round(12 / (16/9 / 4/3)) = 9, from row (12 - 9) / 2 = 1.
constexpr int kW = 16, kH = 12, kTop = 1, kRows = 9;

TEST(CAutoVideoConverterTest, LetterBoxBandsAreBlackInEveryFamily)
{
    const struct {
        EColorFormat format;
        int bandY; // luma of a black band; RGB bands are 0
    } outputs[] = {
        {kColorRgb32, 0}, {kColorYuy2, 16}, {kColorUyvy, 16}, {kColorIyuv, 22}, {kColorGrey, 16}};
    for (const auto& o : outputs) {
        // Input and output have the same format and size, so only the aspect ratios can cause
        // scaling, and columns map one to one.
        Picture in(o.format, kW, kH);
        in.FillPattern(21);
        // The filler shows which bytes Convert left unwritten.
        Picture out(o.format, kW, kH, 0x77);
        CAutoVideoConverter c;
        c.SetInputFormat(o.format, kW, kH);
        c.SetOutputFormat(o.format, kW, kH);
        c.SetInputAspectRatio(16.0 / 9.0);
        c.SetOutputAspectRatio(4.0 / 3.0);
        c.Convert(in.bytes.data(), out.bytes.data(), 0);
        EXPECT_EQ(c.GetOutputY(), kTop);
        EXPECT_EQ(c.GetOutputHeight(), kRows);
        for (int y = 0; y < kH; ++y) {
            const bool band = y < kTop || y >= kTop + kRows;
            // Rows are picked by truncating division, 12 source rows onto 9: output rows 1, 2, 3
            // and 4 show source rows 0, 1, 2 and 4, so row 3 is skipped.
            const int sy = (y - kTop) * kH / kRows;
            for (int x = 0; x < kW; ++x) {
                if (IsRgbColor(o.format)) {
                    const convtest::Rgb expected = band ? convtest::Rgb{0, 0, 0} : in.GetRgb(x, sy);
                    ASSERT_EQ(out.GetRgb(x, y), expected) << o.format << " " << x << "," << y;
                    continue;
                }
                // 4:2:0 draws whole 2 x 2 blocks: the last row of an odd-height rectangle keeps
                // what the buffer held.
                const bool lastOddRow =
                    o.format == kColorIyuv && (kRows % 2) && y == kTop + kRows - 1;
                const int expected = band ? o.bandY : lastOddRow ? 0x77 : in.bytes[in.YAt(x, sy)];
                ASSERT_EQ(out.bytes[out.YAt(x, y)], expected) << o.format << " " << x << "," << y;
                // Grey has no chroma, and the planar 4:2:0 format is left out of this check; the
                // packed formats must hold neutral chroma in the bands.
                if (band && o.format != kColorGrey && o.format != kColorIyuv) {
                    EXPECT_EQ(out.bytes[out.ChromaAt(x, y, true)], 128);
                    EXPECT_EQ(out.bytes[out.ChromaAt(x, y, false)], 128);
                }
            }
        }
    }
}

TEST(CAutoVideoConverterTest, UnusableRatiosConvertAsThePicturesOwnRatio)
{
    // NaN differs from itself, so a plain comparison with the stored ratio would take it for a new
    // value every time.
    const double unusable[] = {0.0, -2.0, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
    Picture in(kColorRgb24, 24, 12); // its own ratio is 2:1
    in.FillPattern(5);
    for (double bad : unusable)
        for (TVideoScaling mode : {kPanScan, kLetterBox}) {
            Picture a(kColorRgb24, 16, 12), b(kColorRgb24, 16, 12);
            // Both converters get the same settings except the input ratio: one receives the
            // unusable value, the other the 2.0 that 24 x 12 pixels give.
            CAutoVideoConverter broken, own;
            for (CAutoVideoConverter* c : {&broken, &own}) {
                c->SetInputFormat(kColorRgb24, 24, 12);
                c->SetOutputFormat(kColorRgb24, 16, 12);
                c->SetVideoScaling(mode);
                c->SetOutputAspectRatio(4.0 / 3.0);
            }
            broken.SetInputAspectRatio(bad);
            broken.SetInputAspectRatio(bad); // the same value again changes nothing
            own.SetInputAspectRatio(2.0);
            broken.Convert(in.bytes.data(), a.bytes.data(), 0);
            own.Convert(in.bytes.data(), b.bytes.data(), 0);
            EXPECT_EQ(a.bytes, b.bytes) << bad << " mode " << mode;
            EXPECT_EQ(broken.GetOutputHeight(), own.GetOutputHeight());
            EXPECT_EQ(broken.GetInputWidth(), own.GetInputWidth());
        }
}

TEST(CAutoVideoConverterTest, ARectangleSetByHandLastsOneFrameOnly)
{
    Picture in(kColorRgb32, 8, 8);
    in.FillPattern(1);
    Picture out(kColorRgb32, 8, 8);
    CAutoVideoConverter c;
    c.SetInputFormat(kColorRgb32, 8, 8);
    c.SetOutputFormat(kColorRgb32, 8, 8);
    // The rectangle covers only the right half. Convert puts the full one back, and the pixel loop
    // below shows that this very frame is already drawn over the whole width.
    c.SetOutputX(4);
    c.SetOutputWidth(4);
    c.Convert(in.bytes.data(), out.bytes.data(), 0);
    EXPECT_EQ(c.GetOutputX(), 0);
    EXPECT_EQ(c.GetOutputWidth(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(out.GetRgb(x, y), in.GetRgb(x, y));
}

} // namespace
