/*
 * Checks that a slide show and its three duration controls stay in step in both directions. The
 * fixture hands the controls to the controller once, and each test then attaches a show of its
 * own. Setter calls on the show must appear in the controls with no further call, while a
 * control's new state is carried to the show by an Enter method or by the fixture's Commit.
 */
#include "panels/CSlideShowController.h"

#include "panels/tests/ControllerFixture.h"

namespace {

class SlideShowControllerTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        Make(automatic, BS_AUTORADIOBUTTON);
        Make(manual, BS_AUTORADIOBUTTON);
        Make(duration);
        controller.SetControls(&automatic, &manual, &duration);
    }
    void TearDown() override
    {
        // Lets go of the show before the base fixture tears down, the reverse of the order in
        // SetUp.
        controller.SetSlideShow(nullptr);
        ControllerFixture::TearDown();
    }
    CButton automatic, manual;
    CEntryCombo duration;
    CSlideShowController controller;
};

TEST_F(SlideShowControllerTest, AutomaticNeedsASoundFileAndLocksTheDuration)
{
    CSlideShow show;
    controller.SetSlideShow(&show);
    EXPECT_FALSE(automatic.IsWindowEnabled());
    EXPECT_EQ(manual.GetCheck(), BST_CHECKED);
    EXPECT_TRUE(duration.IsWindowEnabled());

    // Refused without a sound file: the buttons show the stored choice again.
    automatic.SetCheck(BST_CHECKED);
    // SetCheck on one radio button leaves the other as it is, so both are set by hand to look as
    // they would after a click.
    manual.SetCheck(BST_UNCHECKED);
    controller.EnterAutoDuration();
    EXPECT_FALSE(show.GetAutoDuration());
    EXPECT_EQ(manual.GetCheck(), BST_CHECKED);
    EXPECT_EQ(automatic.GetCheck(), BST_UNCHECKED);

    show.GetInputFile().SetFilePath("/music/theme.wav");
    EXPECT_TRUE(automatic.IsWindowEnabled());
    controller.EnterAutoDuration();
    EXPECT_TRUE(show.GetAutoDuration());
    EXPECT_EQ(automatic.GetCheck(), BST_CHECKED);
    EXPECT_FALSE(duration.IsWindowEnabled());
    controller.EnterManualDuration();
    EXPECT_FALSE(show.GetAutoDuration());
    EXPECT_TRUE(duration.IsWindowEnabled());
    show.GetInputFile().SetFilePath("");
    EXPECT_FALSE(automatic.IsWindowEnabled());
}

TEST_F(SlideShowControllerTest, DurationsFromTheListAndTyped)
{
    CSlideShow show;
    show.SetSlideDuration(3);
    controller.SetSlideShow(&show);
    ASSERT_EQ(duration.GetCount(), 8);
    EXPECT_STREQ(Selected(duration), "3");

    // Index 4 stands for 5, one more than the position.
    duration.SetCurSel(4);
    controller.EnterDuration();
    EXPECT_DOUBLE_EQ(show.GetSlideDuration(), 5.0);

    // 2.5 is not in the list, so no entry is selected and the edit part shows it with two
    // decimals.
    show.SetSlideDuration(2.5);
    EXPECT_EQ(duration.GetCurSel(), -1);
    EXPECT_STREQ(Text(duration), "2.50");

    Commit(duration, "6.75");
    EXPECT_DOUBLE_EQ(show.GetSlideDuration(), 6.75);
    // A duration the show refuses is shown again as stored.
    Commit(duration, "0");
    EXPECT_DOUBLE_EQ(show.GetSlideDuration(), 6.75);
    EXPECT_STREQ(Text(duration), "6.75");
    show.SetSlideDuration(8);
    EXPECT_STREQ(Selected(duration), "8");
}

} // namespace
