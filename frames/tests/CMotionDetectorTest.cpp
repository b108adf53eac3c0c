/*
 * Checks motion detection and the camera that zooms in on it. The detector shrinks a picture to
 * half size, compares it with the previous one and reports a box around the changes in full-size
 * pixels. CCameraVelocity moves a window toward a target over several calls, and
 * CMotionVideoConverter joins the two: Convert notes motion with its time, drops old records and
 * draws the window into the output. State carries over from frame to frame, so the order of the
 * frames and their times decide the results.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frames/CMotionDetector.h"
#include "frames/CMotionVideoConverter.h"
#include "frames/tests/ConverterTestSupport.h"

namespace {

using convtest::Picture;

// A grey picture of one value with a block of another at pixel (x, y), w x h pixels.
std::vector<unsigned char> GreyFrame(int width, int height, unsigned char base, int x = 0,
                                     int y = 0, int w = 0, int h = 0, unsigned char value = 0)
{
    // With the default block size of 0 by 0 the loops do nothing and the frame is uniform.
    std::vector<unsigned char> frame(static_cast<size_t>(width) * height, base);
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            frame[static_cast<size_t>(j) * width + i] = value;
    return frame;
}

// Holds a detector set up for one format and size. Feed stands for the arrival of one frame, and a
// test needs at least two of them before motion can be found.
struct DetectorFixture {
    CMotionDetector detector;
    DetectorFixture(EColorFormat format, int w, int h)
    {
        detector.SetInputColor(format);
        detector.SetOriginalWidth(static_cast<unsigned short>(w));
        detector.SetOriginalHeight(static_cast<unsigned short>(h));
    }
    void Feed(std::vector<unsigned char>& frame)
    {
        // The detector is given a pointer to the caller's frame, which must stay valid through the
        // Scale call that reads it.
        detector.SetInputData(frame.data());
        detector.Scale();
    }
};

TEST(CMotionDetectorTest, ThresholdAndTheFirstFrame)
{
    // The two values sit on either side of the limit: a change of 59 is ignored and one of 60
    // counts.
    for (int difference : {59, 60}) {
        DetectorFixture f(kColorGrey, 64, 64);
        auto still = GreyFrame(64, 64, 100);
        auto moved =
            GreyFrame(64, 64, 100, 20, 40, 1, 1, static_cast<unsigned char>(100 + difference));
        // The bright pixel comes first and then vanishes, so the change is negative (160 to 100)
        // and its magnitude has to be compared.
        f.Feed(moved); // first frame: only remembered
        EXPECT_FALSE(f.detector.GetMotionFound());
        EXPECT_EQ(f.detector.GetLastMotion(), 0);
        f.Feed(still);
        EXPECT_EQ(f.detector.GetMotionFound(), difference >= 60) << difference;
        if (difference >= 60) {
            unsigned short left, top, width, height;
            f.detector.GetMotionRect(left, top, width, height);
            // Half-size sample (10, 20) is pixel (20, 40).
            EXPECT_EQ(left, 20);
            EXPECT_EQ(top, 40);
            // One changed sample stands for 2 x 2 pixels, so the smallest box is 2 by 2 and not 1
            // by 1.
            EXPECT_EQ(width, 2);
            EXPECT_EQ(height, 2);
        }
    }
}

TEST(CMotionDetectorTest, TheBoxBoundsEveryChangeAndBordersAreNeverExamined)
{
    // At half size the picture is 40 x 30, and with 4 samples left out on each side columns 4 to
    // 35 and rows 4 to 25 are examined.
    DetectorFixture f(kColorGrey, 80, 60);
    auto still = GreyFrame(80, 60, 50);
    f.Feed(still);
    auto frame = still;
    // Changes at half-size samples (12, 9), (30, 5) and (7, 20).
    for (auto [x, y] : {std::pair{12, 9}, std::pair{30, 5}, std::pair{7, 20}})
        frame[static_cast<size_t>(2 * y) * 80 + 2 * x] = 200;
    // Within 4 samples of the border: never found.
    frame[static_cast<size_t>(2 * 2) * 80 + 2 * 20] = 200;
    // Sample (36, 26) is the first one past the examined area in both directions.
    frame[static_cast<size_t>(2 * 26) * 80 + 2 * 36] = 200;
    f.Feed(frame);
    ASSERT_TRUE(f.detector.GetMotionFound());
    unsigned short left, top, width, height;
    f.detector.GetMotionRect(left, top, width, height);
    // The box spans samples 7 to 30 across and 5 to 20 down, taken from three separate changes. In
    // pixels that is left 14, top 10, width 2 * 23 + 2 = 48 and height 2 * 15 + 2 = 32.
    EXPECT_EQ(left, 2 * 7);
    EXPECT_EQ(top, 2 * 5);
    EXPECT_EQ(width, 2 * (30 - 7) + 2);
    EXPECT_EQ(height, 2 * (20 - 5) + 2);

    DetectorFixture border(kColorGrey, 80, 60);
    border.Feed(still);
    auto edge = still;
    // Whole rows are changed here, so the examined columns are crossed too and only the row limits
    // keep the motion from being found. Rows 0, 2, 4 and 6 are samples 0 to 3.
    for (int x = 0; x < 80; ++x)
        for (int y : {0, 2, 4, 6, 59 - 8, 58})
            edge[static_cast<size_t>(y) * 80 + x] = 255;
    border.Feed(edge);
    EXPECT_FALSE(border.detector.GetMotionFound());
}

TEST(CMotionDetectorTest, LastMotionCountsTheStillFramesSince)
{
    DetectorFixture f(kColorGrey, 40, 40);
    auto a = GreyFrame(40, 40, 10);
    auto b = GreyFrame(40, 40, 10, 16, 16, 4, 4, 250);
    f.Feed(a);
    f.Feed(a);
    // The count stays 0 until motion has been seen for the first time.
    EXPECT_EQ(f.detector.GetLastMotion(), 0);
    f.Feed(b);
    // The frame with the motion counts as 1, so the first still frame after it reads 2.
    EXPECT_EQ(f.detector.GetLastMotion(), 1);
    for (int still = 2; still <= 4; ++still) {
        f.Feed(b);
        EXPECT_EQ(f.detector.GetLastMotion(), still);
    }
    // Going back to the old picture is a change as well and starts the count again at 1.
    f.Feed(a);
    EXPECT_EQ(f.detector.GetLastMotion(), 1);
}

TEST(CMotionDetectorTest, SamplesTheLumaOrGreenOfEveryLayout)
{
    const EColorFormat formats[] = {kColorRgb24, kColorRgb32, kColorAbgr32, kColorRgba32,
                                    kColorYuy2,  kColorUyvy,  kColorYvyu,   kColorYv12,
                                    kColorIyuv,  kColorAyuv,  kColorGrey};
    for (EColorFormat format : formats) {
        Picture still(format, 48, 48, 0);
        Picture moved(format, 48, 48, 0);
        // Only the sampled component changes: green for RGB, luma for YUV.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // The block has even edges and covers samples 10 to 11 across and 13 to 14 down,
                // which gives exactly left 20, top 26 and a 4 x 4 box.
                const bool block = x >= 20 && x < 24 && y >= 26 && y < 30;
                if (IsRgbColor(format)) {
                    still.SetRgb(x, y, {90, 40, 90});
                    moved.SetRgb(x, y, {90, block ? 200 : 40, 90});
                } else {
                    // YAt finds the luma byte for the layout, so the same loop serves packed and
                    // planar formats; the chroma bytes stay equal in both pictures.
                    still.bytes[still.YAt(x, y)] = 40;
                    moved.bytes[moved.YAt(x, y)] = block ? 200 : 40;
                }
            }
        DetectorFixture f(format, 48, 48);
        f.Feed(still.bytes);
        f.Feed(moved.bytes);
        ASSERT_TRUE(f.detector.GetMotionFound()) << format;
        unsigned short left, top, width, height;
        f.detector.GetMotionRect(left, top, width, height);
        EXPECT_EQ(left, 20) << format;
        EXPECT_EQ(top, 26) << format;
        EXPECT_EQ(width, 4) << format;
        EXPECT_EQ(height, 4) << format;
    }
}

TEST(CMotionDetectorTest, ANewSizeReprepares)
{
    DetectorFixture f(kColorGrey, 40, 40);
    auto small = GreyFrame(40, 40, 10);
    f.Feed(small);
    f.detector.SetOriginalWidth(80);
    f.detector.SetOriginalHeight(60);
    // The new picture is far brighter than the old one (200 against 10), so any comparison across
    // the size change would report motion.
    auto large = GreyFrame(80, 60, 200);
    f.Feed(large); // a first frame again: no motion against the old picture
    EXPECT_FALSE(f.detector.GetMotionFound());
    EXPECT_EQ(f.detector.GetTargetWidth(), 40);
    EXPECT_EQ(f.detector.GetTargetHeight(), 30);

    // A copy takes over neither the prepared state nor the scaled picture; its first Scale call
    // makes a buffer of its own.
    CMotionDetector copy(f.detector);
    EXPECT_FALSE(copy.GetPrepared());
    EXPECT_EQ(copy.GetOutputData(), nullptr);
    copy.SetInputData(large.data());
    copy.Scale();
    EXPECT_NE(copy.GetOutputData(), f.detector.GetOutputData());
}

TEST(CCameraVelocityTest, EdgesAccelerateTowardTheTargetAndAreDamped)
{
    CCameraVelocity camera;
    camera.SetOriginalWidth(640);
    camera.SetOriginalHeight(480);
    // The positions are the running sums of the velocities: 3, 3 + 5 = 8, 8 + 6 = 14, 14 + 7 = 21,
    // 21 + 7 = 28. The left edge speeds up at first and then levels off, well short of the target
    // 100.
    const int positions[] = {3, 8, 14, 21, 28};
    const int velocities[] = {3, 5, 6, 7, 7};
    for (int i = 0; i < 5; ++i) {
        // ZoomTo takes the target in these variables and returns the reached edges in them, so the
        // target has to be set anew for each call.
        unsigned short left = 100, right = 639, top = 0, bottom = 479;
        camera.ZoomTo(left, right, top, bottom);
        EXPECT_EQ(left, positions[i]) << i;
        EXPECT_EQ(camera.GetVelocityX1(), velocities[i]) << i;
        EXPECT_EQ(camera.GetLeft(), positions[i]);
        EXPECT_EQ(camera.GetRight(), 639);
    }
}

TEST(CCameraVelocityTest, TheWindowAlwaysHoldsTheCentreLines)
{
    // For a 640-pixel picture the two middle columns are 319 and 320: the left edge is held at 319
    // or less and the right edge at 320 or more.
    struct Case {
        int l, r;        // the moved edges before clamping
        int left, right; // after
    };
    // A camera at rest at (l, r) stays there when aimed at (l, r): each case checks the clamp.
    const Case cases[] = {
        {320, 400, 319, 400}, {400, 500, 319, 500}, {10, 300, 10, 320}, {0, 639, 0, 639}};
    for (const Case& c : cases) {
        CCameraVelocity camera;
        camera.SetOriginalWidth(640);
        camera.SetOriginalHeight(480);
        camera.SetLeft(static_cast<unsigned short>(c.l));
        // Edges are inclusive, so the width is one more than their difference.
        camera.SetWidth(static_cast<unsigned short>(c.r - c.l + 1));
        unsigned short left = static_cast<unsigned short>(c.l),
                       right = static_cast<unsigned short>(c.r), top = 0, bottom = 479;
        camera.ZoomTo(left, right, top, bottom);
        EXPECT_EQ(left, c.left) << c.l << "," << c.r;
        EXPECT_EQ(right, c.right) << c.l << "," << c.r;
    }
    // A right edge driven past the picture (or below 0 as a 16-bit value) is held at 639.
    CCameraVelocity camera;
    camera.SetOriginalWidth(640);
    camera.SetOriginalHeight(480);
    // The window starts at columns 0 to 699 and is aimed at the same place, so only the clamp can
    // move its right edge, to the last column 639.
    camera.SetLeft(0);
    camera.SetWidth(700);
    unsigned short left = 0, right = 699, top = 0, bottom = 479;
    camera.ZoomTo(left, right, top, bottom);
    EXPECT_EQ(right, 639);
}

TEST(CMotionVideoConverterTest, VisibleAreaDurationAndRecords)
{
    CMotionVideoConverter converter;
    converter.SetInputFormat(kColorGrey, 640, 480);
    // The margin is an eighth of the distance between the edges, rounded down: 79 >> 3 = 9 gives
    // columns 91 to 188, and 43 >> 3 = 5 gives rows 41 to 94.
    unsigned short left = 100, right = 179, top = 46, bottom = 89;
    converter.DetermineVisibleArea(left, right, top, bottom);
    EXPECT_EQ(left, 100 - (79 >> 3));
    EXPECT_EQ(right, 179 + (79 >> 3));
    EXPECT_EQ(top, 46 - (43 >> 3));
    EXPECT_EQ(bottom, 89 + (43 >> 3));
    // Near the border the margin of 4 would carry the right edge to 643, past column 639; the
    // expected edge is 639 - 4 = 635. The top edge is already 0 and stays there instead of
    // wrapping below zero as an unsigned value.
    left = 600, right = 639, top = 0, bottom = 10;
    converter.DetermineVisibleArea(left, right, top, bottom);
    EXPECT_EQ(right, 639 - (39 >> 3));
    EXPECT_EQ(left, 600 - (39 >> 3));
    EXPECT_EQ(top, 0);

    // A duration of 0.1 is not taken over and the value reads 1.0, while 0.2 is accepted as given.
    converter.SetMotionDuration(0.1);
    EXPECT_EQ(converter.GetMotionDuration(), 1.0);
    converter.SetMotionDuration(0.2);
    EXPECT_EQ(converter.GetMotionDuration(), 0.2);
    EXPECT_EQ(converter.GetSensitivity(), 5);
}

// Feeds frames through a motion converter and answers the output of the last one.
struct MotionRun {
    CMotionVideoConverter converter;
    std::vector<unsigned char> output;
    MotionRun(int w, int h, int tw, int th)
    {
        converter.SetInputFormat(kColorGrey, static_cast<unsigned short>(w),
                                 static_cast<unsigned short>(h));
        converter.SetOutputFormat(kColorGrey, static_cast<unsigned short>(tw),
                                  static_cast<unsigned short>(th));
        // The size depends on the output format, so the buffer is allocated after both formats are
        // set.
        output.assign(converter.GetOutputBufferSize(), 0);
    }
    void Feed(std::vector<unsigned char>& frame, double time)
    {
        converter.Convert(frame.data(), output.data(), time);
    }
};

TEST(CMotionVideoConverterTest, RecordsOlderThanTheDurationAreDropped)
{
    MotionRun run(160, 120, 160, 120);
    auto a = GreyFrame(160, 120, 30);
    auto b = GreyFrame(160, 120, 30, 40, 40, 8, 8, 220);
    // The first frame only gives the detector something to compare with; the record comes from the
    // second one at 0.5 s.
    run.Feed(a, 0.0);
    run.Feed(b, 0.5);
    EXPECT_EQ(run.converter.GetMotionRecordCount(), 1);
    // The same picture again adds no record, so the count shows only whether the old one survives.
    // An age equal to the duration of 1.0 s is still kept.
    run.Feed(b, 1.5); // 1.0 s old: kept
    EXPECT_EQ(run.converter.GetMotionRecordCount(), 1);
    run.Feed(b, 2.0); // 1.5 s old: removed
    EXPECT_EQ(run.converter.GetMotionRecordCount(), 0);
    run.Feed(a, 2.1); // motion again (back to a)
    run.Feed(b, 2.2);
    EXPECT_EQ(run.converter.GetMotionRecordCount(), 2);
    run.converter.Reset();
    EXPECT_EQ(run.converter.GetMotionRecordCount(), 0);
}

TEST(CMotionVideoConverterTest, TheOutputShowsTheCameraWindowOfTheMotion)
{
    const int w = 160, h = 120;
    MotionRun run(w, h, w, h);
    auto still = GreyFrame(w, h, 30);
    // A picture whose every pixel is distinct enough to tell where it was sampled.
    std::vector<unsigned char> scene(static_cast<size_t>(w) * h);
    // Neighbouring columns differ by 7 and neighbouring rows by 13 (modulo 256), so sampling one
    // pixel off in either direction gives another value.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            scene[static_cast<size_t>(y) * w + x] =
                static_cast<unsigned char>((x * 7 + y * 13) & 0xFF);
    auto moving = still;
    for (int y = 20; y < 36; ++y)
        for (int x = 24; x < 44; ++x)
            moving[static_cast<size_t>(y) * w + x] = 250;
    run.Feed(still, 0.0);
    for (int i = 1; i <= 6; ++i) {
        // Alternating the two pictures makes every frame differ from the one before, so the camera
        // is driven on by fresh motion in each step.
        run.Feed(i % 2 ? moving : still, i * 0.04);
    }
    ASSERT_GT(run.converter.GetMotionRecordCount(), 0);
    // This is a reference, so the rectangles read after the next Feed are those of that frame.
    const CMotionVideoConverter& c = run.converter;
    // The camera has moved in from the whole picture toward the top-left motion.
    EXPECT_LT(c.GetInputWidth(), w);
    EXPECT_LE(c.GetInputX() + c.GetInputWidth(), w);
    EXPECT_LE(c.GetInputY() + c.GetInputHeight(), h);
    EXPECT_LE(c.GetInputX(), 24);
    EXPECT_LE(c.GetInputY(), 20);

    // The next frame is drawn through exactly the rectangles the motion step handed over.
    run.Feed(scene, 0.28);
    ASSERT_EQ(c.GetOutputX(), 0);
    for (int y = 0; y < c.GetOutputHeight(); ++y)
        for (int x = 0; x < c.GetOutputWidth(); ++x) {
            // Output pixels map back to the input window by truncating division, the same
            // nearest-pixel rule in both directions.
            const int sx = c.GetInputX() + x * c.GetInputWidth() / c.GetOutputWidth();
            const int sy = c.GetInputY() + y * c.GetInputHeight() / c.GetOutputHeight();
            ASSERT_EQ(run.output[static_cast<size_t>(c.GetOutputY() + y) * w + c.GetOutputX() + x],
                      scene[static_cast<size_t>(sy) * w + sx])
                << x << "," << y;
        }
}

TEST(CMotionVideoConverterTest, BottomUpInputsAreZoomedWhereTheMotionIsShown)
{
    // RGB32 stored bottom-up into a top-down output: the motion near the top of the picture as
    // shown lies in the last memory rows.
    const int w = 160, h = 120;
    Picture still(kColorRgb32, w, h, 40);
    Picture moving = still;
    for (int y = 8; y < 24; ++y) // shown rows 8 .. 23
        for (int x = 100; x < 130; ++x)
            moving.SetRgb(x, h - 1 - y, {40, 250, 40});
    CMotionVideoConverter c;
    c.SetInputFormat(kColorRgb32, w, h);
    c.SetOutputFormat(kColorRgb32, w, h);
    c.SetInputTopDown(false);
    std::vector<unsigned char> out(c.GetOutputBufferSize());
    c.Convert(still.bytes.data(), out.data(), 0);
    for (int i = 1; i <= 8; ++i)
        c.Convert((i % 2 ? moving : still).bytes.data(), out.data(), i * 0.04);
    ASSERT_GT(c.GetMotionRecordCount(), 0);
    // The input rectangle counts rows from the top as shown: it holds rows 8 .. 23.
    EXPECT_LE(c.GetInputY(), 8);
    EXPECT_GE(c.GetInputY() + c.GetInputHeight(), 24);
    // The middle of the window must lie in the upper half as shown. This also rules out an unmoved
    // camera, because the middle of the whole picture is exactly h / 2.
    EXPECT_LT(c.GetInputY() + c.GetInputHeight() / 2, h / 2);
}

TEST(CMotionVideoConverterTest, CopiesStartWithoutRecordsOrScalers)
{
    MotionRun run(64, 48, 64, 48);
    auto a = GreyFrame(64, 48, 30);
    auto b = GreyFrame(64, 48, 30, 16, 16, 8, 8, 220);
    run.Feed(a, 0);
    run.Feed(b, 0.1);
    ASSERT_EQ(run.converter.GetMotionRecordCount(), 1);
    // The copy is taken while a record and a scaler exist, so their absence shows that the
    // settings are copied but the running state is not.
    CMotionVideoConverter copy(run.converter);
    EXPECT_EQ(copy.GetMotionRecordCount(), 0);
    EXPECT_EQ(copy.GetFirstScaler(), nullptr);
    EXPECT_EQ(copy.GetMotionDuration(), run.converter.GetMotionDuration());
    std::vector<unsigned char> out(copy.GetOutputBufferSize());
    // The scaler is created on demand, by the first Convert call on the copy.
    copy.Convert(a.data(), out.data(), 0.2);
    EXPECT_NE(copy.GetFirstScaler(), nullptr);
}

} // namespace
