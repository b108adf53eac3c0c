/*
 * Drives the video output controller through real controls and checks them against the output
 * object. Setters on the object must redraw the controls by themselves; typed text goes in through
 * the fixture's Commit, and list or check box choices through an Enter method. Entries meet two
 * barriers: the controller refuses some values and shows the stored one again, and the object
 * raises accepted values that are too small. Further tests cover what is hidden or left standing
 * in DV mode, with a kept size and with no object attached.
 */
#include "panels/CVideoOutputController.h"

#include <cmath>

#include "panels/tests/ControllerFixture.h"

namespace {

class VideoOutputControllerTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        Make(keepSize);
        Make(width);
        Make(height);
        Make(keepFrameRate);
        Make(frameRate);
        Make(aspectRatio);
        Make(scaling, CBS_DROPDOWNLIST);
        Make(regulate);
        Make(widthLabel);
        Make(heightLabel);
        Make(frameRateLabel);
        controller.SetControls(&keepSize, &width, &height, &keepFrameRate, &frameRate, &aspectRatio,
                               &scaling, &regulate);
        controller.SetStatics(&widthLabel, &heightLabel, &frameRateLabel);
        // Set before the object is attached, so the 720 and 480 the tests find in the fields prove
        // that attaching draws the current values.
        output.SetWidth(720);
        output.SetHeight(480);
        controller.SetVideoOutput(&output);
    }
    void TearDown() override
    {
        controller.SetVideoOutput(nullptr);
        ControllerFixture::TearDown();
    }
    CButton keepSize, keepFrameRate, regulate;
    CEntryField width, height;
    CEntryCombo frameRate, aspectRatio;
    CComboBox scaling;
    CStatic widthLabel, heightLabel, frameRateLabel;
    CVideoOutput output;
    CVideoOutputController controller;
};

TEST_F(VideoOutputControllerTest, ShowsTheObjectAndFillsTheLists)
{
    EXPECT_STREQ(Text(width), "720");
    EXPECT_STREQ(Text(height), "480");
    EXPECT_EQ(frameRate.GetCount(), 10);
    EXPECT_EQ(aspectRatio.GetCount(), 4);
    ASSERT_EQ(scaling.GetCount(), 3);
    // The test sets none of the following; they are the values of a new CVideoOutput: 29.97, 4/3,
    // letter box and regulated timecodes.
    EXPECT_STREQ(Selected(frameRate), "29.97 fps - NTSC");
    EXPECT_STREQ(Selected(aspectRatio), "4 x 3 - TV");
    EXPECT_STREQ(Selected(scaling), "Letter Box");
    EXPECT_EQ(regulate.GetCheck(), BST_CHECKED);
    bool ok = true;
    EXPECT_STREQ(controller.GetText(ok), "720 x 480");
    EXPECT_TRUE(ok);
}

TEST_F(VideoOutputControllerTest, ObjectChangesReachTheControls)
{
    output.SetWidth(640);
    EXPECT_STREQ(Text(width), "640");
    // No list entry matches 23.976, and the edit part rounds to two decimals, giving 23.98.
    output.SetFrameRate(23.976);
    EXPECT_EQ(frameRate.GetCurSel(), -1); // no list item: the text stands in the edit part
    EXPECT_STREQ(Text(frameRate), "23.98");
    output.SetScaling(kPanScan);
    EXPECT_STREQ(Selected(scaling), "Pan and Scan");
    output.SetKeepSize(true);
    EXPECT_EQ(keepSize.GetCheck(), BST_CHECKED);
    EXPECT_FALSE(width.IsWindowVisible());
    EXPECT_FALSE(heightLabel.IsWindowVisible());
    // With the size kept there is no size to describe, so the text is empty, yet this counts as
    // valid and ok stays true.
    bool ok = true;
    EXPECT_STREQ(controller.GetText(ok), "");
    EXPECT_TRUE(ok);
    output.SetKeepFrameRate(true);
    EXPECT_FALSE(frameRate.IsWindowVisible());
    EXPECT_FALSE(frameRateLabel.IsWindowVisible());
}

TEST_F(VideoOutputControllerTest, EntriesReachTheObject)
{
    Commit(width, "352");
    EXPECT_EQ(output.GetWidth(), 352);
    // Only the leading number counts, so a unit after it does no harm. In the same way "24 fps -
    // Film" below is read as 24.
    Commit(height, "288 pixels");
    EXPECT_EQ(output.GetHeight(), 288);
    Commit(frameRate, "29.97");
    // Exact equality holds because the typed text and the literal give the same double; the
    // matching list entry is then selected with its full name.
    EXPECT_EQ(output.GetFrameRate(), 29.97);
    EXPECT_STREQ(Selected(frameRate), "29.97 fps - NTSC");
    Commit(frameRate, "24 fps - Film");
    EXPECT_EQ(output.GetFrameRate(), 24);
    Commit(aspectRatio, "1.85");
    EXPECT_DOUBLE_EQ(output.GetAspectRatio(), 1.85);
    EXPECT_STREQ(Text(aspectRatio), "1.85");
    // The second entry must give the full 16.0 / 9.0, not a value rounded to two decimals such as
    // 1.78.
    aspectRatio.SetCurSel(1);
    controller.EnterAspectRatio();
    EXPECT_EQ(output.GetAspectRatio(), 16.0 / 9.0);
    scaling.SetCurSel(0);
    controller.EnterScaling();
    EXPECT_EQ(output.GetScaling(), kScaleToFit);
    keepSize.SetCheck(BST_CHECKED);
    controller.EnterKeepSize();
    EXPECT_TRUE(output.GetKeepSize());
    regulate.SetCheck(BST_UNCHECKED);
    controller.EnterRegulateTimecode();
    EXPECT_FALSE(output.GetRegulateTimecode());
}

TEST_F(VideoOutputControllerTest, TextThatIsNoNumberPassesZeroWhichTheModelRaises)
{
    // For the frame rate, text without a number becomes 0, which the object raises to its minimum
    // of 2.5. The field then shows the raised value, not what was typed.
    Commit(frameRate, "abc");
    EXPECT_EQ(output.GetFrameRate(), 2.5);
    EXPECT_STREQ(Text(frameRate), "2.50");
    // 12 is within what the controller accepts for a size but below the object's minimum, so it is
    // raised to 32 instead of being refused.
    Commit(width, "12");
    EXPECT_EQ(output.GetWidth(), 32);
    EXPECT_STREQ(Text(width), "32");
}

// Values the conversion cannot carry are refused and the stored value is shown again, instead
// of being cut to 16 bits (70000 would otherwise become 4464).
TEST_F(VideoOutputControllerTest, OutOfRangeEntriesAreRefusedAndTheStoredValueShownAgain)
{
    // Covers zero, a negative, no number, the first value above the limit of 16383, one beyond 16
    // bits and one too large for the usual integer types. Unlike a frame rate, a size of "abc" or
    // 0 is refused, not raised.
    const char* sizes[] = {"0", "-5", "abc", "16384", "70000", "99999999999999999999999"};
    for (const char* typed : sizes) {
        Commit(width, typed);
        EXPECT_EQ(output.GetWidth(), 720) << typed;
        EXPECT_STREQ(Text(width), "720") << typed;
        Commit(height, typed);
        EXPECT_EQ(output.GetHeight(), 480) << typed;
        EXPECT_STREQ(Text(height), "480") << typed;
    }
    Commit(width, "16383");
    EXPECT_EQ(output.GetWidth(), 16383);

    // "1e400" is too large for a double, and 301 is just above the limit of 300. A "nan" compares
    // false with every number, so a plain test for values above the limit would let it through.
    const char* rates[] = {"inf", "nan", "-inf", "1e400", "301", "100000"};
    for (const char* typed : rates) {
        Commit(frameRate, typed);
        EXPECT_EQ(output.GetFrameRate(), 29.97) << typed;
        EXPECT_STREQ(Selected(frameRate), "29.97 fps - NTSC") << typed;
    }
    Commit(frameRate, "300");
    EXPECT_EQ(output.GetFrameRate(), 300);
}

TEST_F(VideoOutputControllerTest, ChoosingTheHeldValueChangesNothingAndShowsItAgain)
{
    int changes = 0;
    // Counts the output's broadcasts; the comma expression raises the count first and then returns
    // true.
    struct Counter : CListener {
        int* count;
        bool Respond(LONG, CBroadcaster*, LONG_PTR, LONG_PTR) override { return ++*count, true; }
    } counter;
    counter.count = &changes;
    // Added after SetUp, so the messages from preparing and attaching the object are not counted.
    output.AddListener(&counter);
    frameRate.SetCurSel(6); // 29.97, already held
    controller.EnterFrameRate();
    EXPECT_EQ(changes, 0);
    EXPECT_STREQ(Selected(frameRate), "29.97 fps - NTSC");
    // The output belongs to the fixture and outlives this local listener, so it must not keep a
    // pointer to it.
    output.RemoveListener(&counter);
}

TEST_F(VideoOutputControllerTest, DvModeHidesTheSizeAndKeepRateControls)
{
    controller.SetIsDv(true);
    // The controls have different classes, so the list needs their common base pointer type
    // spelled out.
    for (CWnd* control : std::initializer_list<CWnd*>{&keepSize, &width, &widthLabel, &height,
                                                      &heightLabel, &keepFrameRate})
        EXPECT_FALSE(control->IsWindowVisible());
    EXPECT_TRUE(frameRate.IsWindowVisible());
    output.SetKeepSize(true); // hides the fields; leaving DV mode shows them whatever it says
    controller.SetIsDv(false);
    EXPECT_TRUE(width.IsWindowVisible());
    EXPECT_TRUE(keepFrameRate.IsWindowVisible());
}

TEST_F(VideoOutputControllerTest, NoObjectRefillsTheListsAndLeavesTheRest)
{
    controller.SetVideoOutput(nullptr);
    EXPECT_EQ(frameRate.GetCount(), 10); // refilled, nothing chosen
    EXPECT_EQ(frameRate.GetCurSel(), -1);
    EXPECT_STREQ(Text(width), "720");
    Commit(width, "100"); // nothing to write to
    EXPECT_EQ(output.GetWidth(), 720);
    bool ok = true;
    EXPECT_STREQ(controller.GetText(ok), "");
    CVideoOutput other;
    controller.SetVideoOutput(&other);
    EXPECT_STREQ(Text(width), "320");
    // Only the attached object may reach the field: 400 from the new one shows, and the 500 set on
    // the old one afterwards does not replace it.
    other.SetWidth(400);
    output.SetWidth(500); // the first object is no longer watched
    EXPECT_STREQ(Text(width), "400");
    // The second object is local and ends with this test body, before TearDown runs, so it is
    // detached here.
    controller.SetVideoOutput(nullptr);
}

} // namespace
