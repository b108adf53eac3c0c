/*
 * Tests the controller that ties three modifier boxes and a key list to a hot key object. Bind
 * attaches the controls and then the key; after that, setters on the key must show in the
 * controls, and a changed control takes effect through its Enter method. A choice can be refused
 * by the key itself or because a rival holds the same combination, and the control must then go
 * back to showing the key's real state.
 */
#include "panels/CHotKeyController.h"

#include <set>
#include <string>
#include <vector>

#include "panels/tests/ControllerFixture.h"

namespace {

// Answers message boxes and remembers their texts.
class MessageAnswerer {
public:
    MessageAnswerer()
        : mScope([this](CModalRequest& request, INT_PTR* result) {
              if (request.kind != EModalKind::MessageBox)
                  return false;
              texts.push_back(request.text);
              *result = IDOK;
              return true;
          })
    {}
    std::vector<std::string> texts;

private:
    // Declared after the texts, so the answerer is removed before the vector its callback writes
    // to is destroyed.
    CScopedModalAnswerer mScope;
};

// A hot key whose owner never lets Shift be set.
class CNoShiftHotKey : public CHotKey {
public:
    // Ignores its argument, so turning Shift off is refused as well as turning it on.
    bool ValidateShift(bool) override { return false; }
};

class HotKeyControllerTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        for (CButton* box : {&ctl, &alt, &shift})
            Make(*box);
        Make(keys, CBS_DROPDOWNLIST);
    }
    void Bind(CHotKey& key)
    {
        controller.SetControls(&ctl, &alt, &shift, &keys);
        controller.SetHotKey(&key);
    }
    // An unknown name gives -1 from the search, which clears the selection instead of choosing a
    // key.
    void Choose(const char* name)
    {
        keys.SetCurSel(keys.FindStringExact(-1, name));
        controller.EnterKeyCode();
    }
    // Changes only the box's look; the key stays as it was until the test calls the matching Enter
    // method.
    static void Click(CButton& box, bool checked)
    {
        box.SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
    }
    std::string Summary()
    {
        bool ok = true;
        return controller.GetText(ok);
    }
    CButton ctl, alt, shift;
    CComboBox keys;
    CHotKeyController controller;
};

TEST_F(HotKeyControllerTest, TheKeyTableNamesEachCodeOnce)
{
    std::set<unsigned char> codes;
    std::set<std::string> names;
    for (const auto& entry : CHotKeyController::sKeyCodes) {
        EXPECT_TRUE(CHotKey::IsKeyCode(entry.code)) << entry.name;
        codes.insert(entry.code);
        names.insert(entry.name);
    }
    // Sets drop repeats, so two entries sharing a code or a name would leave that set smaller.
    EXPECT_EQ(codes.size(), 65u);
    EXPECT_EQ(names.size(), 65u);
    EXPECT_STREQ(CHotKeyController::KeyName(0x26), "Up Arrow");
    EXPECT_STREQ(CHotKeyController::KeyName(0x78), "F9");
    // 0x10 is the Shift key itself, a modifier, so it has no name in the table.
    EXPECT_EQ(CHotKeyController::KeyName(0x10), nullptr);
}

TEST_F(HotKeyControllerTest, ShowsTheKeyAndFollowsTheModel)
{
    CHotKey key; // Ctl+Alt+Esc
    Bind(key);
    EXPECT_EQ(keys.GetCount(), CHotKeyController::kKeyCodeCount);
    EXPECT_EQ(ctl.GetCheck(), BST_CHECKED);
    EXPECT_EQ(alt.GetCheck(), BST_CHECKED);
    EXPECT_EQ(shift.GetCheck(), BST_UNCHECKED);
    EXPECT_STREQ(Selected(keys), "Esc");

    // A change made by the data model, as a loaded setting makes it.
    key.SetKeyCode(0x23);
    EXPECT_STREQ(Selected(keys), "End");
    key.SetAlt(false);
    key.SetShift(true);
    EXPECT_EQ(alt.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(shift.GetCheck(), BST_CHECKED);
    key.SetKeyCode(0x5B); // a key the list does not hold
    EXPECT_EQ(keys.GetCurSel(), -1);
    // Alt was switched off and Shift on above. With no name for the key, the text stops after the
    // last modifier's dash.
    EXPECT_EQ(Summary(), "Ctl-Shift-");

    controller.SetHotKey(nullptr);
    EXPECT_EQ(Summary(), "");
}

TEST_F(HotKeyControllerTest, TakesTheUsersChoices)
{
    CHotKey key;
    Bind(key);
    Click(alt, false);
    controller.EnterAlt();
    Click(shift, true);
    controller.EnterShift();
    Choose("F9");
    EXPECT_TRUE(key.GetCtl());
    EXPECT_FALSE(key.GetAlt());
    EXPECT_TRUE(key.GetShift());
    EXPECT_EQ(key.GetKeyCode(), 0x78);
    EXPECT_EQ(Summary(), "Ctl-Shift-F9");
    Click(ctl, false);
    controller.EnterCtl();
    EXPECT_FALSE(key.GetCtl());
    EXPECT_EQ(Summary(), "Shift-F9");
}

TEST_F(HotKeyControllerTest, ARefusedModifierIsShownAgain)
{
    CNoShiftHotKey key;
    Bind(key);
    Click(shift, true);
    controller.EnterShift();
    EXPECT_FALSE(key.GetShift());
    // The click had left the box checked, so the controller must have reset it from the key after
    // the refusal.
    EXPECT_EQ(shift.GetCheck(), BST_UNCHECKED);
}

TEST_F(HotKeyControllerTest, AKeyThatCollidesWithARivalIsRefusedWithAMessage)
{
    CHotKey start, stop;   // both Ctl+Alt; start on Esc
    stop.SetKeyCode(0x23); // End
    Bind(start);
    // The list includes the bound key itself, which must not count as its own rival, or no choice
    // could ever be accepted.
    controller.SetRivals({&start, &stop});
    MessageAnswerer answerer;

    Choose("End");
    EXPECT_EQ(start.GetKeyCode(), 0x1B);
    EXPECT_STREQ(Selected(keys), "Esc");
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_EQ(answerer.texts[0], CHotKeyController::kCollisionText);

    // A modifier that would make the same combination is refused too.
    start.SetKeyCode(0x23);
    // Setters on the key bypass the collision check: for a moment start equalled stop, yet the
    // count below rises only for the refused click.
    start.SetShift(true); // Ctl+Alt+Shift+End differs from Ctl+Alt+End
    Click(shift, false);
    controller.EnterShift();
    EXPECT_TRUE(start.GetShift());
    EXPECT_EQ(shift.GetCheck(), BST_CHECKED);
    EXPECT_EQ(answerer.texts.size(), 2u);

    // A combination of its own is taken without a word.
    Choose("Home");
    EXPECT_EQ(start.GetKeyCode(), 0x24);
    // Without Shift this is Ctl+Alt+Home, which differs from stop's Ctl+Alt+End in the key, so it
    // is accepted.
    Click(shift, false);
    controller.EnterShift();
    EXPECT_FALSE(start.GetShift());
    EXPECT_EQ(answerer.texts.size(), 2u);
}

TEST_F(HotKeyControllerTest, DisableAndEnableTheControls)
{
    CHotKey key;
    Bind(key);
    controller.Disable();
    // The list type is spelled out because the braces mix button and combo box pointers, from
    // which no common type can be deduced.
    for (CWnd* control : std::initializer_list<CWnd*>{&ctl, &alt, &shift, &keys})
        EXPECT_FALSE(control->IsWindowEnabled());
    key.SetKeyCode(0x41);
    controller.Enable();
    for (CWnd* control : std::initializer_list<CWnd*>{&ctl, &alt, &shift, &keys})
        EXPECT_TRUE(control->IsWindowEnabled());
    // The key was changed to 0x41 while the controls were disabled; once they are enabled again
    // the list must show it.
    EXPECT_STREQ(Selected(keys), "A");
}

} // namespace
