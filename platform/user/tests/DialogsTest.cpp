// Dialogs from templates, modal loops answered through the hook, dialog keys, message boxes,
// dialog item helpers, menus and accelerators.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "platform/user/Controls.h"
#include "platform/user/GdiObjects.h"
#include "testsupport/TempHome.h"
#include "platform/user/GdiTypes.h"
#include "platform/win32/Keyboard.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/Menus.h"
#include "platform/user/ModalHook.h"
#include "platform/user/WindowObject.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

// These tests build dialogs and menus from in-memory templates and then check geometry, messages,
// return values and drawn pixels. Most dialog tests share one four-control template and one dialog
// procedure, which leaves what it saw in file-level variables for the test body to read. A test
// therefore clears or refreshes those variables before it relies on them. Modal calls are answered
// by a scoped callback, except where a dialog runs its own loop or a message box has no
// application to show it. Window procedures for the menu tests record commands in the same way.
constexpr int kEditId = 1001;
constexpr int kDefaultId = 1234;
constexpr int kHiddenId = 1002;

// Three visible tab stops and one static without WS_VISIBLE. The order matters: the tests take
// index 1 as the default button and index 3 as the hidden static, and expect the first tab stop to
// get the focus.
const KtDialogItem kItems[] = {
    {WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 7, 9, 101, 14, kEditId, WC_EDITA,
     "start", 0},
    {WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 115, 9, 50, 14, kDefaultId, WC_BUTTONA, "Go",
     0},
    {WS_VISIBLE | WS_TABSTOP, 0, 115, 26, 50, 14, IDCANCEL, WC_BUTTONA, "Cancel", 0},
    {SS_LEFT, 0, 7, 30, 3, 5, kHiddenId, WC_STATICA, "hidden", 0},
};
// The size, 173 by 47, is in dialog units and describes the client area. The item count near the
// end is a literal 4, so it has to change together with the item array.
const KtDialogTemplate kTemplate = {DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                    0,
                                    0,
                                    0,
                                    173,
                                    47,
                                    "Dialog",
                                    nullptr,
                                    nullptr,
                                    8,
                                    FW_NORMAL,
                                    0,
                                    "MS Sans Serif",
                                    4,
                                    kItems};

// WM_COMMAND messages in order of arrival, kept across tests; clear it before counting.
std::vector<std::pair<UINT, WPARAM>> gDialogSeen;
LPARAM gInitParam = 0;

// Handles both modeless and modal dialogs. For the two buttons it ends the dialog with the id plus
// 40, so 1234 gives 1274 and IDCANCEL (2) gives 42. That offset lets a test tell a result that
// came through this procedure from a bare command id.
INT_PTR TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        gInitParam = lParam;
        return TRUE;
    case WM_COMMAND:
        gDialogSeen.emplace_back(message, wParam);
        if (LOWORD(wParam) == kDefaultId || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, LOWORD(wParam) + 40);
        return TRUE;
    case WM_APP:
        EndDialog(dialog, 7);
        return TRUE;
    default:
        return FALSE;
    }
}

// The base units the dialog under test was laid out with (those of its template's font).
SIZE gUnits{kDialogBaseUnitX, kDialogBaseUnitY};
// Converts horizontal dialog units to pixels, four units to one base width. Adding 2 before the
// division rounds to nearest: with a base width of 7, 173 units are 1211 / 4 = 302.75, and (1211 +
// 2) / 4 gives 303.
int Px(int units) { return (units * gUnits.cx + 2) / 4; } // rounded, as MulDiv
// The vertical counterpart has eight units to one base height, so half the divisor is 4. With a
// base height of 13, 47 units are 611 / 8 = 76.375 and give 76.
int Py(int units) { return (units * gUnits.cy + 4) / 8; }

} // namespace

TEST(Dialogs, TemplateGeometryComesFromTheBaseUnitsOfItsFont)
{
    HWND dialog = CreateDialogIndirectParamA(nullptr, &kTemplate, nullptr, &TestDialogProc, 55);
    ASSERT_NE(dialog, nullptr);
    // This has to come before the first Px or Py call, since both read the stored units and would
    // otherwise use those of another dialog.
    gUnits = DialogBaseUnitsOfDialog(dialog);
    EXPECT_EQ(gInitParam, 55);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, Px(173));
    EXPECT_EQ(client.bottom, Py(47));
    for (const KtDialogItem& item : kItems) {
        SCOPED_TRACE(item.id);
        HWND control = GetDlgItem(dialog, static_cast<int>(item.id));
        ASSERT_NE(control, nullptr);
        RECT r;
        GetWindowRect(control, &r);
        // Control rectangles come back in screen coordinates, while the template places items
        // relative to the dialog's client area.
        POINT corner{r.left, r.top};
        ScreenToClient(dialog, &corner);
        EXPECT_EQ(corner.x, Px(item.x));
        EXPECT_EQ(corner.y, Py(item.y));
        // The width is the distance between two rounded edges, not the rounded width. With a base
        // width of 6, the edit's edges at 7 and 108 units fall on 11 and 162, which makes 151
        // pixels, whereas Px(101) alone would give 152.
        EXPECT_EQ(r.right - r.left, Px(item.x + item.cx) - Px(item.x));
        EXPECT_EQ(r.bottom - r.top, Py(item.y + item.cy) - Py(item.y));
        EXPECT_EQ(IsWindowVisible(control) != FALSE, false); // the dialog itself is not shown yet
        // Visibility above depends on the parent too, so the control's own style bit is what tells
        // the hidden static from the others here.
        EXPECT_EQ((GetWindowLongPtrA(control, GWL_STYLE) & WS_VISIBLE) != 0,
                  (item.style & WS_VISIBLE) != 0);
    }
    // The procedure returned TRUE for WM_INITDIALOG, which leaves the choice of focus to the
    // dialog code.
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kEditId)); // first tab stop
    char text[32];
    GetDlgItemTextA(dialog, kEditId, text, sizeof(text));
    EXPECT_STREQ(text, "start");
    // Four horizontal and eight vertical units are exactly one base unit each way, so the mapped
    // left and top must equal the base size with no rounding involved.
    RECT units{4, 8, 8, 16};
    MapDialogRect(dialog, &units);
    EXPECT_EQ(units.left, gUnits.cx);
    EXPECT_EQ(units.top, gUnits.cy);
    DestroyWindow(dialog);
}

// Builds the same template under two application fonts, one with twice the pixel size of the
// other, and compares the resulting base units, client widths and button sizes.
TEST(Dialogs, ALargerDesktopFontGrowsTheDialogAndItsTextStillFits)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    const QFont saved = QApplication::font();
    // The application font is changed before the dialog is created because the base units are
    // measured during layout. Each call starts from the current font and replaces just its pixel
    // size.
    const auto layoutAt = [](int pixels) {
        QFont desktop = QApplication::font();
        desktop.setPixelSize(pixels);
        QApplication::setFont(desktop);
        return CreateDialogIndirectParamA(nullptr, &kTemplate, nullptr, &TestDialogProc, 0);
    };
    HWND small = layoutAt(11);
    HWND large = layoutAt(22);
    // Restored ahead of the assertions, since a failing ASSERT returns at once and would leave the
    // large font in place for later tests.
    QApplication::setFont(saved);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    const SIZE smallUnits = DialogBaseUnitsOfDialog(small);
    const SIZE largeUnits = DialogBaseUnitsOfDialog(large);
    // Font metrics are whole pixels and need not double exactly, hence the tolerance of 2.
    EXPECT_NEAR(largeUnits.cx, 2 * smallUnits.cx, 2);
    EXPECT_NEAR(largeUnits.cy, 2 * smallUnits.cy, 2);
    RECT smallClient, largeClient;
    GetClientRect(small, &smallClient);
    GetClientRect(large, &largeClient);
    // A looser bound than the base units get: a small client of 300 pixels asks for more than 450,
    // not for 600.
    EXPECT_GT(largeClient.right, smallClient.right * 3 / 2);
    // Each button's label, in the font it draws with, fits inside it with the style's margins.
    for (const int id : {kDefaultId, static_cast<int>(IDCANCEL)}) {
        HWND button = GetDlgItem(large, id);
        char text[32];
        GetWindowTextA(button, text, sizeof(text));
        // Measures with the font the button reports through WM_GETFONT, so the check follows the
        // control and not the application font, which has been restored by now.
        const QFontMetrics metrics(
            QtFontOf(reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0))));
        QStyleOptionButton option;
        option.text = QString::fromUtf8(text);
        // The style adds its own margins to the text size. TextShowMnemonic keeps an ampersand
        // prefix from being measured as a character.
        const QSize needed = QApplication::style()->sizeFromContents(
            QStyle::CT_PushButton, &option, metrics.size(Qt::TextShowMnemonic, option.text),
            nullptr);
        RECT r;
        GetClientRect(button, &r);
        EXPECT_LE(needed.width(), r.right) << text;
        // The height is compared with the font's line height alone, while the width above includes
        // the style's margins.
        EXPECT_LE(metrics.height(), r.bottom) << text;
    }
    DestroyWindow(small);
    DestroyWindow(large);
}

TEST(Dialogs, DialogKeysAndCloseBoxBecomeCommands)
{
    HWND dialog = CreateDialogIndirectParamA(nullptr, &kTemplate, nullptr, &TestDialogProc, 0);
    // Cleared after creation, so commands raised while the dialog was being built cannot enter the
    // count of three.
    gDialogSeen.clear();
    // The keys are sent straight to the dialog window, so its own handling has to turn them into
    // commands. No message loop takes part.
    SendMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    SendMessageA(dialog, WM_CLOSE, 0, 0);
    ASSERT_EQ(gDialogSeen.size(), 3u);
    EXPECT_EQ(LOWORD(gDialogSeen[0].second), kDefaultId); // the default push button
    EXPECT_EQ(LOWORD(gDialogSeen[1].second), IDCANCEL);
    EXPECT_EQ(LOWORD(gDialogSeen[2].second), IDCANCEL);
    EXPECT_TRUE(IsWindow(dialog)); // closing is the dialog's own business
    // The procedure has called EndDialog for these commands, but this dialog is modeless and still
    // exists, so the test destroys it.
    DestroyWindow(dialog);
}

// Covers the two ways a hook can answer. In the first the dialog ends itself; in the second the
// callback supplies the result directly.
TEST(Dialogs, ModalDialogAnsweredThroughTheHook)
{
    // Declared outside the inner scope so that the handle can be checked after the modal call has
    // returned and the dialog is gone.
    HWND seenDialog = nullptr;
    {
        // The answerer works the dialog as a user would: the dialog's own EndDialog answers.
        CScopedModalAnswerer answer([&](CModalRequest& request, INT_PTR*) {
            EXPECT_EQ(request.kind, EModalKind::DialogBox);
            seenDialog = request.dialog;
            EXPECT_NE(GetDlgItem(request.dialog, kEditId), nullptr);
            // SendMessageA returns after the procedure has run, so EndDialog has already set 1274
            // when the callback reports the request as answered. The result pointer stays unused.
            SendMessageA(request.dialog, WM_COMMAND, MAKEWPARAM(kDefaultId, BN_CLICKED), 0);
            return true;
        });
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &kTemplate, nullptr, &TestDialogProc, 0),
                  kDefaultId + 40);
    }
    EXPECT_NE(seenDialog, nullptr);
    EXPECT_FALSE(IsWindow(seenDialog));
    {
        CScopedModalAnswerer answer([&](CModalRequest&, INT_PTR* result) {
            *result = IDCANCEL;
            return true;
        });
        // The plain IDCANCEL, without the added 40, shows that the value came from the callback
        // and not from the dialog procedure.
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &kTemplate, nullptr, &TestDialogProc, 0),
                  IDCANCEL);
    }
}

namespace {
// Ends its dialog from inside the message loop. The message is posted, not sent, so it waits in
// the queue during initialization and is handled once the loop runs.
INT_PTR SelfEndingProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        PostMessageA(dialog, WM_APP, 0, 0);
        return TRUE;
    }
    if (message == WM_APP) {
        EndDialog(dialog, 7);
        return TRUE;
    }
    return FALSE;
}
} // namespace

// No answerer is in scope here, so the call returns because the posted message ends the loop with
// 7. The owner must be enabled again by then, or its window would stay unusable.
TEST(Dialogs, UnansweredModalDialogRunsItsOwnLoop)
{
    HWND owner = CreateWindowExA(0, kttest::ClassFor(&DefWindowProcA), "", WS_POPUP, 0, 0, 50, 50,
                                 nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &kTemplate, owner, &SelfEndingProc, 0), 7);
    EXPECT_TRUE(IsWindowEnabled(owner)); // given back after the loop
    DestroyWindow(owner);
}

TEST(Dialogs, MessageBoxIsAnsweredAndHasTheErrorCaptionByDefault)
{
    // Holds a copy of the request, so the expectations can run after the message box call has
    // returned.
    CModalRequest seen;
    CScopedModalAnswerer answer([&](CModalRequest& request, INT_PTR* result) {
        seen = request;
        *result = IDNO;
        return true;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Overwrite?", nullptr, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(seen.kind, EModalKind::MessageBox);
    EXPECT_EQ(seen.text, "Overwrite?");
    EXPECT_EQ(seen.caption, "Error");
    // The type also carries the icon bits; masking leaves the button set to compare.
    EXPECT_EQ(seen.type & MB_TYPEMASK, MB_YESNO);
}

TEST(Dialogs, HeadlessMessageBoxGivesTheDefaultButton)
{
    // The headless answer can be tested just while no application object exists, and other tests
    // in this file create one, so the outcome depends on what ran earlier in the process.
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "a QApplication runs in this process already";
    // With MB_DEFBUTTON2 the second of Yes and No is the answer. The next call names no default,
    // so the first button, OK, is given.
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL), IDOK);
}

TEST(Dialogs, ItemIntegersParseStrictly)
{
    HWND dialog = CreateDialogIndirectParamA(nullptr, &kTemplate, nullptr, &TestDialogProc, 0);
    // One text with the expected outcome. The value is compared when parsing should succeed; the
    // rows cover surrounding spaces, trailing letters, a minus sign in an unsigned read, empty
    // text and a number too large for 32 bits.
    struct Case {
        const char* text;
        BOOL isSigned;
        BOOL ok;
        int value;
    } cases[] = {{"  -42 ", TRUE, TRUE, -42}, {"17", FALSE, TRUE, 17},
                 {"12abc", TRUE, FALSE, 0},   {"-3", FALSE, FALSE, 0},
                 {"", TRUE, FALSE, 0},        {"99999999999", TRUE, FALSE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetDlgItemTextA(dialog, kEditId, c.text);
        // Starting from 2, neither TRUE nor FALSE, reveals a call that leaves the flag untouched.
        BOOL ok = 2;
        const UINT value = GetDlgItemInt(dialog, kEditId, &ok, c.isSigned);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(static_cast<int>(value), c.value);
        }
    }
    // The value travels as an unsigned 4294967291; the signed flag is what makes it come back as
    // -5 in the round trip.
    SetDlgItemInt(dialog, kEditId, static_cast<UINT>(-5), TRUE);
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, kEditId, &ok, TRUE)), -5);
    EXPECT_TRUE(ok);
    DestroyWindow(dialog);
}

namespace {
std::vector<WPARAM> gCommands;
// Keeps the whole wParam, because its high word tells an accelerator (1) from a menu choice (0).
LRESULT CommandProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        gCommands.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
} // namespace

TEST(Menus, TemplateMenusAcceleratorsAndPopups)
{
    // The separator counts as an item, which is why the submenu is expected to hold three.
    const KtMenuItem fileItems[] = {{MF_STRING, 57600, "&New\tCtrl+N", 0, nullptr},
                                    {MF_SEPARATOR, 0, nullptr, 0, nullptr},
                                    {MF_STRING | MF_GRAYED, 57601, "&Open...", 0, nullptr}};
    const KtMenuItem top[] = {{MF_POPUP, 0, "&File", 3, fileItems},
                              {MF_STRING, 57664, "&About", 0, nullptr}};
    const KtMenuTemplate menuTemplate{2, top};
    HMENU menu = LoadMenuFromTemplate(&menuTemplate);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), 57600u);
    // An item that opens a submenu has no command id, and the query answers -1 for it.
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuState(menu, 57601, MF_BYCOMMAND) & MF_GRAYED,
              MF_GRAYED); // found in the submenu
    EnableMenuItem(menu, 57601, MF_ENABLED);
    EXPECT_EQ(GetMenuState(menu, 57601, MF_BYCOMMAND) & MF_GRAYED, 0u);
    char text[32];
    GetMenuStringA(file, 0, text, sizeof(text), MF_BYPOSITION);
    // The text comes back unprocessed, with the ampersand and the tab before the shortcut.
    EXPECT_STREQ(text, "&New\tCtrl+N");

    HWND hwnd = CreateWindowExA(0, kttest::ClassFor(&CommandProc), "", WS_POPUP, 0, 0, 10, 10,
                                nullptr, nullptr, nullptr, nullptr);
    // F1 needs no modifier, while N needs Control. The MSG carries no modifier state, so the
    // second message below must fail to match.
    const ACCEL accels[] = {{FVIRTKEY, VK_F1, 57667}, {FVIRTKEY | FCONTROL, 'N', 57600}};
    HACCEL table = CreateAcceleratorTableA(accels, 2);
    gCommands.clear();
    MSG f1{hwnd, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    MSG n{hwnd, WM_KEYDOWN, 'N', 0, 0, {0, 0}}; // without Control: no match
    EXPECT_TRUE(TranslateAcceleratorA(hwnd, table, &f1));
    EXPECT_FALSE(TranslateAcceleratorA(hwnd, table, &n));
    ASSERT_EQ(gCommands.size(), 1u);
    // The high word 1 marks an accelerator. The command is delivered although this window has no
    // menu containing 57667.
    EXPECT_EQ(gCommands[0], MAKEWPARAM(57667, 1));

    CScopedModalAnswerer answer([](CModalRequest& request, INT_PTR* result) {
        EXPECT_EQ(request.kind, EModalKind::PopupMenu);
        // The separator adds no entry to the commands offered.
        EXPECT_EQ(request.commands, (std::vector<UINT>{57600, 57601}));
        *result = 57601;
        return true;
    });
    // TPM_RETURNCMD makes the chosen id the return value.
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 0, 0, 0, hwnd, nullptr), 57601);
    DestroyAcceleratorTable(table);
    DestroyMenu(menu);
    // Only the top menu was destroyed by the test; its submenu must go with it.
    EXPECT_FALSE(IsMenu(file));
    DestroyWindow(hwnd);
}

// Renders the dialog, passes the image through a PNG file, and compares single pixels with a
// button painted directly by the application's style.
TEST(Dialogs, RenderedDialogShowsItsControlsWhereTheTemplatePutsThem)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    HWND dialog = CreateDialogIndirectParamA(nullptr, &kTemplate, nullptr, &TestDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    // The units are read again because an earlier test may have left those of a differently sized
    // font.
    gUnits = DialogBaseUnitsOfDialog(dialog);
    ShowWindow(dialog, SW_SHOW);
    const QImage shot = RenderWindowToImage(dialog);
    const std::string folder = kttest::MakeTempDir("dialog-shot");
    EXPECT_TRUE(shot.save(QString::fromStdString(folder + "/dialog.png"), "PNG"));
    QImage reloaded(QString::fromStdString(folder + "/dialog.png"));
    ASSERT_EQ(reloaded.size(), QSize(Px(173), Py(47)));
    const QColor face = ToQColor(GetSysColor(COLOR_BTNFACE));
    // The default push button is drawn by the application's style: its edge and its face are
    // what the style draws for a default button of that size, and the dialog's face is around it.
    const KtDialogItem& ok = kItems[1];
    const int left = Px(ok.x), top = Py(ok.y), bottom = Py(ok.y + ok.cy);
    // The width is taken between rounded edges, as in the layout, so both buttons have the same
    // pixel size. Filling with the dialog's face makes pixels the style leaves unpainted match the
    // surroundings.
    QImage styled(Px(ok.x + ok.cx) - left, bottom - top, QImage::Format_RGB32);
    styled.fill(face);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&styled);
        QStyleOptionButton option;
        option.rect = styled.rect();
        option.palette = QApplication::palette();
        option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Raised;
        option.features = QStyleOptionButton::DefaultButton;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &option, &painter, nullptr);
    }
    // Half way down, the left edge is clear of rounded corners, where the background could show
    // through.
    const int middle = (bottom - top) / 2;
    EXPECT_EQ(reloaded.pixelColor(left, top + middle), styled.pixelColor(0, middle));
    EXPECT_EQ(reloaded.pixelColor(left + 4, top + 4), styled.pixelColor(4, 4));
    EXPECT_NE(reloaded.pixelColor(left, top + middle), face) << "the button's edge is drawn";
    // The edit ends at 108 units and the button starts at 115, so the pixel just left of the
    // button belongs to the dialog.
    EXPECT_EQ(reloaded.pixelColor(left - 1, top + middle), face); // the dialog around it
    // The hidden static leaves the dialog's background.
    const KtDialogItem& hidden = kItems[3];
    EXPECT_EQ(reloaded.pixelColor(Px(hidden.x) + 1, Py(hidden.y) + 1), face);
    kttest::RemoveTree(folder);
    DestroyWindow(dialog);
}

namespace {
std::vector<WPARAM> gFrameCommands;
std::vector<WPARAM> gPopupsOpened;
// Records commands and the popup handles announced by WM_INITMENUPOPUP. It grays 57601 in that
// popup, giving the test a state change that has to reach the Qt menu before it shows.
LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        gFrameCommands.push_back(wParam);
        return 0;
    }
    if (message == WM_INITMENUPOPUP) {
        gPopupsOpened.push_back(wParam);
        // As command routing does: the item's state is set just before the popup shows.
        EnableMenuItem(reinterpret_cast<HMENU>(wParam), 57601, MF_BYCOMMAND | MF_GRAYED);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
} // namespace

TEST(Menus, FrameMenuBarTakesItsRoomAndSendsCommands)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    const KtMenuItem fileItems[] = {{MF_STRING, 57600, "&New", 0, nullptr},
                                    {MF_STRING, 57601, "&Open...", 0, nullptr}};
    const KtMenuItem top[] = {{MF_POPUP, 0, "&File", 2, fileItems},
                              {MF_STRING, 57664, "&About", 0, nullptr}};
    const KtMenuTemplate menuTemplate{2, top};
    HMENU menu = LoadMenuFromTemplate(&menuTemplate);
    HWND frame = CreateWindowExA(0, kttest::ClassFor(&FrameProc), "Frame", WS_OVERLAPPEDWINDOW, 0,
                                 0, 400, 300, nullptr, menu, nullptr, nullptr);
    EXPECT_EQ(GetMenu(frame), menu);
    RECT client;
    GetClientRect(frame, &client);
    RECT expected{0, 0, 400, 300};
    // The client area is what the frame and the menu bar leave.
    RECT frameOnly{0, 0, 0, 0};
    // Adjusting an empty rectangle yields just the margins, and TRUE includes the menu bar. A
    // result of {-4, -42, 4, 4}, for instance, would leave a client area of 392 by 254.
    AdjustWindowRectEx(&frameOnly, WS_OVERLAPPEDWINDOW, TRUE, 0);
    EXPECT_EQ(client.right, expected.right - (frameOnly.right - frameOnly.left));
    EXPECT_EQ(client.bottom, expected.bottom - (frameOnly.bottom - frameOnly.top));
    ShowWindow(frame, SW_SHOW);
    QWidget* widget = FindWindowObject(frame)->widget;
    ASSERT_NE(widget, nullptr);
    auto* bar = widget->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    gFrameCommands.clear();
    gPopupsOpened.clear();
    // Emitting the signal runs the preparation for showing without opening a popup on screen.
    emit file->aboutToShow();
    EXPECT_EQ(gPopupsOpened, std::vector<WPARAM>{reinterpret_cast<WPARAM>(GetSubMenu(menu, 0))});
    EXPECT_FALSE(file->actions()[1]->isEnabled()); // refreshed after WM_INITMENUPOPUP
    file->actions()[0]->trigger();
    // The command need not have arrived when trigger returns, so events are pumped until the
    // window procedure has recorded it.
    EXPECT_TRUE(kttest::PumpUntil([] { return !gFrameCommands.empty(); }));
    EXPECT_EQ(LOWORD(gFrameCommands[0]), 57600);
    DestroyWindow(frame);
    EXPECT_FALSE(IsMenu(menu)); // destroyed with its window
}
