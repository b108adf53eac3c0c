/*
 * Checks how the slide controller fits a picture window into its frame at the slide's aspect ratio
 * and keeps the ratio list and the slide in step. The picture's first rectangle serves as the
 * frame, and later fits are worked out from it, not from the shrunken picture. One test checks the
 * fitting with fresh windows; the other follows one slide through binding, ratio changes, a new
 * file and unbinding.
 */
#include "panels/CSlideInfoController.h"

#include <string>

#include "appkit/UWindowsUtils.h"
#include "panels/tests/ControllerFixture.h"

namespace {

class SlideInfoControllerTest : public ControllerFixture {
protected:
    void BindFrame(const CRect& frameRect)
    {
        ASSERT_TRUE(
            picture.Create(nullptr, "picture", WS_CHILD | WS_VISIBLE, frameRect, frame, 700));
        Make(ratio);
        controller.SetControls(&picture, &ratio);
    }
    void TearDown() override
    {
        controller.SetSlideInfo(nullptr);
        ControllerFixture::TearDown();
    }
    CRect Placed()
    {
        CRect rect;
        UWindowsUtils::GetInParentRect(&picture, &rect);
        return rect;
    }
    CBitmapWindow picture;
    CEntryCombo ratio;
    CSlideInfoController controller;
};

TEST_F(SlideInfoControllerTest, TheSlideIsFittedIntoTheFrameAtItsRatio)
{
    // A 16:9 slide in the 160 x 160 frame is 160 x 9 / 16 = 90 high, leaving 35 above, so it spans
    // 55 to 145. At 4:3 in 300 x 100 the width is 133, and the left margin of 83.5 becomes 83.
    struct Row {
        CRect frameRect;
        double ratio;
        CRect expected;
    };
    // A 16:9 slide in a square frame keeps the width and is centred vertically; a 4:3 slide in
    // a wide frame keeps the height and is centred horizontally (widths rounded, halves up).
    const Row rows[] = {
        {CRect(10, 20, 170, 180), 16.0 / 9.0, CRect(10, 55, 170, 145)},
        {CRect(0, 0, 300, 100), 4.0 / 3.0, CRect(83, 0, 216, 100)},
        {CRect(5, 5, 105, 105), 1.0, CRect(5, 5, 105, 105)},
    };
    BindFrame(rows[0].frameRect);
    for (const Row& row : rows) {
        // Each row needs its own controller and window, because a controller holds on to the frame
        // it was given.
        CSlideInfoController fitter;
        CBitmapWindow window;
        ASSERT_TRUE(window.Create(nullptr, "p", WS_CHILD, row.frameRect, frame, 701));
        CSlideInfo slide;
        slide.SetAspectRatio(row.ratio);
        // The ratio list may be left out; fitting needs only the picture window.
        fitter.SetControls(&window, nullptr);
        fitter.SetSlideInfo(&slide);
        CRect fitted;
        fitter.CalculateImageRect(fitted);
        EXPECT_EQ(fitted, row.expected) << row.ratio;
        fitter.SetSlideInfo(nullptr);
        window.DestroyWindow();
    }
}

TEST_F(SlideInfoControllerTest, TheRatioAndTheFileReloadThePicture)
{
    BindFrame(CRect(10, 20, 170, 180));
    EXPECT_FALSE(ratio.IsWindowEnabled());
    CSlideInfo slide;
    slide.SetAspectRatio(16.0 / 9.0);
    slide.GetImageFile().SetFilePath("/pictures/one.png");
    controller.SetSlideInfo(&slide);
    EXPECT_TRUE(ratio.IsWindowEnabled());
    EXPECT_EQ(ratio.GetCount(), 4);
    EXPECT_STREQ(Selected(ratio), CSlideInfoController::GetAspectRatioText(16.0 / 9.0));
    EXPECT_EQ(Placed(), CRect(10, 55, 170, 145));
    EXPECT_EQ(picture.GetPicture().GetFilePath(), "/pictures/one.png");
    EXPECT_TRUE(picture.IsWindowVisible());

    // The user's ratio refits the picture in the same frame.
    ratio.SetCurSel(0); // 4:3
    controller.EnterAspectRatio();
    EXPECT_DOUBLE_EQ(slide.GetAspectRatio(), 4.0 / 3.0);
    // The frame is still 160 x 160: 4:3 gives a height of 120 and a margin of 20, so the top is 20
    // + 20 = 40.
    EXPECT_EQ(Placed(), CRect(10, 40, 170, 160));
    Commit(ratio, "2");
    EXPECT_DOUBLE_EQ(slide.GetAspectRatio(), 2.0);
    EXPECT_EQ(Placed(), CRect(10, 60, 170, 140));
    // A text that reads as no ratio is refused and the stored one shown again.
    for (const char* typed : {"abc", "0", "-1.5"}) {
        // The three texts cover no number, zero and a negative number; in each case the ratio
        // stays 2.
        Commit(ratio, typed);
        EXPECT_DOUBLE_EQ(slide.GetAspectRatio(), 2.0) << typed;
        EXPECT_STREQ(Text(ratio), CSlideInfoController::GetAspectRatioText(2.0)) << typed;
    }

    // A new file on the model reloads the picture without any call to the controller, and the fit
    // stays as it was.
    slide.GetImageFile().SetFilePath("/pictures/two.png");
    EXPECT_EQ(picture.GetPicture().GetFilePath(), "/pictures/two.png");
    EXPECT_EQ(Placed(), CRect(10, 60, 170, 140));

    controller.SetSlideInfo(nullptr);
    EXPECT_FALSE(picture.IsWindowVisible());
    EXPECT_FALSE(ratio.IsWindowEnabled());
}

} // namespace
