// Assistive technology asks Qt's accessibility about our windows: each control gives its role,
// its name (its text, or its label's) and its state.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>

#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/GdiObjects.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

enum : int { kConvert = 4001, kKeep, kLabel, kFolder, kProgress, kOff };

// The label stands directly before the edit field, which is the Win32 way to tie a static text to
// a control. The edit's own text is "/tmp", yet the test expects "Output directory:" as its name,
// so keep these two items adjacent and in this order.
const KtDialogItem kItems[] = {
    {WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 7, 50, 14, kConvert, WC_BUTTONA, "&Convert",
     0},
    {WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 26, 60, 10, kKeep, WC_BUTTONA, "Keep &size",
     0},
    {WS_VISIBLE | SS_LEFT, 0, 7, 40, 60, 8, kLabel, WC_STATICA, "Output &directory:", 0},
    {WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE, 70, 38, 90, 12, kFolder, WC_EDITA, "/tmp", 0},
    {WS_VISIBLE, 0, 7, 56, 150, 10, kProgress, PROGRESS_CLASSA, "", 0},
    {WS_VISIBLE | WS_DISABLED | WS_TABSTOP, 0, 110, 7, 50, 14, kOff, WC_BUTTONA, "Stop", 0},
};
// The style has no WS_VISIBLE, so the dialog starts hidden and the test shows it. The item count
// comes from std::size, so a new entry in kItems needs no change here.
const KtDialogTemplate kTemplate = {DS_SETFONT | WS_POPUP | WS_CAPTION,
                                    0,
                                    0,
                                    0,
                                    170,
                                    72,
                                    "Described",
                                    nullptr,
                                    nullptr,
                                    8,
                                    FW_NORMAL,
                                    0,
                                    "MS Sans Serif",
                                    static_cast<WORD>(std::size(kItems)),
                                    kItems};

// Answers TRUE to WM_INITDIALOG, which leaves the first focus to the dialog manager, and 0 to the
// rest, which asks for default handling.
INT_PTR QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST(WindowAccessibility, EachControlGivesItsRoleNameAndState)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    HWND dialog = CreateDialogIndirectParamA(nullptr, &kTemplate, nullptr, &QuietProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    CheckDlgButton(dialog, kKeep, BST_CHECKED);
    // Sets the focus explicitly, so the focused state checked below doesn't depend on which
    // control the dialog picked at the start.
    SetFocus(GetDlgItem(dialog, kConvert));
    // Goes from control id to window, window object, widget and then Qt's interface. Without a
    // widget it gives null, which the loop below turns into a test failure naming the id.
    const auto describe = [&](int id) {
        QWidget* widget = EnsureWidget(FindWindowObject(GetDlgItem(dialog, id)));
        return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    };
    struct Case {
        int id;
        QAccessible::Role role;
        const char* name;
    };
    // The names are expected without the mnemonic mark: "Keep &size" becomes "Keep size". The
    // progress bar has an empty text and no name to compare, so its role is checked on its own
    // after the loop.
    for (const Case c : {Case{kConvert, QAccessible::Button, "Convert"},
                         Case{kKeep, QAccessible::CheckBox, "Keep size"},
                         Case{kLabel, QAccessible::StaticText, "Output directory:"},
                         Case{kFolder, QAccessible::EditableText, "Output directory:"},
                         Case{kOff, QAccessible::Button, "Stop"}}) {
        QAccessibleInterface* a = describe(c.id);
        ASSERT_NE(a, nullptr) << c.id;
        EXPECT_EQ(a->role(), c.role) << c.id;
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.name) << c.id;
    }
    EXPECT_EQ(describe(kProgress)->role(), QAccessible::ProgressBar);
    // The default state stems from BS_DEFPUSHBUTTON in the template, the focused one from the
    // SetFocus call above.
    const QAccessible::State convert = describe(kConvert)->state();
    EXPECT_TRUE(convert.focused);
    EXPECT_TRUE(convert.defaultButton);
    EXPECT_FALSE(convert.disabled);
    EXPECT_TRUE(describe(kKeep)->state().checked);
    EXPECT_TRUE(describe(kOff)->state().disabled);
    DestroyWindow(dialog);
}

} // namespace
