/*
 * Checks the controllers that show an audio or video info object in plain controls. Each test
 * binds the controls first and the info second, then changes the info and expects the labels,
 * buttons and combo to follow with no further call to the controller. The video test also goes the
 * other way, from the ratio combo into the info. Both tests end by binding null while the info
 * still exists.
 */
#include "panels/CInfoControllers.h"

#include "panels/tests/ControllerFixture.h"

namespace {

class InfoControllerTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        for (CStatic* label : {&rate, &bits, &width, &height, &frameRate})
            Make(*label);
        Make(stereo, BS_RADIOBUTTON);
        Make(mono, BS_RADIOBUTTON);
        Make(aspect);
    }
    CStatic rate, bits, width, height, frameRate;
    CButton stereo, mono;
    CEntryCombo aspect;
};

TEST_F(InfoControllerTest, AudioIsShownReadOnly)
{
    CAudioInfo info;
    info.SetSampleRate(12000);
    info.SetChannelCount(6);
    info.SetBitsPerSample(24);
    CAudioInfoController controller;
    controller.SetControls(&rate, &stereo, &mono, &bits);
    controller.SetAudioInfo(&info);
    EXPECT_STREQ(Text(rate), "12 khz");
    EXPECT_EQ(mono.GetCheck(), BST_CHECKED); // 5.1 shows as not stereo
    EXPECT_TRUE(mono.IsWindowEnabled());
    EXPECT_FALSE(stereo.IsWindowEnabled());
    // The info holds 24 bits but the label reads 16, so the label is not a plain echo of the
    // stored number; 8 is shown as it stands.
    EXPECT_STREQ(Text(bits), "16");
    info.SetSampleRate(44100);
    EXPECT_STREQ(Text(rate), "44.1 khz - CD Quality");
    info.SetSampleRate(96000);
    // A rate with no text of its own clears the label instead of leaving the previous rate on
    // show.
    EXPECT_STREQ(Text(rate), "");
    info.SetChannelCount(2);
    EXPECT_EQ(stereo.GetCheck(), BST_CHECKED);
    EXPECT_FALSE(mono.IsWindowEnabled());
    info.SetBitsPerSample(8);
    EXPECT_STREQ(Text(bits), "8");
    controller.SetAudioInfo(nullptr);
}

TEST_F(InfoControllerTest, VideoShowsTheProbeAndTakesACorrectedRatio)
{
    CVideoInfo info;
    info.SetWidth(720);
    info.SetHeight(576);
    info.SetFrameRate(29.97);
    info.SetOriginalAspectRatio(16.0 / 9.0);
    CVideoInfoController controller;
    controller.SetControls(&width, &height, &frameRate, &aspect);
    controller.SetVideoInfo(&info);
    EXPECT_STREQ(Text(width), "720");
    EXPECT_STREQ(Text(height), "576");
    EXPECT_STREQ(Text(frameRate), "29.97 fps - NTSC");
    EXPECT_STREQ(Selected(aspect), "16 x 9 - Wide");
    info.SetFrameRate(23.976);
    EXPECT_STREQ(Text(frameRate), "23.98");

    Commit(aspect, "1.85");
    EXPECT_DOUBLE_EQ(info.GetAspectRatio(), 1.85);
    // 1.85 matches no list entry, so nothing is selected and the typed text stays in the edit
    // part.
    EXPECT_EQ(aspect.GetCurSel(), -1);
    EXPECT_STREQ(Text(aspect), "1.85");
    controller.ResetAspectRatio();
    EXPECT_EQ(info.GetAspectRatio(), 16.0 / 9.0);
    EXPECT_STREQ(Selected(aspect), "16 x 9 - Wide");
    aspect.SetCurSel(0);
    // Setting a combo's selection from code sends no notification, so the test calls the handler
    // itself.
    controller.EnterAspectRatio();
    EXPECT_EQ(info.GetAspectRatio(), 4.0 / 3.0);

    CVideoInfo second;
    controller.SetVideoInfo(&second);
    EXPECT_EQ(aspect.GetCount(), 4); // refilled, not appended to
    // This info was declared after the controller and is destroyed before it, so the binding is
    // dropped here.
    controller.SetVideoInfo(nullptr);
}

} // namespace
