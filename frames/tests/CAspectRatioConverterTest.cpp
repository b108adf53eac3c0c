/*
 * Checks how a picture of one aspect ratio is fitted into a target of another, first on the
 * rectangle arithmetic alone and then through the converter that applies it. Sizes and ratios go
 * in through setters, and a query or ScaleToOutput then yields the rectangles that are compared.
 * Pan and scan crops the input, while letter boxing shrinks the output. Most expectations are
 * worked-out pixel values in tables; the tests for unusable ratios compare two converters instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frames/CAspectRatioConverter.h"
#include "frames/CAutoVideoConverter.h"

namespace {

constexpr double k43 = 4.0 / 3.0;
constexpr double k169 = 16.0 / 9.0;

// Uses EXPECT, not ASSERT, so a wrong rectangle reports each differing field, labelled with the
// case it came from.
void ExpectArea(const CArea& area, int left, int top, int width, int height, const char* what)
{
    EXPECT_EQ(area.GetLeft(), left) << what;
    EXPECT_EQ(area.GetTop(), top) << what;
    EXPECT_EQ(area.GetWidth(), width) << what;
    EXPECT_EQ(area.GetHeight(), height) << what;
}

// The original's ratio and size come first, then the target's. The last four numbers are a
// rectangle in the original when panScan is set, otherwise in the target.
struct FitCase {
    const char* what;
    double ao;
    unsigned short w, h;
    double at;
    unsigned short tw, th;
    bool panScan;
    int left, top, width, height;
};

TEST(CAspectRatioConverterTest, LetterBoxAndPanScanRectangles)
{
    // 4:3 over 16:9 is 0.75, which gives the numbers here: letter boxing 16:9 into 640x480 leaves
    // 480 x 0.75 = 360 rows, with (480 - 360) / 2 = 60 above. At 650 wide, 487.5 rounds to 488 and
    // the left edge is (650 - 488) / 2 = 81.
    const FitCase cases[] = {
        {"16:9 letter box into 4:3", k169, 720, 480, k43, 640, 480, false, 0, 60, 640, 360},
        {"16:9 pan and scan into 4:3", k169, 720, 480, k43, 640, 480, true, 90, 0, 540, 480},
        {"4:3 letter box into 16:9", k43, 640, 480, k169, 720, 480, false, 90, 0, 540, 480},
        {"4:3 letter box into a 650 wide 16:9", k43, 640, 480, k169, 650, 480, false, 81, 0, 488,
         480},
        {"4:3 pan and scan into 16:9", k43, 640, 480, k169, 720, 480, true, 0, 60, 640, 360},
        {"equal ratios letter box", k43, 352, 288, k43, 720, 576, false, 0, 0, 720, 576},
        {"equal ratios pan and scan", k43, 352, 288, k43, 720, 576, true, 0, 0, 352, 288},
    };
    for (const FitCase& c : cases) {
        CAspectRatioConverter converter;
        converter.SetOriginalRect(c.ao, c.w, c.h);
        converter.SetTargetRect(c.at, c.tw, c.th);
        CArea area;
        // A false answer ends the test here, since there would be no rectangle to compare.
        ASSERT_TRUE(c.panScan ? converter.GetPanScanInputRect(area)
                              : converter.GetLetterBoxOutputRect(area));
        ExpectArea(area, c.left, c.top, c.width, c.height, c.what);
    }
}

TEST(CAspectRatioConverterTest, PicturesWithoutWidthOrHeightAnswerFalseAndKeepTheAreas)
{
    // Original width and height, then target width and height; each row sets a different one of
    // the four to zero.
    const unsigned short sizes[][4] = {
        {0, 480, 640, 480}, {640, 480, 0, 480}, {640, 0, 640, 480}, {640, 480, 640, 0}};
    for (const auto& s : sizes) {
        CAspectRatioConverter converter;
        converter.SetOriginalRect(k169, s[0], s[1]);
        converter.SetTargetRect(k43, s[2], s[3]);
        // Twelve different start values, so a field that was overwritten or swapped shows up in
        // the checks below.
        CArea area(1, 2, 3, 4), input(5, 6, 7, 8), output(9, 10, 11, 12);
        EXPECT_FALSE(converter.GetPanScanInputRect(area));
        EXPECT_FALSE(converter.GetLetterBoxOutputRect(area));
        EXPECT_FALSE(converter.GetInclusiveIoRect(CArea(0, 0, 10, 10), input, output));
        ExpectArea(area, 1, 2, 3, 4, "kept");
        ExpectArea(input, 5, 6, 7, 8, "kept input");
        ExpectArea(output, 9, 10, 11, 12, "kept output");
    }
}

TEST(CAspectRatioConverterTest, UnusableRatiosMeanThePicturesOwnRatio)
{
    // NaN is listed because it compares false with everything, so a plain test for "zero or less"
    // would let it through.
    const double unusable[] = {0.0, -1.5, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
    for (double bad : unusable) {
        for (bool panScan : {false, true}) {
            // Original side: 720 x 480 stands for 3:2.
            CAspectRatioConverter broken, own;
            // Two converters run side by side: one gets the unusable ratio, the other the ratio
            // worked out from the pixel size. Their rectangles must agree.
            broken.SetOriginalRect(bad, 720, 480);
            own.SetOriginalRect(720.0 / 480.0, 720, 480);
            broken.SetTargetRect(k43, 640, 480);
            own.SetTargetRect(k43, 640, 480);
            CArea a, b;
            ASSERT_TRUE(panScan ? broken.GetPanScanInputRect(a) : broken.GetLetterBoxOutputRect(a));
            ASSERT_TRUE(panScan ? own.GetPanScanInputRect(b) : own.GetLetterBoxOutputRect(b));
            ExpectArea(a, b.GetLeft(), b.GetTop(), b.GetWidth(), b.GetHeight(), "original ratio");
            // Guards against a comparison that proves nothing, with both sides returning the full
            // picture. Here 3:2 against 4:3 crops the width to 640 of 720, or letter boxes to
            // about 427 of 480 rows.
            EXPECT_NE(b.GetWidth() * b.GetHeight(), panScan ? 720 * 480 : 640 * 480); // it did fit

            // Target side: 720 x 405 stands for 16:9.
            broken.SetOriginalRect(k43, 640, 480);
            own.SetOriginalRect(k43, 640, 480);
            broken.SetTargetRect(bad, 720, 405);
            // 720 / 405 is 16:9, against a 4:3 original, so fitting is needed on this side too.
            own.SetTargetRect(720.0 / 405.0, 720, 405);
            ASSERT_TRUE(panScan ? broken.GetPanScanInputRect(a) : broken.GetLetterBoxOutputRect(a));
            ASSERT_TRUE(panScan ? own.GetPanScanInputRect(b) : own.GetLetterBoxOutputRect(b));
            ExpectArea(a, b.GetLeft(), b.GetTop(), b.GetWidth(), b.GetHeight(), "target ratio");

            // Both unusable: each picture's own ratio.
            broken.SetOriginalRect(bad, 720, 480);
            broken.SetTargetRect(bad, 720, 405);
            // Only the original changes here; this converter still holds the 720 / 405 target
            // ratio set above.
            own.SetOriginalRect(720.0 / 480.0, 720, 480);
            ASSERT_TRUE(panScan ? broken.GetPanScanInputRect(a) : broken.GetLetterBoxOutputRect(a));
            ASSERT_TRUE(panScan ? own.GetPanScanInputRect(b) : own.GetLetterBoxOutputRect(b));
            ExpectArea(a, b.GetLeft(), b.GetTop(), b.GetWidth(), b.GetHeight(), "both ratios");
        }
    }
}

TEST(CAspectRatioConverterTest, InclusiveRectanglesHoldTheWantedRegionInsideThePicture)
{
    CAspectRatioConverter converter;
    converter.SetOriginalRect(k43, 640, 480);
    converter.SetTargetRect(k43, 640, 480);
    // A region 20 x 75: the width grows to keep 4:3, to 100 pixels.
    const struct {
        // Left edge of the wanted region, followed by the left edge expected once the region has
        // been widened.
        unsigned short left;
        int inputLeft;
    } cases[] = {{0, 0}, {620, 640 - 100}, {300, 310 - 50}};
    // Widening is around the centre, then shifted to stay within 0..640. Left 300 has its centre
    // at 310 and starts at 260; left 0 would start at -40 and moves to 0; left 620 would end at
    // 680 and moves back to 540.
    for (const auto& c : cases) {
        CArea input, output;
        ASSERT_TRUE(converter.GetInclusiveIoRect(CArea(c.left, 200, 20, 75), input, output));
        // The centre is 200 + 75 / 2 = 237 in integers, and taking the same 37 off again returns
        // the top to 200.
        ExpectArea(input, c.inputLeft, 200 + 37 - 37, 100, 75, "inclusive input");
        ExpectArea(output, 0, 0, 640, 480, "inclusive output");
    }

    // A region that needs more than the whole width: the whole picture, in a narrower output.
    converter.SetTargetRect(k169, 640, 360);
    CArea input, output;
    ASSERT_TRUE(converter.GetInclusiveIoRect(CArea(300, 0, 10, 480), input, output));
    // A region 480 high would need about 853 columns at 16:9, more than the 640 there are. The
    // ratio quotient is 4/3, so the output narrows to 640 / (4/3) = 480 columns, starting at 80.
    const double sx = 1.0 * k169 / k43;
    const auto outWidth = static_cast<unsigned short>(640 / sx + 0.5);
    ExpectArea(input, 0, 0, 640, 480, "whole input");
    ExpectArea(output, (640 - outWidth) / 2, 0, outWidth, 360, "narrower output");

    // Empty regions stay well defined.
    ASSERT_TRUE(converter.GetInclusiveIoRect(CArea(10, 10, 0, 0), input, output));
    // The area still held a width of 640 from the call above, so zero shows that it was written
    // anew.
    EXPECT_EQ(input.GetWidth(), 0);
    ASSERT_TRUE(converter.GetInclusiveIoRect(CArea(10, 10, 64, 0), input, output));
    EXPECT_EQ(input.GetWidth(), 64);
}

TEST(CAreaTest, CentresUseIntegerHalves)
{
    // Odd sizes show the truncation: 10 + 7 / 2 = 13 and 20 + 9 / 2 = 24.
    CArea area(10, 20, 7, 9);
    EXPECT_EQ(area.GetXCenter(), 13);
    EXPECT_EQ(area.GetYCenter(), 24);
    CArea copy;
    copy = area;
    EXPECT_EQ(copy.GetWidth(), 7);
}

// The rectangles a mode gives, read after ScaleToOutput.
struct ModeCase {
    // The mode is a plain int so that the table can also hold 7. The in fields are the expected
    // source rectangle, the out fields the expected target rectangle.
    const char* what;
    int mode;
    double ai, ao;
    int inX, inY, inW, inH, outX, outY, outW, outH;
};

TEST(CAutoVideoConverterTest, ModesGiveTheirRectangles)
{
    // Pan and scan changes only the input rectangle and letter box only the output one; scale to
    // fit and equal ratios leave both whole. In the last row the input ratio 0.0 is unusable, so
    // 720 / 480 = 1.5 takes its place and equals the output's.
    const ModeCase cases[] = {
        {"scale to fit", 0, k169, k43, 0, 0, 720, 480, 0, 0, 640, 480},
        {"pan and scan", 1, k169, k43, 90, 0, 540, 480, 0, 0, 640, 480},
        {"letter box", 2, k169, k43, 0, 0, 720, 480, 0, 60, 640, 360},
        {"mode 7 is letter box", 7, k169, k43, 0, 0, 720, 480, 0, 60, 640, 360},
        {"equal ratios with pan and scan", 1, k43, k43, 0, 0, 720, 480, 0, 0, 640, 480},
        {"equal ratios with letter box", 2, k169, k169, 0, 0, 720, 480, 0, 0, 640, 480},
        {"own ratios equal", 2, 0.0, 720.0 / 480.0, 0, 0, 720, 480, 0, 0, 640, 480},
    };
    for (const ModeCase& c : cases) {
        CAutoVideoConverter converter;
        converter.SetInputFormat(kColorRgb32, 720, 480);
        converter.SetOutputFormat(kColorRgb32, 640, 480);
        converter.SetVideoScaling(static_cast<TVideoScaling>(c.mode));
        converter.SetInputAspectRatio(c.ai);
        converter.SetOutputAspectRatio(c.ao);
        converter.SetOutputX(100); // overwritten by the fitting
        // The rectangles are read only after this call, which works them out from the formats,
        // mode and ratios set above.
        converter.ScaleToOutput();
        EXPECT_EQ(converter.GetInputX(), c.inX) << c.what;
        EXPECT_EQ(converter.GetInputY(), c.inY) << c.what;
        EXPECT_EQ(converter.GetInputWidth(), c.inW) << c.what;
        EXPECT_EQ(converter.GetInputHeight(), c.inH) << c.what;
        EXPECT_EQ(converter.GetOutputX(), c.outX) << c.what;
        EXPECT_EQ(converter.GetOutputY(), c.outY) << c.what;
        EXPECT_EQ(converter.GetOutputWidth(), c.outW) << c.what;
        EXPECT_EQ(converter.GetOutputHeight(), c.outH) << c.what;
    }
}

TEST(CAutoVideoConverterTest, ZeroSizesGiveEmptyRectangles)
{
    // SetInputFormat is left out on purpose of the case: the input has no size, while the output
    // and the ratio are valid.
    CAutoVideoConverter converter;
    converter.SetOutputFormat(kColorRgb32, 640, 480);
    converter.SetInputAspectRatio(k169);
    converter.SetVideoScaling(kLetterBox);
    converter.ScaleToOutput();
    EXPECT_EQ(converter.GetOutputWidth(), 0);
    EXPECT_EQ(converter.GetOutputHeight(), 0);
    // Same converter, other mode: a second fitting must give an empty input rectangle as well.
    converter.SetVideoScaling(kPanScan);
    converter.ScaleToOutput();
    EXPECT_EQ(converter.GetInputWidth(), 0);
}

} // namespace
