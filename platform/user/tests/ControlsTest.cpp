// The standard controls: their messages, the notifications they send, and what they paint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <strings.h>

#include "platform/user/Controls.h"
#include "platform/user/GdiObjects.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/Resources.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowWidget.h"
#include "platform/user/tests/UserTestSupport.h"
#include "platform/win32/Keyboard.h"

namespace {

// One WM_COMMAND as the parent heard it. The check state is read while the notification is being
// delivered, which lets a test tell whether a button changed before or after it notified.
struct Notice {
    WORD id;
    WORD code;
    // Meaningful for buttons only; for other controls it is just whatever they reply to
    // BM_GETCHECK.
    LRESULT checkAtTheTime;
};
std::vector<Notice> gNotices;
HBRUSH gStaticBrush = nullptr;
// Copies of the structures. The DC in them is good only while WM_DRAWITEM is handled, so the tests
// read just the plain values afterwards.
std::vector<DRAWITEMSTRUCT> gDrawn;
WORD gDestroyOn = 0; // a WM_COMMAND code on which the parent destroys the control

// Stands in for a dialog: it logs notifications, can destroy the sender on a chosen code, and
// supplies a static's background brush on request. State is passed through the globals above,
// which SetUp resets.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        HWND control = reinterpret_cast<HWND>(lParam);
        // The low word of wParam is the control id and the high word the notification code. The
        // control handle is null when the command comes from a menu, so there is nothing to ask
        // then.
        gNotices.push_back({LOWORD(wParam), HIWORD(wParam),
                            control ? SendMessageA(control, BM_GETCHECK, 0, 0) : 0});
        // Comes after the logging, because BM_GETCHECK needs the control alive and the test needs
        // the notice that caused the destruction.
        if (gDestroyOn != 0 && HIWORD(wParam) == gDestroyOn)
            DestroyWindow(control);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        if (gStaticBrush != nullptr)
            return reinterpret_cast<LRESULT>(gStaticBrush);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_DRAWITEM:
        gDrawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        // Claims the item was drawn although nothing was painted, so what shows in the control is
        // its own background.
        return TRUE;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Gives each test a visible parent whose procedure is ParentProc, and Make to put controls on it.
// Destroying the parent in TearDown also destroys the child controls still on it.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gNotices.clear();
        gDrawn.clear();
        gStaticBrush = nullptr;
        gDestroyOn = 0;
        parent = CreateWindowExA(0, kttest::ClassFor(&ParentProc), "parent", WS_POPUP | WS_VISIBLE,
                                 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(parent); }
    // Creates a visible child of the parent. For a child window the menu argument carries the
    // control id, which comes back in WM_COMMAND; the id is widened to pointer size before the
    // cast.
    HWND Make(const char* cls, DWORD style, int id, const char* text = "", int x = 0, int y = 0,
              int w = 100, int h = 20)
    {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr,
                               nullptr);
    }
    // Filters the log by control id and keeps the order of arrival, so tests can compare whole
    // sequences of notifications.
    std::vector<WORD> Codes(WORD id) const
    {
        std::vector<WORD> codes;
        for (const Notice& n : gNotices)
            if (n.id == id)
                codes.push_back(n.code);
        return codes;
    }
    HWND parent = nullptr;
};

// The window's client area as painted now (through Qt when it has a widget, else through a
// memory DC given to its WM_PAINT by a test-side paint).
QImage Render(HWND hwnd)
{
    WindowRef window = FindWindowObject(hwnd);
    if (window && window->widget != nullptr) {
        // grab() takes widget coordinates, and the client area may start further in than the
        // widget's corner, so the rectangle is moved by that offset.
        const QPoint offset = ClientOffsetInWidget(*window);
        RECT client;
        GetClientRect(hwnd, &client);
        return window->widget->grab(QRect(offset, QSize(client.right, client.bottom))).toImage();
    }
    return RenderWindowToImage(hwnd);
}

} // namespace

TEST_F(ControlsTest, AutoCheckBoxTogglesBeforeItsClickPlainRadioDoesNot)
{
    HWND check = Make(WC_BUTTONA, BS_AUTOCHECKBOX, 10, "Apply to All");
    HWND radio = Make(WC_BUTTONA, BS_RADIOBUTTON, 11, "Plain");
    SendMessageA(check, BM_CLICK, 0, 0);
    ASSERT_EQ(Codes(10), std::vector<WORD>{BN_CLICKED});
    // The parent already saw the box checked when BN_CLICKED arrived, so the toggle comes before
    // the notification.
    EXPECT_EQ(gNotices[0].checkAtTheTime, static_cast<LRESULT>(BST_CHECKED));
    SendMessageA(check, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    SendMessageA(radio, BM_CLICK, 0, 0);
    EXPECT_EQ(Codes(11), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(SendMessageA(radio, BM_GETCHECK, 0, 0),
              static_cast<LRESULT>(BST_UNCHECKED)); // the owner sets it
    SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
    // Looks the radio button up through its parent by id and must agree with the state set
    // directly.
    EXPECT_EQ(IsDlgButtonChecked(parent, 11), BST_CHECKED);
}

TEST_F(ControlsTest, AutoRadioButtonsCheckOnlyOneOfTheirGroup)
{
    // WS_GROUP opens a group that runs to the next control with that style, so a and b belong
    // together and the third button stands in a group of its own.
    HWND a = Make(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, 20, "a");
    HWND b = Make(WC_BUTTONA, BS_AUTORADIOBUTTON, 21, "b");
    HWND other = Make(WC_BUTTONA, BS_AUTORADIOBUTTON | WS_GROUP, 22, "other group");
    // Checked beforehand, so that clearing which went past the group's end would show in the last
    // expectation.
    SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(a, BM_CLICK, 0, 0);
    SendMessageA(b, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
}

TEST_F(ControlsTest, MouseClickOnlyCountsWhenReleasedInside)
{
    HWND button = Make(WC_BUTTONA, BS_PUSHBUTTON, 30, "Go", 0, 0, 60, 20);
    SendMessageA(button, WM_LBUTTONDOWN, 1, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), button);
    EXPECT_NE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    // x = 200 lies outside the button, which is 60 wide. Releasing there must drop the capture
    // without sending BN_CLICKED.
    SendMessageA(button, WM_MOUSEMOVE, 1, MAKELPARAM(200, 5)); // dragged off
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
    EXPECT_TRUE(Codes(30).empty());
    EXPECT_EQ(GetCapture(), nullptr);
    SendMessageA(button, WM_LBUTTONDOWN, 1, MAKELPARAM(5, 5));
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
    EXPECT_EQ(Codes(30), std::vector<WORD>{BN_CLICKED});
    // Pressing and releasing the space bar counts as a full click, which brings the total to two.
    SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(button, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(Codes(30).size(), 2u);
}

TEST_F(ControlsTest, OwnerDrawButtonAsksItsParentToDraw)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    HWND button = Make(WC_BUTTONA, BS_OWNERDRAW | BS_NOTIFY, 40, "", 10, 10, 50, 30);
    // Both states are set before painting, so that the structure sent to the parent has to carry
    // them together.
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    EnableWindow(button, FALSE);
    const QImage shot = Render(button);
    ASSERT_FALSE(gDrawn.empty());
    // The parent drew nothing: the button shows the face colour its parent gives buttons.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(shot.pixelColor(25, 15), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    // State changes may have caused earlier paints; the last entry is the one that reflects both.
    const DRAWITEMSTRUCT& item = gDrawn.back();
    EXPECT_EQ(item.CtlType, ODT_BUTTON);
    EXPECT_EQ(item.CtlID, 40u);
    EXPECT_EQ(item.hwndItem, button);
    EXPECT_EQ(item.itemState & (ODS_SELECTED | ODS_DISABLED), ODS_SELECTED | ODS_DISABLED);
    // The size is 50 by 30 although the button sits at 10, 10, because the item rectangle is in
    // the button's own client coordinates.
    EXPECT_EQ(item.rcItem.right, 50);
    EXPECT_EQ(item.rcItem.bottom, 30);
}

TEST_F(ControlsTest, StaticPaintsWithItsParentsColoursAndFitsItsBitmap)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    gStaticBrush = CreateSolidBrush(RGB(200, 0, 0));
    // The label has no text, so the pixel at its centre shows the parent's brush and nothing else.
    HWND label = Make(WC_STATICA, SS_LEFT, 50, "", 0, 0, 40, 16);
    const QImage shot = Render(label);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(20, 8), QColor(200, 0, 0));
    DeleteObject(gStaticBrush);
    // Cleared along with the deletion, or ParentProc would hand the dead brush to the picture
    // control made next.
    gStaticBrush = nullptr;

    HWND picture = Make(WC_STATICA, SS_BITMAP, 51, "", 0, 30, 100, 100);
    // An uneven size unlike the control's 100 by 100, so that the client area can only match if
    // STM_SETIMAGE resized the control.
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 13, 7);
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    RECT client;
    GetClientRect(picture, &client);
    EXPECT_EQ(client.right, 13);
    EXPECT_EQ(client.bottom, 7);
    EXPECT_EQ(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0),
              reinterpret_cast<LRESULT>(bitmap));
    // The control goes first, so the bitmap is no longer in use when it is deleted.
    DestroyWindow(picture);
    DeleteObject(bitmap); // the caller's bitmap stays the caller's
}

TEST_F(ControlsTest, SortedComboKeepsDataWithItsItem)
{
    HWND combo = Make(WC_COMBOBOXA, CBS_DROPDOWNLIST | CBS_SORT, 60, "", 0, 0, 120, 100);
    RECT r;
    GetWindowRect(combo, &r);
    EXPECT_LT(r.bottom - r.top, 100); // the list's height is not the window's
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    const char* names[] = {"pear", "Apple", "fig", "banana"};
    for (const char* name : names) {
        // The index returned is the sorted position, and it holds only until the next insertion:
        // "pear" starts at 0, then "Apple" takes 0 and moves it to 1. The data is therefore
        // attached at once.
        const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // Each item carries a pointer to its own name, so text and data can be compared after the
        // sorting.
        SendMessageA(combo, CB_SETITEMDATA, index, reinterpret_cast<LPARAM>(name));
    }
    // Sorted without case, and each item still carries its own data.
    std::vector<std::string> sorted(std::begin(names), std::end(names));
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i) {
        char text[32];
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(sorted[i], text);
        EXPECT_STREQ(reinterpret_cast<const char*>(SendMessageA(combo, CB_GETITEMDATA, i, 0)),
                     text);
    }
    // A start of -1 searches from the first item. The exact search ignores case but wants the
    // whole string, so "APPLE" finds item 0 while "App" finds nothing.
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("APPLE")),
              0);
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("App")),
              CB_ERR);
    // Here a prefix is enough: "ba" matches "banana" at 1, which also becomes the selection and so
    // the window text.
    EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("ba")),
              1);
    char text[32];
    GetWindowTextA(combo, text, sizeof(text));
    EXPECT_STREQ(text, "banana");
    EXPECT_EQ(SendMessageA(combo, CB_GETEDITSEL, 0, 0), CB_ERR); // a drop list has no edit field
    EXPECT_TRUE(Codes(60).empty()); // the program's own changes are not notified
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(ControlsTest, UserChoiceInTheComboWidgetIsNotified)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    HWND combo = Make(WC_COMBOBOXA, CBS_DROPDOWN, 61, "", 0, 0, 120, 100);
    for (const char* name : {"one", "two", "three"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    auto* widget = qobject_cast<QComboBox*>(FindWindowObject(combo)->widget);
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(widget->count(), 3);
    // Changing the index alone is also what a program does. Qt emits activated() when a user picks
    // an item, so the test emits it by hand to imitate that choice.
    widget->setCurrentIndex(2);
    emit widget->activated(2);
    EXPECT_EQ(Codes(61).front(), CBN_SELCHANGE);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    gNotices.clear();
    SetWindowTextA(combo, "typed");
    EXPECT_EQ(widget->currentText(), QString("typed"));
    // A start of 0 with an end of -1 selects the whole text of the edit field.
    SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    // Starting from 9 makes sure that the reply really writes both values: "typed" has five
    // characters, so they become 0 and 5.
    DWORD start = 9, end = 9;
    SendMessageA(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
}

namespace {
// The procedure that EntryFieldProc replaced. It has to be set before the subclassed edit gets
// further messages, because each of them is forwarded through it.
WNDPROC gEditOriginal = nullptr;
std::vector<WPARAM> gKeyUps;
// Subclass procedure that notes key releases and passes every message on, so the edit goes on
// working as before.
LRESULT EntryFieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYUP)
        gKeyUps.push_back(wParam);
    return CallWindowProcA(gEditOriginal, hwnd, message, wParam, lParam);
}
} // namespace

TEST_F(ControlsTest, EditSelectionReplacementAndChangeNotices)
{
    HWND edit = Make(WC_EDITA, ES_AUTOHSCROLL | WS_BORDER, 70, "", 0, 0, 100, 20);
    SetWindowTextA(edit, "hello world");
    // Unlike the combo box, an edit does notify when the program sets its text.
    EXPECT_EQ(Codes(70).back(), EN_CHANGE);
    // The end is exclusive: 6 to 11 covers "world" in "hello world".
    SendMessageA(edit, EM_SETSEL, 6, 11);
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 6u);
    EXPECT_EQ(end, 11u);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("there"));
    char text[32];
    GetWindowTextA(edit, text, sizeof(text));
    EXPECT_STREQ(text, "hello there");
    SendMessageA(edit, EM_SETSEL, 0, -1);
    // Cutting empties the edit and pasting restores the text, so this checks the clipboard in both
    // directions.
    SendMessageA(edit, WM_CUT, 0, 0);
    EXPECT_EQ(GetWindowTextLengthA(edit), 0);
    SendMessageA(edit, WM_PASTE, 0, 0);
    GetWindowTextA(edit, text, sizeof(text));
    EXPECT_STREQ(text, "hello there");
    EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
}

// Without a widget the edit itself edits: a backspace takes the whole character before the
// caret and a text limit cuts what is inserted between whole characters, so the text stays
// UTF-8.
TEST(EditWithoutWidget, BackspaceAndTheLimitKeepWholeCharacters)
{
    // Characters of one, two, three and four UTF-8 bytes, ten bytes together.
    const std::string a = "a", e = "\xC3\xA9", euro = "\xE2\x82\xAC", clef = "\xF0\x9D\x84\x9E";
    // A message-only parent keeps the edit off the screen; the assertion below confirms that it
    // has no widget, which is the case under test.
    HWND edit =
        CreateWindowExA(0, WC_EDITA, "", 0, 0, 0, 100, 20, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(FindWindowObject(edit)->widget, nullptr);
    auto text = [&] {
        // Room for the terminating zero is added for the call, and the resize to the returned
        // length takes it off again.
        std::string t(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
        t.resize(static_cast<size_t>(GetWindowTextA(edit, t.data(), static_cast<int>(t.size()))));
        return t;
    };
    const std::string all = a + e + euro + clef;
    SetWindowTextA(edit, all.c_str());
    // Positions count bytes, so the caret goes to 10, after the last character.
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(all.size()), static_cast<LPARAM>(all.size()));
    // Each backspace removes one whole character, so the length falls from 10 bytes to 6, 3, 1 and
    // 0.
    for (const std::string& expected : {a + e + euro, a + e, a, std::string()}) {
        SendMessageA(edit, WM_CHAR, VK_BACK, 0);
        EXPECT_EQ(text(), expected);
    }

    struct Case {
        size_t limit;
        std::string expected;
    };
    // Whole characters end at bytes 1, 3, 6 and 10, and the text is cut at the last such end
    // within the limit. A limit of 5 leaves two bytes for the three-byte euro sign, so only the
    // first 3 bytes go in.
    for (const Case& c : {Case{1, a}, Case{2, a}, Case{3, a + e}, Case{5, a + e},
                          Case{6, a + e + euro}, Case{9, a + e + euro}, Case{10, all}}) {
        SCOPED_TRACE(c.limit);
        // Emptied first, because what is left from the previous limit would use up part of the new
        // one.
        SetWindowTextA(edit, "");
        SendMessageA(edit, EM_LIMITTEXT, c.limit, 0);
        SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(all.c_str()));
        EXPECT_EQ(text(), c.expected);
    }
    DestroyWindow(edit);
}

TEST_F(ControlsTest, TypingIntoTheEditWidgetReachesTheWindowAndItsSubclass)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    HWND edit = Make(WC_EDITA, ES_AUTOHSCROLL, 71, "", 0, 0, 100, 20);
    // Swaps in the subclass and keeps the old procedure, which SetWindowLongPtrA returns, for
    // forwarding.
    gEditOriginal = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EntryFieldProc)));
    auto* line = qobject_cast<QLineEdit*>(FindWindowObject(edit)->widget);
    ASSERT_NE(line, nullptr);
    gKeyUps.clear();
    // The letter gets a press but no release, so Return's release is the only one that may turn up
    // in gKeyUps.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(line, &press);
    QKeyEvent enterDown(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QKeyEvent enterUp(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(line, &enterDown);
    QCoreApplication::sendEvent(line, &enterUp);
    char text[8];
    GetWindowTextA(edit, text, sizeof(text));
    EXPECT_STREQ(text, "a");
    // The last notice is still EN_CHANGE after Return was pressed and released.
    EXPECT_EQ(Codes(71).back(), EN_CHANGE);
    EXPECT_EQ(gKeyUps, std::vector<WPARAM>{static_cast<WPARAM>(VK_RETURN)});
}

// A parent may destroy an edit when it hears that the user changed it: the edit's widget, still
// inside its key handling, goes only once that is done.
TEST_F(ControlsTest, EditDestroyedByItsParentOnTheChangeTheUserTypedIsSafe)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    // Single-line and multiline edits are both tried, since the key handling under test belongs to
    // the widget behind each.
    for (const DWORD style : {DWORD{ES_AUTOHSCROLL}, DWORD{ES_MULTILINE}}) {
        SCOPED_TRACE(style);
        gNotices.clear();
        gDestroyOn = 0;
        HWND edit = Make(WC_EDITA, style, 72, "", 0, 0, 100, 40);
        EXPECT_TRUE(Codes(72).empty()); // making it is no change
        // A QPointer turns null when its widget is deleted, which lets the test watch the deletion
        // without owning the widget.
        QPointer<QWidget> widget = FindWindowObject(edit)->widget;
        ASSERT_FALSE(widget.isNull());
        widget->setFocus();
        // Set only after the edit exists and has proved silent, so that the typed key is what
        // triggers the destruction.
        gDestroyOn = EN_CHANGE;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        // The focus may sit in an inner widget, which is then the one that gets the key; without a
        // focus widget the outer one takes it.
        QCoreApplication::sendEvent(
            widget->focusWidget() != nullptr ? widget->focusWidget() : widget.data(), &press);
        EXPECT_FALSE(IsWindow(edit));
        // The parent heard EN_UPDATE and then EN_CHANGE, on which it destroyed the edit, and
        // nothing after that.
        EXPECT_EQ(Codes(72), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
        // Deferred deletions wait for the event loop, which does not run here, so they are carried
        // out explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(widget.isNull()); // deleted once its event was done
    }
}

TEST_F(ControlsTest, ListBoxSelectsByPrefixAndReportsDoubleClicks)
{
    HWND list = Make(WC_LISTBOXA, LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 80, "", 0, 0, 100, 60);
    for (const char* name : {"alpha", "beta", "gamma"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The prefix search ignores case: "GA" finds "gamma" at index 2 and selects it.
    EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("GA")),
              2);
    char text[16];
    // LB_GETTEXT returns the length without the terminating zero, 5 for "gamma".
    EXPECT_EQ(SendMessageA(list, LB_GETTEXT, SendMessageA(list, LB_GETCURSEL, 0, 0),
                           reinterpret_cast<LPARAM>(text)),
              5);
    EXPECT_STREQ(text, "gamma");
    // Rows are taken as 13 pixels high, so y = 16 falls three pixels into row 1, "beta".
    SendMessageA(list, WM_LBUTTONDOWN, 1, MAKELPARAM(5, 13 + 3)); // the second row
    SendMessageA(list, WM_LBUTTONDBLCLK, 1, MAKELPARAM(5, 13 + 3));
    // The selection made by message sent nothing. The press reports the new selection, and the
    // double click on the same row adds only LBN_DBLCLK.
    EXPECT_EQ(Codes(80), (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ControlsTest, ProgressBarClampsStepsAndPaintsItsShare)
{
    ASSERT_TRUE(kttest::EnsureQtApp()); // painted by the application's style
    HWND bar = Make(PROGRESS_CLASSA, 0, 90, "", 0, 0, 104, 20);
    // The reply is the range that was in force before, which shows the default of 0 to 100.
    EXPECT_EQ(SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 200)),
              static_cast<LRESULT>(MAKELONG(0, 100)));
    // The reply is the old position, 0; the new one is cut from 250 to the maximum of 200.
    EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 250, 0), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 200);
    SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageA(bar, PBM_SETPOS, 95, 0);
    SendMessageA(bar, PBM_SETSTEP, 10, 0);
    // 95 plus the step of 10 is 105, which is 5 past the maximum of 100, so the bar starts again
    // at 5.
    SendMessageA(bar, PBM_STEPIT, 0, 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 5); // past the end it starts again
    SendMessageA(bar, PBM_SETPOS, 50, 0);
    const QImage shot = Render(bar);
    ASSERT_FALSE(shot.isNull());
    // Drawn by the application's style as it draws a bar half full: the first half filled,
    // the second not.
    QImage styled(shot.size(), QImage::Format_RGB32);
    // The reference starts from the same face colour, so parts that the style leaves unpainted
    // match as well.
    styled.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&styled);
        QStyleOptionProgressBar option;
        option.rect = styled.rect();
        option.palette = QApplication::palette();
        option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Horizontal;
        option.minimum = 0;
        option.maximum = 100;
        option.progress = 50;
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, nullptr);
    }
    const int y = shot.height() / 2;
    // A quarter and three quarters of the width lie well away from the edge of the filling at the
    // middle and from the bar's ends.
    for (const int x : {shot.width() / 4, shot.width() * 3 / 4})
        EXPECT_EQ(shot.pixelColor(x, y), styled.pixelColor(x, y)) << x;
    // Without this check two evenly coloured images would pass the comparison above even if no
    // share had been drawn.
    EXPECT_NE(shot.pixelColor(shot.width() / 4, y), shot.pixelColor(shot.width() * 3 / 4, y));
}
