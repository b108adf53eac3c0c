/*
 * Checks when an entry field and an entry combo commit their text, and how a listener finds out
 * which of them did. The fixture registers one controller with both controls; a key or focus
 * message to a control comes back to the controller as msgEntryCommitted and is counted by sender.
 * The counts add up within a test, so an expected value includes the commits before it.
 */
#include "appkit/CEntryField.h"

#include <gtest/gtest.h>

#include "core/CListener.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/user/Controls.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"
#include "platform/win32/Keyboard.h"
#include "testsupport/QtTestApp.h"

namespace {

// A controller as the settings panels have one: it matches commits to the controls it holds.
class CController : public CListener {
public:
    CController(CEntryField& field, CEntryCombo& combo) : mField(field), mCombo(combo) {}
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        // Messages other than a commit go to the base class, whose answer is passed on.
        if (message != msgEntryCommitted)
            return CListener::ListenToMessage(message, data1, data2);
        EXPECT_EQ(data2, nullptr);
        if (mField.IsSender(data1))
            ++fieldCommits;
        else if (mCombo.IsSender(data1))
            ++comboCommits;
        else
            ++unmatched;
        return true;
    }
    int fieldCommits = 0, comboCommits = 0, unmatched = 0;

private:
    CEntryField& mField;
    CEntryCombo& mCombo;
};

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Panel", WS_OVERLAPPEDWINDOW));
        ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                 CRect(5, 5, 150, 25), frame, 101));
        ASSERT_TRUE(
            combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(5, 40, 150, 140), frame, 102));
        field.AddListener(&controller);
        combo.AddListener(&controller);
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    CFrameWnd* frame = nullptr;
    CEntryField field;
    CEntryCombo combo;
    // Declared after field and combo, because its constructor binds references to them.
    CController controller{field, combo};
};

TEST_F(EntryTest, EnterAndFocusLossCommitAndListenersRecogniseTheSender)
{
    field.SetWindowText("29.97");
    // Letting go of an ordinary key commits nothing; only the Return key below does.
    field.SendMessage(WM_KEYUP, 'A', 0);
    EXPECT_EQ(controller.fieldCommits, 0);
    field.SendMessage(WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(controller.fieldCommits, 1);
    DWORD start = 0, end = 0;
    // EM_GETSEL writes the range through both pointers. "29.97" has five characters, so 0 to 5
    // covers it all.
    field.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u); // the whole text selected
    // Losing the focus commits again although the text is unchanged, which takes the count from 1
    // to 2.
    field.SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(controller.fieldCommits, 2);

    combo.SendMessage(WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(controller.comboCommits, 1);
    // A combo's focus loss reaches its parent as WM_COMMAND, with the combo's handle in lParam.
    // The frame has to hand it back to the combo for the commit to happen.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(102, CBN_KILLFOCUS),
                       reinterpret_cast<LPARAM>(combo.m_hWnd));
    EXPECT_EQ(controller.comboCommits, 2);
    EXPECT_EQ(controller.unmatched, 0); // every commit named a control the listener holds
}

TEST_F(EntryTest, ABorderedFieldShowsTheClientEdge)
{
    const LONG style = GetWindowLongA(field.m_hWnd, GWL_STYLE);
    const LONG exStyle = GetWindowLongA(field.m_hWnd, GWL_EXSTYLE);
    // The field was created with WS_BORDER, so creation has to trade that style for the extended
    // one.
    EXPECT_FALSE(style & WS_BORDER);
    EXPECT_TRUE(exStyle & WS_EX_CLIENTEDGE);
}

} // namespace
