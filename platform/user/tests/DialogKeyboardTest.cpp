// The keyboard in a dialog, through Qt's key events as a person types them: Tab and Shift+Tab
// walk the tab stops in template order, Alt with a marked letter presses or focuses its control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <vector>

#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/GdiObjects.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

enum : int { kLabel = 3001, kName, kGo, kKeep, kOff, kGroupLabel };

const KtDialogItem kItems[] = {
    {WS_VISIBLE | SS_LEFT, 0, 7, 9, 30, 8, kLabel, WC_STATICA, "&Name:", 0},
    {WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 40, 7, 80, 12, kName, WC_EDITA, "",
     0},
    {WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 125, 7, 40, 14, kGo, WC_BUTTONA, "&Go", 0},
    {WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 26, 60, 10, kKeep, WC_BUTTONA, "&Keep", 0},
    {WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 0, 70, 26, 40, 14, kOff, WC_BUTTONA, "&Off", 0},
    {WS_VISIBLE | WS_TABSTOP, 0, 125, 26, 40, 14, IDCANCEL, WC_BUTTONA, "Cancel", 0},
};
const KtDialogTemplate kTemplate = {DS_SETFONT | WS_POPUP | WS_CAPTION,
                                    0,
                                    0,
                                    0,
                                    172,
                                    44,
                                    "Keys",
                                    nullptr,
                                    nullptr,
                                    8,
                                    FW_NORMAL,
                                    0,
                                    "MS Sans Serif",
                                    static_cast<WORD>(std::size(kItems)),
                                    kItems};

std::vector<int> gClicks;
INT_PTR RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
        gClicks.push_back(LOWORD(wParam));
    return message == WM_INITDIALOG;
}

// Types one key into the widget that has the focus, as Qt delivers a key press.
void Type(int key, Qt::KeyboardModifiers modifiers, const QString& text = QString())
{
    QWidget* target = EnsureWidget(FindWindowObject(GetFocus()));
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

class DialogKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        gClicks.clear();
        dialog = CreateDialogIndirectParamA(nullptr, &kTemplate, nullptr, &RecordingProc, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        SetFocus(GetDlgItem(dialog, kName));
        ASSERT_EQ(GetFocus(), GetDlgItem(dialog, kName));
    }
    void TearDown() override { DestroyWindow(dialog); }
    int FocusedId() const { return GetDlgCtrlID(GetFocus()); }

    HWND dialog = nullptr;
};

TEST_F(DialogKeyboard, TabWalksTheTabStopsInTemplateOrderAndShiftTabWalksBack)
{
    std::vector<int> forward;
    for (int i = 0; i < 4; ++i) {
        Type(Qt::Key_Tab, Qt::NoModifier);
        forward.push_back(FocusedId());
    }
    // The label takes no tab stop and the disabled button is passed over; the walk wraps.
    EXPECT_EQ(forward, (std::vector<int>{kGo, kKeep, IDCANCEL, kName}));
    std::vector<int> back;
    for (int i = 0; i < 2; ++i) {
        Type(Qt::Key_Backtab, Qt::ShiftModifier);
        back.push_back(FocusedId());
    }
    EXPECT_EQ(back, (std::vector<int>{IDCANCEL, kKeep}));
    EXPECT_TRUE(gClicks.empty()) << "walking presses nothing";
}

TEST_F(DialogKeyboard, AltWithAMarkedLetterPressesOrFocusesItsControl)
{
    Type(Qt::Key_K, Qt::AltModifier, "k");
    EXPECT_EQ(FocusedId(), kKeep);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kKeep), static_cast<UINT>(BST_CHECKED));
    Type(Qt::Key_N, Qt::AltModifier, "n"); // the label hands the focus to the field after it
    EXPECT_EQ(FocusedId(), kName);
    Type(Qt::Key_G, Qt::AltModifier, "g");
    Type(Qt::Key_O, Qt::AltModifier, "o"); // disabled: nothing
    EXPECT_EQ(gClicks, (std::vector<int>{kKeep, kGo}));
}

} // namespace
