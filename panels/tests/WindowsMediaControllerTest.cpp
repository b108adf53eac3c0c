/*
 * Checks that a controller keeps two combo boxes and a label in step with a codec's version and
 * profile. The fixture builds a profile system and the controls and hands the controls to the
 * controller; a test then fills in the codec and attaches it with SetWmCodec, after which the
 * lists must be filled. The expected names are worked out separately, from the system's own
 * profiles. Both tests skip themselves when the system lists no profiles, since that depends on
 * the installed runtime.
 */
#include "panels/CWindowsMediaController.h"

#include <memory>
#include <string>
#include <vector>

#include "appkit/AppkitResource.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "graph/system/CWmProfile.h"
#include "panels/tests/ControllerFixture.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/ModalHook.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

class WindowsMediaControllerTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        system = graphtest::MakeUnprobedSystem<CWindowsMediaSystem>();
        Make(version, CBS_DROPDOWNLIST);
        Make(profile, CBS_DROPDOWNLIST);
        Make(label);
        controller.SetControls(&version, &profile);
        controller.SetProfileControls(&label, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The codec member is declared after the controller and so is destroyed before it;
        // detaching it here keeps the controller from outliving a codec it still points to.
        controller.SetWmCodec(nullptr);
        system.reset();
        ControllerFixture::TearDown();
    }
    // The names of the system's profiles of a version with sound and a picture, in order.
    std::vector<std::string> VideoProfiles(unsigned short wanted) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < system->GetProfileCount(); ++i)
            if (const CWmProfile* p = system->GetProfile(i);
                p->GetVersion() == wanted && p->HasAudio() && p->HasVideo())
                names.emplace_back(p->GetName().GetString());
        return names;
    }
    // Reads the texts back from the profile combo box itself, so the tests compare what is shown.
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < profile.GetCount(); ++i) {
            CString text;
            profile.GetLBText(i, text);
            items.emplace_back(text.GetString());
        }
        return items;
    }

    // Declared first, so it is constructed before the members below and destroyed after them.
    graphtest::StCom com;
    std::unique_ptr<CWindowsMediaSystem> system;
    CComboBox version, profile;
    CStatic label;
    CWindowsMediaController controller{false};
    CWmCodec codec;
};

TEST_F(WindowsMediaControllerTest, ProfilesFollowTheVersionAndStepWithinTheList)
{
    if (system->GetProfileCount() == 0)
        GTEST_SKIP() << "the Windows Media runtime listed no profiles";
    const unsigned short wanted = system->GetProfile(0)->GetVersion();
    const std::vector<std::string> names = VideoProfiles(wanted);
    // Two names are the minimum, because the test steps from names[0] to names[1].
    ASSERT_GE(names.size(), 2u);
    codec.SetVersion(wanted);
    codec.SetProfile(names.front().c_str());
    controller.SetWmCodec(&codec);
    EXPECT_GT(version.GetCount(), 0);
    EXPECT_EQ(Items(), names);
    EXPECT_STREQ(Text(label), names.front().c_str());

    controller.PreviousProfile(); // on the first: nothing
    EXPECT_EQ(codec.GetProfile(), names.front().c_str());
    controller.NextProfile();
    EXPECT_EQ(codec.GetProfile(), names[1].c_str());
    EXPECT_STREQ(Text(label), names[1].c_str());
    // The profile is changed on the codec, not through the controller, so NextProfile has to start
    // from the codec's current name.
    codec.SetProfile(names.back().c_str());
    controller.NextProfile(); // on the last: nothing
    EXPECT_EQ(codec.GetProfile(), names.back().c_str());
    bool ok = true;
    EXPECT_STREQ(controller.GetText(ok), names.back().c_str());

    // Another version from the data model: its list, and the old name only in the label.
    for (unsigned short other = 1; other <= 9; ++other) {
        if (other == wanted || !system->HasProfile(other))
            continue;
        codec.SetVersion(other);
        EXPECT_EQ(Items(), VideoProfiles(other));
        // The codec still holds the old name. If the new list lacks it, FindStringExact gives -1
        // and nothing may be selected; if the list has it, an entry must be selected.
        EXPECT_EQ(profile.FindStringExact(-1, names.back().c_str()) < 0, profile.GetCurSel() < 0);
        break;
    }
}

TEST_F(WindowsMediaControllerTest, TheSelectorOffersTheListAndTakesTheChoice)
{
    if (system->GetProfileCount() == 0)
        GTEST_SKIP() << "the Windows Media runtime listed no profiles";
    const unsigned short wanted = system->GetProfile(0)->GetVersion();
    const std::vector<std::string> names = VideoProfiles(wanted);
    ASSERT_GE(names.size(), 2u);
    codec.SetVersion(wanted);
    codec.SetProfile(names.front().c_str());
    controller.SetWmCodec(&codec);
    // Stays -1 if no dialog appears, which then fails the count check below.
    int offered = -1;
    // Has to exist before PromptProfile is called, because the dialog is answered while that call
    // is still running. Requests of another kind are declined with false.
    CScopedModalAnswerer answer([&](CModalRequest& request, INT_PTR*) {
        if (request.kind != EModalKind::DialogBox)
            return false;
        HWND list = GetDlgItem(request.dialog, IDC_KT_SELECTOR_LIST);
        offered = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        // LB_SETCURSEL sends no notification, so the double click is sent to the dialog by hand,
        // as the list box would do. Index 1 picks the second name, while the codec starts on the
        // first.
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        SendMessageA(request.dialog, WM_COMMAND, MAKEWPARAM(IDC_KT_SELECTOR_LIST, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(list));
        return true;
    });
    controller.PromptProfile();
    EXPECT_EQ(offered, static_cast<int>(names.size()));
    EXPECT_EQ(codec.GetProfile(), names[1].c_str());
    EXPECT_STREQ(Text(label), names[1].c_str());
}

} // namespace
