/*
 * Runs CVideoConverter through its public setters and Convert, and checks the output pixels, the
 * chosen scalers and the computed buffer sizes. Most tests follow one path: Describe sets both
 * formats and sizes, further setters adjust rectangles, row order or mask, and Convert then writes
 * into a pre-filled buffer whose bytes show what was drawn. Expected values come from the Picture
 * helpers and the scalertest reference functions, not from the converter itself. Describe has to
 * come before any rectangle setter, because a changed size resets its rectangle.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "frames/CVideoConverter.h"
#include "frames/tests/ConverterTestSupport.h"

namespace {

using convtest::Picture;
using convtest::Rgb;

// Sets the whole picture on both sides. The sizes are narrowed to 16 bits, so a caller must keep
// them at 65535 or below or they wrap without notice.
void Describe(CVideoConverter& c, EColorFormat in, int w, int h, EColorFormat out, int tw, int th)
{
    c.SetInputFormat(in, static_cast<unsigned short>(w), static_cast<unsigned short>(h));
    c.SetOutputFormat(out, static_cast<unsigned short>(tw), static_cast<unsigned short>(th));
}

// The output is filled with 0xAB and compared with a second picture of the same fill, so a single
// written byte fails the test.
TEST(CVideoConverterTest, NothingIsConvertedWithoutFormats)
{
    Picture in(kColorRgb32, 320, 240, 200);
    Picture out(kColorRgb32, 320, 240, 0xAB);
    CVideoConverter fresh;
    fresh.Convert(in.bytes.data(), out.bytes.data(), 0);
    EXPECT_EQ(out.bytes, Picture(kColorRgb32, 320, 240, 0xAB).bytes);

    // The first two pairs lack a format on one side. The third names two real formats, but Y411 is
    // not a layout the converter draws, so the output must stay untouched there too.
    for (auto [from, to] : {std::pair{kColorNone, kColorRgb32}, std::pair{kColorRgb32, kColorNone},
                            std::pair{kColorYuy2, kColorY411}}) {
        CVideoConverter c;
        Describe(c, from, 16, 8, to, 16, 8);
        // RGB32 at 16 x 8 takes 512 bytes, while YUY2 at that size needs 256, so one source
        // picture serves the three pairs.
        Picture src(kColorRgb32, 16, 8, 77); // large enough for every input here
        Picture dst(kColorRgb32, 16, 8, 0xAB);
        c.Convert(src.bytes.data(), dst.bytes.data(), 0);
        EXPECT_EQ(dst.bytes, Picture(kColorRgb32, 16, 8, 0xAB).bytes) << from << " -> " << to;
    }
}

TEST(CVideoConverterTest, SizesResetTheirRectangleOnlyWhenTheyChange)
{
    CVideoConverter c;
    c.SetOriginalWidth(320);
    c.SetInputX(10);
    c.SetInputWidth(100);
    // Going from 320 to 640 is a real change, so the rectangle set before it is dropped: X returns
    // to 0 and the width to the full 640.
    c.SetOriginalWidth(640);
    EXPECT_EQ(c.GetInputX(), 0);
    EXPECT_EQ(c.GetInputWidth(), 640);
    c.SetInputX(10);
    c.SetInputWidth(100);
    // Setting 640 a second time changes nothing, so X 10 and width 100 must survive. Callers can
    // therefore repeat their sizes for each frame without losing the rectangle.
    c.SetOriginalWidth(640);
    EXPECT_EQ(c.GetInputX(), 10);
    EXPECT_EQ(c.GetInputWidth(), 100);

    // No target size has been set yet, so these two lines pin the default width of 320.
    EXPECT_EQ(c.GetTargetWidth(), 320);
    EXPECT_EQ(c.GetOutputWidth(), 320);
    c.SetOutputY(7);
    // The reset needs a value that differs from the current height, so this step relies on the
    // default height not being 200.
    c.SetTargetHeight(200);
    EXPECT_EQ(c.GetOutputY(), 0);
    EXPECT_EQ(c.GetOutputHeight(), 200);
}

TEST(CVideoConverterTest, BufferSizes)
{
    // The list is wider than what Convert can draw: Y411, for example, has a buffer size although
    // a conversion to it leaves the output alone.
    const EColorFormat formats[] = {kColorNone,  kColorPalette8, kColorRgb555, kColorRgb565,
                                    kColorRgb24, kColorRgba32,   kColorAbgr32, kColorArgb32,
                                    kColorRgb32, kColorAyuv,     kColorUyvy,   kColorY411,
                                    kColorY211,  kColorYuy2,     kColorYvyu,   kColorIf09,
                                    kColorIyuv,  kColorYv12,     kColorYvu9,   kColorGrey};
    // Odd and tiny sizes expose rounding. A 3-pixel RGB24 row, for instance, holds 9 bytes of
    // pixels but is padded to 12.
    const int sizes[][2] = {{3, 2}, {5, 1}, {320, 240}, {10, 10}, {7, 9}};
    for (EColorFormat f : formats)
        for (const auto& s : sizes)
            EXPECT_EQ(CVideoConverter::GetBufferSize(f, static_cast<unsigned short>(s[0]),
                                                     static_cast<unsigned short>(s[1])),
                      scalertest::BufferSize(f, s[0], s[1]))
                << f << " " << s[0] << "x" << s[1];

    CVideoConverter c;
    c.SetOutputFormat(kColorRgb24, 320, 240);
    // An image width alone must not alter the size. It counts once the image height is set as
    // well, and then 400 x 250 replaces the 320 x 240 target.
    c.SetOutputImageWidth(400);
    EXPECT_EQ(c.GetOutputBufferSize(), scalertest::BufferSize(kColorRgb24, 320, 240));
    c.SetOutputImageHeight(250);
    EXPECT_EQ(c.GetOutputBufferSize(), scalertest::BufferSize(kColorRgb24, 400, 250));
}

// One conversion and the scaler chain expected for it. When bridge is false, bw and bh are not
// read and stay 0.
struct ChoiceCase {
    EColorFormat in;
    int w, h;
    EColorFormat out;
    int tw, th;
    bool bridge;
    int bw, bh; // bridge size
};

TEST(CVideoConverterTest, ScalersAndBridgesAreChosenByFamiliesAndSizes)
{
    // A bridge is expected when the formats cross between RGB and YUV (grey counts as YUV) and at
    // least one axis grows. Its size is the smaller of input and target on each axis: 640 x 240 to
    // 320 x 480 gives 320 x 240. Growing inside one family, as in YV12 to UYVY, or shrinking
    // across families, as in 1280 x 720 to 640 x 360, takes a single scaler.
    const ChoiceCase cases[] = {
        {kColorYuy2, 320, 240, kColorRgb32, 640, 480, true, 320, 240},
        {kColorYuy2, 640, 240, kColorRgb32, 320, 480, true, 320, 240},
        {kColorRgb32, 100, 50, kColorRgb24, 640, 480, false, 0, 0},
        {kColorYuy2, 1280, 720, kColorRgb32, 640, 360, false, 0, 0},
        {kColorRgb24, 176, 144, kColorIyuv, 352, 288, true, 176, 144},
        {kColorRgb565, 100, 100, kColorYuy2, 100, 120, true, 100, 100},
        {kColorGrey, 64, 48, kColorRgb555, 128, 96, true, 64, 48},
        {kColorYv12, 64, 48, kColorUyvy, 128, 96, false, 0, 0},
        {kColorRgb555, 64, 48, kColorRgb32, 128, 96, false, 0, 0},
    };
    for (const ChoiceCase& c : cases) {
        CVideoConverter converter;
        Describe(converter, c.in, c.w, c.h, c.out, c.tw, c.th);
        // Builds the scalers without converting, so the choice can be inspected with no picture
        // buffers.
        converter.Initialize();
        CVideoScaler* first = converter.GetFirstScaler();
        CVideoScaler* second = converter.GetSecondScaler();
        ASSERT_NE(first, nullptr);
        if (!c.bridge) {
            EXPECT_EQ(second, nullptr);
            // typeid on a dereferenced pointer gives the dynamic class, so this compares the
            // concrete scaler type with the one the reference factory picks for the pair.
            EXPECT_EQ(typeid(*first), typeid(*scalertest::MakeScaler(c.in, c.out)));
            EXPECT_EQ(first->GetTargetWidth(), c.tw);
            continue;
        }
        ASSERT_NE(second, nullptr);
        EXPECT_NE(converter.GetBridge(), nullptr);
        EXPECT_EQ(typeid(*first), typeid(*scalertest::MakeScaler(c.in, c.out)));
        // The first scaler has already changed the format, so the second one works from the output
        // format to itself and does the enlarging.
        EXPECT_EQ(typeid(*second), typeid(*scalertest::MakeScaler(c.out, c.out)));
        EXPECT_EQ(first->GetOutputColor(), c.out);
        EXPECT_EQ(first->GetTargetWidth(), c.bw);
        EXPECT_EQ(first->GetTargetHeight(), c.bh);
        EXPECT_EQ(second->GetOriginalWidth(), c.bw);
        EXPECT_EQ(second->GetOriginalHeight(), c.bh);
        EXPECT_EQ(second->GetInputColor(), c.out);
        EXPECT_EQ(second->GetTargetWidth(), c.tw);
        EXPECT_EQ(second->GetTargetHeight(), c.th);
    }
}

TEST(CVideoConverterTest, Yuy2ToRgbAtTheSameSizeIsThePixelFormulaForEveryPixel)
{
    for (EColorFormat out : {kColorRgb24, kColorRgb32, kColorAbgr32}) {
        // YUY2 shares one chroma pair between two neighbouring columns, and GetYuv reads it that
        // way: columns 4 and 5 both take U from byte 9 of their row.
        Picture in(kColorYuy2, 10, 6);
        in.FillPattern(3);
        Picture dst(out, 10, 6, 0x11);
        CVideoConverter c;
        Describe(c, kColorYuy2, 10, 6, out, 10, 6);
        c.Convert(in.bytes.data(), dst.bytes.data(), 0);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(dst.GetRgb(x, y), convtest::ToRgb(in.GetYuv(x, y)))
                    << out << " at " << x << "," << y;
    }
}

TEST(CVideoConverterTest, BridgedEnlargementSamplesTheNearestLowerInputPixel)
{
    // YUY2 4 x 2 to RGB24 8 x 6: the family change runs at 4 x 2, then RGB24 is enlarged.
    Picture in(kColorYuy2, 4, 2);
    in.FillPattern(5);
    Picture dst(kColorRgb24, 8, 6, 0x11);
    CVideoConverter c;
    Describe(c, kColorYuy2, 4, 2, kColorRgb24, 8, 6);
    ASSERT_EQ(dst.bytes.size(), c.GetOutputBufferSize());
    c.Convert(in.bytes.data(), dst.bytes.data(), 0);
    ASSERT_NE(c.GetSecondScaler(), nullptr);
    // Integer division rounds down to the source pixel: output (5, 4) reads input (5 * 4 / 8, 4 *
    // 2 / 6), which is (2, 1).
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(dst.GetRgb(x, y), convtest::ToRgb(in.GetYuv(x * 4 / 8, y * 2 / 6)))
                << x << "," << y;

    // RGB32 2 x 2 to I420 4 x 4: the bridge is I420 at 2 x 2, whose one chroma pair comes from
    // pixel (0, 0) and then serves the whole enlarged picture.
    Picture rgb(kColorRgb32, 2, 2);
    const Rgb colours[4] = {{200, 30, 40}, {10, 220, 30}, {20, 40, 230}, {250, 250, 10}};
    for (int i = 0; i < 4; ++i)
        rgb.SetRgb(i % 2, i / 2, colours[i]);
    Picture yuv(kColorIyuv, 4, 4, 0x11);
    CVideoConverter up;
    Describe(up, kColorRgb32, 2, 2, kColorIyuv, 4, 4);
    up.Convert(rgb.bytes.data(), yuv.bytes.data(), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Luma is still taken per source pixel. Output (3, 1) gives index 0 * 2 + 1, the
            // second colour, while the chroma checks below expect the first colour everywhere.
            const Rgb p = colours[(y / 2) * 2 + x / 2];
            EXPECT_EQ(yuv.bytes[yuv.YAt(x, y)], scalertest::RefY(p.r, p.g, p.b)) << x << "," << y;
            EXPECT_EQ(yuv.bytes[yuv.ChromaAt(x, y, true)], scalertest::RefCb(200, 30, 40));
            EXPECT_EQ(yuv.bytes[yuv.ChromaAt(x, y, false)], scalertest::RefCr(200, 30, 40));
        }
}

TEST(CVideoConverterTest, OutputRectangleStartsOnAnEvenColumnAndTheRestIsBlack)
{
    Picture in(kColorRgb32, 16, 4);
    in.FillPattern(9);
    Picture dst(kColorRgb32, 64, 4, 0x11);
    CVideoConverter c;
    Describe(c, kColorRgb32, 16, 4, kColorRgb32, 64, 4);
    // The odd 33 is lowered to 32, so with width 16 the picture covers columns 32 to 47. That
    // width equals the input width, so pixels can be compared without scaling.
    c.SetOutputX(33);
    c.SetOutputWidth(16);
    c.Convert(in.bytes.data(), dst.bytes.data(), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x) {
            // The fill was 0x11, so black outside the rectangle shows that the borders were really
            // written.
            const Rgb expected = (x >= 32 && x < 48) ? in.GetRgb(x - 32, y) : Rgb{0, 0, 0};
            ASSERT_EQ(dst.GetRgb(x, y), expected) << x << "," << y;
        }
}

TEST(CVideoConverterTest, DifferentRowOrdersFlipThePictureAndRebuildWhenTheyMatchAgain)
{
    Picture in(kColorRgb24, 6, 5);
    in.FillPattern(11);
    Picture dst(kColorRgb24, 6, 5);
    CVideoConverter c;
    Describe(c, kColorRgb24, 6, 5, kColorRgb24, 6, 5);
    // The input keeps its default top-down order, so making the output bottom-up leaves the two
    // sides different, and that difference is what turns flipping on.
    c.SetOutputTopDown(false);
    c.Convert(in.bytes.data(), dst.bytes.data(), 0);
    ASSERT_TRUE(c.GetFlip());
    ASSERT_NE(c.GetFirstScaler(), nullptr);
    EXPECT_TRUE(c.GetFirstScaler()->GetFlip());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(dst.GetRgb(x, 4 - y), in.GetRgb(x, y));

    // The orders match again on a converter that already holds a flipping scaler. The scaler is
    // fetched anew below, as a pointer kept from before the second Convert might no longer be
    // valid.
    c.SetOutputTopDown(true);
    c.Convert(in.bytes.data(), dst.bytes.data(), 0);
    EXPECT_FALSE(c.GetFlip());
    EXPECT_FALSE(c.GetFirstScaler()->GetFlip());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(dst.GetRgb(x, y), in.GetRgb(x, y));
}

TEST(CVideoConverterTest, MaskedPixelsKeepTheOutputAndNoBorderIsDrawn)
{
    Picture in(kColorRgb32, 8, 4);
    in.FillPattern(13);
    std::vector<unsigned char> mask(8 * 4);
    // Rows are 8 wide and the step is 3, so the allowed columns shift from row to row: 0, 3 and 6
    // in row 0, then 1, 4 and 7 in row 1. A wrong mask stride would show up.
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = (i % 3 == 0) ? 1 : 0;
    Picture dst(kColorRgb32, 12, 4, 0x55);
    CVideoConverter c;
    Describe(c, kColorRgb32, 8, 4, kColorRgb32, 12, 4);
    // Leaves columns 8 to 11 outside the rectangle, where a border would normally be blacked. With
    // a mask set they must keep 0x55.
    c.SetOutputWidth(8);
    c.SetMask(mask.data());
    c.Convert(in.bytes.data(), dst.bytes.data(), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) {
            // The test on x comes first because the mask has no entries for columns past 7; in the
            // last row the index would run off its end.
            const bool drawn = x < 8 && mask[y * 8 + x];
            const Rgb expected = drawn ? in.GetRgb(x, y) : Rgb{0x55, 0x55, 0x55};
            ASSERT_EQ(dst.GetRgb(x, y), expected) << x << "," << y;
        }
}

TEST(CVideoConverterTest, CopiesBuildTheirOwnScalers)
{
    Picture in(kColorUyvy, 8, 4);
    in.FillPattern(17);
    CVideoConverter c;
    Describe(c, kColorUyvy, 8, 4, kColorRgb32, 16, 8);
    // Makes the row orders differ, so the copies have a non-default setting to carry over, which
    // GetFlip confirms before the copy has converted anything.
    c.SetInputTopDown(false);
    Picture a(kColorRgb32, 16, 8), b(kColorRgb32, 16, 8);
    c.Convert(in.bytes.data(), a.bytes.data(), 0);
    CVideoConverter copy(c);
    // A copy takes the settings but not the scalers; its own appear at its first Convert. Sharing
    // the pointers would tie two converters to one scaler's state.
    EXPECT_EQ(copy.GetFirstScaler(), nullptr);
    EXPECT_TRUE(copy.GetFlip());
    copy.Convert(in.bytes.data(), b.bytes.data(), 0);
    EXPECT_NE(copy.GetFirstScaler(), c.GetFirstScaler());
    EXPECT_EQ(a.bytes, b.bytes);
    CVideoConverter assigned;
    assigned = c;
    Picture d(kColorRgb32, 16, 8);
    assigned.Convert(in.bytes.data(), d.bytes.data(), 0);
    EXPECT_EQ(a.bytes, d.bytes);
}

TEST(CVideoConverterTest, PicturesTooWideForTheLineSizesAreRefusedWithAndWithoutBridge)
{
    // 8192 pixels of 4 bytes make rows of 32768 bytes, beyond the 16-bit line size.
    const struct {
        EColorFormat from;
        int w, h;
        EColorFormat to;
        int tw, th;
    } cases[] = {
        {kColorYuy2, 8192, 4, kColorRgb32, 8192, 8},  // bridge in RGB32 at 8192 x 4
        {kColorRgb32, 8192, 2, kColorRgb32, 8192, 2}, // one scaler
        {kColorRgb32, 8192, 2, kColorYuy2, 4096, 2},  // input rows too long
    };
    for (const auto& c : cases) {
        CVideoConverter converter;
        Describe(converter, c.from, c.w, c.h, c.to, c.tw, c.th);
        Picture in(c.from, c.w, c.h, 90);
        std::vector<unsigned char> out(converter.GetOutputBufferSize(), 0xA5);
        converter.Convert(in.bytes.data(), out.data(), 0);
        for (unsigned char b : out)
            ASSERT_EQ(b, 0xA5) << c.from << " -> " << c.to;
    }
}

// Every pair of drawable formats at odd sizes and odd rectangles, with and without a bridge,
// into buffers of exactly the stated size: the address sanitizer catches any write or read past
// them, and every drawn output must differ from its fill.
TEST(CVideoConverterTest, EveryFormatPairAtOddSizesStaysInsideItsBuffers)
{
    const EColorFormat formats[] = {kColorRgb555, kColorRgb565, kColorRgb24, kColorRgba32,
                                    kColorAbgr32, kColorArgb32, kColorRgb32, kColorAyuv,
                                    kColorUyvy,   kColorYuy2,   kColorYvyu,  kColorIyuv,
                                    kColorYv12,   kColorYvu9,   kColorGrey};
    // The sizes mix growing, shrinking and both at once: the third entry reads a 7 x 5 rectangle
    // and draws it at 5 x 9.
    const struct {
        int w, h, tw, th;
        int ix, iy, iw, ih, ox, oy, ow, oh; // 0 width: the whole picture
    } geometries[] = {
        {7, 5, 13, 11, 0, 0, 0, 0, 0, 0, 0, 0}, {13, 11, 7, 5, 0, 0, 0, 0, 0, 0, 0, 0},
        {9, 7, 9, 15, 1, 1, 7, 5, 3, 3, 5, 9},  {15, 9, 5, 3, 3, 1, 9, 7, 1, 1, 3, 1},
        {5, 6, 11, 13, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (EColorFormat from : formats)
        for (EColorFormat to : formats)
            for (const auto& g : geometries)
                for (bool flip : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << from << " -> " << to << " " << g.w << "x" << g.h << " to "
                                 << g.tw << "x" << g.th << " rect " << g.iw << " flip " << flip);
                    CVideoConverter c;
                    Describe(c, from, g.w, g.h, to, g.tw, g.th);
                    if (g.iw) {
                        c.SetInputX(static_cast<unsigned short>(g.ix));
                        c.SetInputY(static_cast<unsigned short>(g.iy));
                        c.SetInputWidth(static_cast<unsigned short>(g.iw));
                        c.SetInputHeight(static_cast<unsigned short>(g.ih));
                        // The odd values 3 and 1 are lowered to 2 and 0, so the drawn columns
                        // start one to the left of what the table says.
                        c.SetOutputX(static_cast<unsigned short>(g.ox));
                        c.SetOutputY(static_cast<unsigned short>(g.oy));
                        c.SetOutputWidth(static_cast<unsigned short>(g.ow));
                        c.SetOutputHeight(static_cast<unsigned short>(g.oh));
                    }
                    c.SetInputTopDown(!flip);
                    Picture in(from, g.w, g.h);
                    in.FillPattern(from + to);
                    std::vector<unsigned char> out(c.GetOutputBufferSize(), 0xA5);
                    c.Convert(in.bytes.data(), out.data(), 0);
                    // The second call runs on a converter the first one has already set up, so
                    // reused state is covered by the same bounds checks.
                    c.Convert(in.bytes.data(), out.data(), 1);
                    bool changed = false;
                    for (unsigned char b : out)
                        changed = changed || b != 0xA5;
                    // One differing byte is enough. FillPattern yields values from 16 to 235, so a
                    // drawn byte may happen to equal 0xA5 and a stricter check could fail by
                    // chance.
                    EXPECT_TRUE(changed) << from << " -> " << to << " " << g.w << "x" << g.h
                                         << " to " << g.tw << "x" << g.th;
                }
}

} // namespace
