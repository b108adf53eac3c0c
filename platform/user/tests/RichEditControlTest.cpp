// The rich edit control: text and selections, edits and undo, read-only, notifications under
// the event mask, character and paragraph formats, RTF and text streams in and out. Every test
// runs twice: on a control without a widget and on one that a Qt text edit shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextEdit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/user/Gdi.h"
#include "platform/user/RichEdit.h"
#include "platform/user/WindowObject.h"
#include "platform/user/tests/UserTestSupport.h"
#include "platform/win32/Keyboard.h"

namespace {

// Drives the control from outside as a Win32 program would: messages go to its HWND and the
// answers are checked, with the QTextEdit behind it inspected where there is one. The fixture
// creates a parent and the control as its child, and destroying the parent ends both.
// RichParentProc puts what the control announces into gNotices, which tests clear before the
// action they check, and destroys the control on the notice named by gDestroyOn. Streams run over
// an SStringStream whose address travels as the cookie. Two tests outside the fixture build their
// own windows and set up for themselves.
struct Notice {
    UINT code;
    CHARRANGE range; // EN_SELCHANGE's
};
// Shared by all windows whose class uses RichParentProc, in order of arrival. A test that checks
// exact codes has to clear it first, since its own preparing SetSel may already have added an
// entry.
std::vector<Notice> gNotices;
UINT gDestroyOn = 0; // a notice (EN_ code) on which the parent destroys the control

// Notices come in two forms. WM_COMMAND has the code in the high word of wParam and the control's
// handle in lParam, while EN_SELCHANGE comes as WM_NOTIFY with a structure in lParam. In both
// branches the notice is recorded before the control is destroyed, so a test can still see what
// triggered it.
LRESULT RichParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        gNotices.push_back({HIWORD(wParam), {}});
        if (gDestroyOn != 0 && HIWORD(wParam) == gDestroyOn)
            DestroyWindow(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The code has to be known before the cast: SELCHANGE begins with the NMHDR, but chrg lies
        // behind it and exists only for this notification.
        if (header->code == EN_SELCHANGE) {
            gNotices.push_back({EN_SELCHANGE, reinterpret_cast<const SELCHANGE*>(lParam)->chrg});
            if (gDestroyOn == EN_SELCHANGE)
                DestroyWindow(header->hwndFrom);
        }
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A stream over a string, for EM_STREAMIN (from data at pos) and EM_STREAMOUT (into data).
struct SStringStream {
    std::string data;
    size_t pos = 0;
    LONG chunk = 7;      // small pieces, so that streams cross chunk borders
    DWORD failAfter = 0; // calls before the callback reports an error; 0 = never
    // Counted only while failAfter is nonzero, because the condition in StreamInCallback stops at
    // its first half otherwise.
    DWORD calls = 0;
};

// Hands out the next piece and returns 0 for success. With ten bytes of data and a chunk of 7,
// successive calls give 7, 3 and then 0 bytes, and the 0 marks the end of the stream.
DWORD StreamInCallback(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got)
{
    auto* s = reinterpret_cast<SStringStream*>(cookie);
    // With failAfter at 2, calls one and two deliver data; the third raises the count to 3 and
    // returns 77 without touching the buffer or the count.
    if (s->failAfter != 0 && ++s->calls > s->failAfter)
        return 77;
    // The smallest of three bounds: the control's buffer, the chunk and what is left. Since pos
    // grows only by this amount it cannot pass the end of data, so the subtraction does not wrap.
    const size_t n = std::min<size_t>(
        {static_cast<size_t>(size), static_cast<size_t>(s->chunk), s->data.size() - s->pos});
    std::memcpy(buffer, s->data.data() + s->pos, n);
    s->pos += n;
    *got = static_cast<LONG>(n);
    return 0;
}

// Takes at most one chunk and reports that number. When more was offered, the text arrives
// complete only if the control comes back with the rest, which small chunks put to the test.
DWORD StreamOutCallback(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* taken)
{
    auto* s = reinterpret_cast<SStringStream*>(cookie);
    const LONG n = std::min(size, s->chunk);
    s->data.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
    *taken = n;
    return 0;
}

// The parameter tells whether the parent is visible. The control itself has WS_VISIBLE in both
// runs, so the parent alone makes the difference between having a widget and having none.
class RichEditTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        gNotices.clear();
        // Needed because the test that destroys the control leaves this set when it ends; a later
        // test's first such notice would otherwise destroy its control.
        gDestroyOn = 0;
        const DWORD shown = GetParam() ? WS_VISIBLE : 0;
        parent = CreateWindowExA(0, kttest::ClassFor(&RichParentProc), "parent", WS_POPUP | shown,
                                 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        edit = Make(parent);
        ASSERT_NE(edit, nullptr);
        // Tests check the widget inside "if (Widget())", which would skip those checks silently if
        // no widget came up. This makes a missing one a failure instead.
        if (GetParam()) {
            ASSERT_NE(Widget(), nullptr);
        }
    }
    // The control is a child window and goes with its parent.
    void TearDown() override { DestroyWindow(parent); }

    // Also makes the second controls that streams are copied into, so a copy has the same styles
    // and size as the original.
    static HWND Make(HWND owner, const char* cls = RICHEDIT_CLASSA)
    {
        return CreateWindowExA(
            0, cls, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 0, 0, 200, 100, owner,
            reinterpret_cast<HMENU>(static_cast<uintptr_t>(kId)), nullptr, nullptr);
    }
    // Null when the handle has no window object, when the window has no widget, or when the widget
    // is not a QTextEdit.
    QTextEdit* Widget() const
    {
        WindowRef window = FindWindowObject(edit);
        return window ? qobject_cast<QTextEdit*>(window->widget) : nullptr;
    }
    // WM_GETTEXTLENGTH leaves out the terminating null but WM_GETTEXT counts it in the buffer
    // size, hence the one byte more. For "abc" the buffer is 4 bytes, the message returns 3, and
    // the resize drops the null.
    std::string Text(HWND hwnd = nullptr) const
    {
        hwnd = hwnd != nullptr ? hwnd : edit;
        std::string text(static_cast<size_t>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
        text.resize(static_cast<size_t>(
            SendMessageA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
        return text;
    }
    // An end of -1 means the end of the text, and a start of -1 removes the selection.
    void SetSel(LONG start, LONG end, HWND hwnd = nullptr)
    {
        SendMessageA(hwnd != nullptr ? hwnd : edit, EM_SETSEL, static_cast<WPARAM>(start), end);
    }
    CHARRANGE Sel(HWND hwnd = nullptr) const
    {
        // A range no control reports, so that an unanswered message cannot pass for a caret at 0.
        CHARRANGE range{-5, -5};
        SendMessageA(hwnd != nullptr ? hwnd : edit, EM_EXGETSEL, 0,
                     reinterpret_cast<LPARAM>(&range));
        return range;
    }
    // cbSize has to be filled in, as the control refuses a structure whose size is too small.
    static CHARFORMAT Format(DWORD mask, DWORD effects = 0)
    {
        CHARFORMAT format{};
        format.cbSize = sizeof(format);
        format.dwMask = mask;
        format.dwEffects = effects;
        return format;
    }
    // The mask is the message's result. A bit missing from it means that the attribute differs
    // within the selection, so the matching field of the returned format says nothing then.
    CHARFORMAT GetFormat(DWORD* mask, HWND hwnd = nullptr, WPARAM target = SCF_SELECTION) const
    {
        CHARFORMAT format = Format(0);
        *mask = static_cast<DWORD>(SendMessageA(hwnd != nullptr ? hwnd : edit, EM_GETCHARFORMAT,
                                                target, reinterpret_cast<LPARAM>(&format)));
        return format;
    }
    BOOL SetFormat(const CHARFORMAT& format, WPARAM target = SCF_SELECTION)
    {
        return static_cast<BOOL>(
            SendMessageA(edit, EM_SETCHARFORMAT, target, reinterpret_cast<LPARAM>(&format)));
    }
    // Works like GetFormat: without PFM_ALIGNMENT in the mask the selected paragraphs differ, and
    // the returned value is not to be used.
    WORD Alignment(DWORD* mask, HWND hwnd = nullptr) const
    {
        PARAFORMAT format{};
        format.cbSize = sizeof(format);
        *mask = static_cast<DWORD>(SendMessageA(hwnd != nullptr ? hwnd : edit, EM_GETPARAFORMAT, 0,
                                                reinterpret_cast<LPARAM>(&format)));
        return format.wAlignment;
    }
    BOOL SetAlignment(WORD alignment)
    {
        PARAFORMAT format{};
        format.cbSize = sizeof(format);
        format.dwMask = PFM_ALIGNMENT;
        format.wAlignment = alignment;
        return static_cast<BOOL>(
            SendMessageA(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
    }
    static LRESULT StreamIn(HWND hwnd, WPARAM flags, SStringStream& stream,
                            EDITSTREAM* out = nullptr)
    {
        // The error starts at 12345, so a test that finds 0 afterwards knows that the control
        // wrote it and did not just leave it alone.
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&stream), 12345, &StreamInCallback};
        const LRESULT read = SendMessageA(hwnd, EM_STREAMIN, flags, reinterpret_cast<LPARAM>(&es));
        if (out != nullptr)
            *out = es;
        return read;
    }
    static std::string StreamOut(HWND hwnd, WPARAM flags)
    {
        SStringStream stream;
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&stream), 0, &StreamOutCallback};
        const LRESULT written =
            SendMessageA(hwnd, EM_STREAMOUT, flags, reinterpret_cast<LPARAM>(&es));
        // The result of EM_STREAMOUT must be the number of bytes the callback took. It is an
        // EXPECT because the ASSERT macros can only be used in functions that return void.
        EXPECT_EQ(static_cast<size_t>(written), stream.data.size());
        return stream.data;
    }
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const Notice& n : gNotices)
            codes.push_back(n.code);
        return codes;
    }

    static constexpr int kId = 77;
    HWND parent = nullptr;
    HWND edit = nullptr;
};

TEST_P(RichEditTest, TextAndSelectionsCountBytesOfTheUtf8Text)
{
    ASSERT_TRUE(SetWindowTextA(edit, "one\r\ntwo\rthree"));
    EXPECT_EQ(Text(), "one\ntwo\nthree"); // every line break becomes one "\n"
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 3);
    if (QTextEdit* widget = Widget()) {
        EXPECT_EQ(widget->toPlainText().toStdString(), "one\ntwo\nthree");
    }

    // The first line takes bytes 0 to 2 and its single line break byte 3, so "two" is 4 to 7. Had
    // "\r\n" stayed two bytes, these positions would select something else.
    SetSel(4, 7);
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(end, 7u);
    char selected[32] = {};
    EXPECT_EQ(SendMessageA(edit, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected)), 3);
    EXPECT_STREQ(selected, "two");

    CHARRANGE all{0, -1};
    SendMessageA(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    EXPECT_EQ(Sel().cpMin, 0);
    EXPECT_EQ(Sel().cpMax, static_cast<LONG>(Text().size()));
    SetSel(-1, 0); // removes the selection
    EXPECT_EQ(Sel().cpMin, Sel().cpMax);

    // Positions count bytes: "é" is two of them.
    const std::string word = "\xC3\xA9t\xC3\xA9";
    SetWindowTextA(edit, word.c_str());
    // The first character holds bytes 0 and 1, so "t" is byte 2 alone. Counted in characters, the
    // same range would select the last one.
    SetSel(2, 3);
    EXPECT_EQ(SendMessageA(edit, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected)), 1);
    EXPECT_STREQ(selected, "t");
    char range[16] = {};
    TEXTRANGE textRange{{0, 2}, range};
    EXPECT_EQ(SendMessageA(edit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&textRange)), 2);
    EXPECT_EQ(std::string(range), word.substr(0, 2));
    SetSel(0, 999); // beyond the end: the end
    EXPECT_EQ(Sel().cpMax, static_cast<LONG>(word.size()));
}

// Without a widget the control itself edits: a backspace takes the whole character before the
// caret, also one of two UTF-16 units.
TEST(RichEditWithoutWidget, BackspaceTakesWholeCharacters)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    // A message-only window is never shown and so gets no widget; the assertion on the widget
    // below confirms it.
    HWND edit = CreateWindowExA(0, RICHEDIT_CLASSA, "", ES_MULTILINE, 0, 0, 200, 100, HWND_MESSAGE,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(FindWindowObject(edit)->widget, nullptr);
    // These take 1, 2, 4 and 4 bytes in UTF-8, and the last two need a surrogate pair in UTF-16. A
    // backspace that removed one byte or one unit would leave a broken character behind.
    const std::string a = "a", e = "\xC3\xA9", clef = "\xF0\x9D\x84\x9E",
                      smile = "\xF0\x9F\x98\x80";
    const std::string all = a + clef + e + smile;
    SetWindowTextA(edit, all.c_str());
    // Puts the caret at the end, byte 11, since the backspaces work from the caret.
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(all.size()), static_cast<LPARAM>(all.size()));
    auto text = [&] {
        std::string t(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
        t.resize(static_cast<size_t>(GetWindowTextA(edit, t.data(), static_cast<int>(t.size()))));
        return t;
    };
    // Each text lacks exactly the last character of the one before: the length goes from 11 bytes
    // to 7, 5, 1 and 0.
    for (const std::string& expected : {a + clef + e, a + clef, a, std::string()}) {
        SendMessageA(edit, WM_CHAR, VK_BACK, 0);
        EXPECT_EQ(text(), expected);
    }
    DestroyWindow(edit);
}

// A parent may destroy the control when it hears of what the user did: the widget, still inside
// its own event handling, goes only once that is done.
TEST(RichEditWidgetDestroyed, ByItsParentOnTheUsersChangeOrSelectionIsSafe)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    for (const UINT code : {static_cast<UINT>(EN_CHANGE), static_cast<UINT>(EN_SELCHANGE)}) {
        SCOPED_TRACE(code);
        gNotices.clear();
        // Stays off while the windows are made and the widget gets the focus, and is set only
        // right before the event, so that only the user's action can destroy the control.
        gDestroyOn = 0;
        HWND parent =
            CreateWindowExA(0, kttest::ClassFor(&RichParentProc), "parent", WS_POPUP | WS_VISIBLE,
                            0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        HWND edit = CreateWindowExA(
            0, RICHEDIT_CLASSA, "some text", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 100,
            parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(78)), nullptr, nullptr);
        // A QPointer turns null when its object is deleted, which is how the test sees the end of
        // the widget without touching freed memory.
        QPointer<QTextEdit> widget = qobject_cast<QTextEdit*>(FindWindowObject(edit)->widget);
        ASSERT_FALSE(widget.isNull());
        SendMessageA(edit, EM_SETEVENTMASK, 0, static_cast<LPARAM>(ENM_CHANGE | ENM_SELCHANGE));
        widget->setFocus();
        gDestroyOn = code;
        if (code == EN_CHANGE) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
            QCoreApplication::sendEvent(widget.data(), &press);
        } else {
            // The caret is still at 0, so a click at the end of the text is sure to move it.
            // cursorRect gives viewport coordinates, and a text edit gets its mouse events through
            // the viewport, so the event is sent there.
            QTextCursor end(widget->document());
            end.movePosition(QTextCursor::End);
            const QPoint at =
                widget->cursorRect(end).center(); // a click there moves the caret from 0
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(at),
                              widget->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(widget->viewport(), &press);
        }
        // The window must be gone as soon as the event returns, even though the widget may still
        // be waiting for its deletion.
        EXPECT_FALSE(IsWindow(edit));
        ASSERT_FALSE(gNotices.empty());
        // The notice that led to the destruction is the last one: nothing may be announced for a
        // control that is gone.
        EXPECT_EQ(gNotices.back().code, code);
        // No event loop runs in the test, so deferred deletions have to be carried out by hand
        // before the widget can be expected to be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(widget.isNull());
        DestroyWindow(parent);
    }
}

TEST_P(RichEditTest, EditsUndoAndReadOnly)
{
    SetWindowTextA(edit, "frame rate");
    EXPECT_FALSE(SendMessageA(edit, EM_CANUNDO, 0, 0)); // setting the text is no step to undo
    SetSel(0, 5);
    // TRUE in wParam makes the replacement undoable. "bit" takes the place of "frame" and the
    // caret ends behind it, at 3.
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("bit"));
    EXPECT_EQ(Text(), "bit rate");
    EXPECT_EQ(Sel().cpMin, 3);
    ASSERT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessageA(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(Text(), "frame rate");
    EXPECT_TRUE(SendMessageA(edit, EM_CANREDO, 0, 0));

    // A replacement that cannot be undone leaves nothing older to undo either.
    SetSel(0, 0);
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(">"));
    EXPECT_EQ(Text(), ">frame rate");
    EXPECT_FALSE(SendMessageA(edit, EM_CANUNDO, 0, 0));

    // Copy and paste go through the clipboard and keep what they can.
    SetSel(1, 6);
    // The inserted ">" is byte 0, so 1 to 6 is "frame". It is pasted at 11, the end of the 11-byte
    // text.
    SendMessageA(edit, WM_COPY, 0, 0);
    EXPECT_TRUE(SendMessageA(edit, EM_CANPASTE, 0, 0));
    SetSel(-1, 0);
    SetSel(11, 11);
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), ">frame rateframe");

    EXPECT_TRUE(SendMessageA(edit, EM_SETREADONLY, TRUE, 0));
    EXPECT_NE(GetWindowLongPtrA(edit, GWL_STYLE) & ES_READONLY, 0);
    if (QTextEdit* widget = Widget()) {
        EXPECT_TRUE(widget->isReadOnly());
    }
    // With ">" selected, each of the three messages would change the text if read-only were not
    // respected; with an empty selection, cut and clear would prove nothing.
    SetSel(0, 1);
    for (UINT message : {WM_CUT, WM_CLEAR, WM_PASTE})
        SendMessageA(edit, message, 0, 0);
    EXPECT_EQ(Text(), ">frame rateframe");

    SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
    // The selection has outlived the refused messages, so this cut removes the ">".
    SendMessageA(edit, WM_CUT, 0, 0);
    EXPECT_EQ(Text(), "frame rateframe");
    // From 10, the end of "frame rate", to the end of the text: exactly the pasted "frame".
    SetSel(10, -1);
    SendMessageA(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(), "frame rate");
    EXPECT_TRUE(SendMessageA(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(Text(), "frame rateframe");
}

TEST_P(RichEditTest, NotificationsFollowTheEventMask)
{
    SetWindowTextA(edit, "abc");
    SetSel(1, 2);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
    EXPECT_TRUE(gNotices.empty()); // mask off: nothing

    // Setting the mask returns the one before it, which shows that a new control starts with
    // ENM_NONE.
    EXPECT_EQ(SendMessageA(edit, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE),
              static_cast<LRESULT>(ENM_NONE));
    EXPECT_EQ(SendMessageA(edit, EM_GETEVENTMASK, 0, 0),
              static_cast<LRESULT>(ENM_CHANGE | ENM_SELCHANGE));
    // The replacement left the caret at 2, so this is a real change of the selection and has to be
    // announced once.
    SetSel(0, 2);
    ASSERT_EQ(Codes(), std::vector<UINT>{EN_SELCHANGE});
    EXPECT_EQ(gNotices[0].range.cpMin, 0);
    EXPECT_EQ(gNotices[0].range.cpMax, 2);
    SetSel(0, 2); // the same selection again: no news
    EXPECT_EQ(gNotices.size(), 1u);

    gNotices.clear();
    SendMessageA(edit, EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>("long text")); // one change, one move
    // The order counts as well: a parent hears of the new text before it hears of the new
    // position.
    EXPECT_EQ(Codes(), (std::vector<UINT>{EN_CHANGE, EN_SELCHANGE}));

    gNotices.clear();
    // Selects "long" for the typing below. This move is itself announced, hence the second clear
    // before the format is set.
    SetSel(0, 4);
    gNotices.clear();
    SetFormat(Format(CFM_BOLD, CFE_BOLD)); // formats are no change of the text
    EXPECT_TRUE(gNotices.empty());

    if (QTextEdit* widget = Widget()) {
        // The user's typing is announced as well.
        gNotices.clear();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
        QApplication::sendEvent(widget, &key);
        // The text was "long textc" with "long" selected, so the typed letter replaces those four
        // bytes.
        EXPECT_EQ(Text(), "z textc");
        ASSERT_FALSE(gNotices.empty());
        // Only the first notice is checked, as the caret's move may follow it.
        EXPECT_EQ(gNotices.front().code, EN_CHANGE);
    }

    // Without ENM_CHANGE a new text is not announced; the moves still are.
    SendMessageA(edit, EM_SETEVENTMASK, 0, ENM_SELCHANGE);
    gNotices.clear();
    SetWindowTextA(edit, "new");
    SetSel(1, 3);
    ASSERT_FALSE(gNotices.empty());
    for (const Notice& n : gNotices)
        EXPECT_EQ(n.code, EN_SELCHANGE);
    EXPECT_EQ(gNotices.back().range.cpMin, 1);
    EXPECT_EQ(gNotices.back().range.cpMax, 3);
}

TEST_P(RichEditTest, CharacterFormatsOfSelectionsAndTheDefault)
{
    SetWindowTextA(edit, "plain bold");
    SetSel(6, 10);
    CHARFORMAT bold = Format(CFM_BOLD | CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET, CFE_BOLD);
    std::strcpy(bold.szFaceName, "Courier New");
    // Heights are in twips, twenty to a point, so this is 11 points.
    bold.yHeight = 11 * 20;
    bold.crTextColor = RGB(200, 10, 20);
    bold.bCharSet = 2;
    ASSERT_TRUE(SetFormat(bold));

    DWORD mask = 0;
    CHARFORMAT got = GetFormat(&mask);
    EXPECT_EQ(mask & (CFM_BOLD | CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET),
              CFM_BOLD | CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET);
    EXPECT_NE(got.dwEffects & CFE_BOLD, 0u);
    EXPECT_EQ(got.dwEffects & (CFE_ITALIC | CFE_AUTOCOLOR), 0u);
    EXPECT_STREQ(got.szFaceName, "Courier New");
    EXPECT_EQ(got.yHeight, bold.yHeight);
    EXPECT_EQ(got.crTextColor, bold.crTextColor);
    EXPECT_EQ(got.bCharSet, 2);

    // Across both words the differing attributes leave the mask; the rest stays.
    SetSel(0, 10);
    got = GetFormat(&mask);
    // "plain" still has the default format and differs from "bold" in all five attributes, so none
    // of these bits may be reported for the whole range.
    EXPECT_EQ(mask & (CFM_BOLD | CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET), 0u);
    EXPECT_NE(mask & (CFM_ITALIC | CFM_UNDERLINE), 0u);

    // Italic and underline on part of the bold word only.
    SetSel(6, 8);
    SetFormat(Format(CFM_ITALIC | CFM_UNDERLINE, CFE_ITALIC | CFE_UNDERLINE));
    SetSel(6, 10);
    got = GetFormat(&mask);
    // Only "bo" became italic and underlined. Over the whole word both are mixed and leave the
    // mask, while bold, which the word has throughout, stays in it.
    EXPECT_EQ(mask & (CFM_ITALIC | CFM_UNDERLINE), 0u);
    EXPECT_NE(mask & CFM_BOLD, 0u);
    SetSel(6, 8);
    got = GetFormat(&mask);
    EXPECT_EQ(got.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE),
              CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE);

    // Colour back to automatic.
    CHARFORMAT automatic = Format(CFM_COLOR, CFE_AUTOCOLOR);
    // CFE_AUTOCOLOR under CFM_COLOR asks for the system's text colour in place of the explicit one
    // set above.
    SetFormat(automatic);
    got = GetFormat(&mask);
    EXPECT_NE(got.dwEffects & CFE_AUTOCOLOR, 0u);

    // The default format is what new text takes.
    CHARFORMAT def = Format(CFM_FACE | CFM_SIZE | CFM_ITALIC, CFE_ITALIC);
    std::strcpy(def.szFaceName, "Serif Face");
    def.yHeight = 300;
    ASSERT_TRUE(SetFormat(def, SCF_DEFAULT));
    got = GetFormat(&mask, nullptr, SCF_DEFAULT);
    EXPECT_STREQ(got.szFaceName, "Serif Face");
    EXPECT_EQ(got.yHeight, 300);
    SetWindowTextA(edit, "fresh");
    SetSel(0, -1);
    // The new text has the default face and italics, and no bold: the format of the text it
    // replaced must not carry over.
    got = GetFormat(&mask);
    EXPECT_STREQ(got.szFaceName, "Serif Face");
    EXPECT_NE(got.dwEffects & CFE_ITALIC, 0u);
    EXPECT_EQ(got.dwEffects & CFE_BOLD, 0u);

    // Structures that are too small are refused.
    CHARFORMAT small = Format(CFM_BOLD, CFE_BOLD);
    // Less than a whole CHARFORMAT, whose face name alone takes 32 bytes. Both setting and getting
    // have to answer 0.
    small.cbSize = 20;
    EXPECT_FALSE(SetFormat(small));
    EXPECT_EQ(SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&small)),
              0);
}

TEST_P(RichEditTest, ParagraphAlignment)
{
    SetWindowTextA(edit, "first\nsecond\nthird");
    // "first" begins at 0, "second" at 6 and "third" at 13. A caret at 8 is enough to align all of
    // "second", and the paragraph before it must stay left.
    SetSel(8, 8);
    ASSERT_TRUE(SetAlignment(PFA_CENTER));
    ASSERT_TRUE(SetAlignment(PFA_CENTER)); // twice: still centred
    DWORD mask = 0;
    EXPECT_EQ(Alignment(&mask), PFA_CENTER);
    EXPECT_NE(mask & PFM_ALIGNMENT, 0u);
    SetSel(0, 0);
    EXPECT_EQ(Alignment(&mask), PFA_LEFT);
    SetSel(2, 8); // two paragraphs of different alignment
    Alignment(&mask);
    EXPECT_EQ(mask & PFM_ALIGNMENT, 0u);
    SetSel(14, 15);
    ASSERT_TRUE(SetAlignment(PFA_RIGHT));
    EXPECT_EQ(Alignment(&mask), PFA_RIGHT);
    // 9 is none of the PFA_ values: the call fails and the paragraph keeps its right alignment.
    EXPECT_FALSE(SetAlignment(9));
    EXPECT_EQ(Alignment(&mask), PFA_RIGHT);
}

TEST_P(RichEditTest, RtfRoundTripKeepsTextAndFormats)
{
    // Holds what RTF cannot carry as it is: braces, a backslash, a character beyond ASCII, a tab
    // and an empty paragraph. It is 33 bytes long, with paragraphs starting at 0, 18, 28 and 29.
    SetWindowTextA(edit, "Title {x} \\ caf\xC3\xA9\nbody\ttext\n\nlast");
    // Positions are bytes, and only the attributes in mask are applied, so a zero height or colour
    // in a span without that bit has no effect.
    struct Span {
        LONG start, end;
        DWORD mask, effects;
        const char* face;
        LONG twips;
        COLORREF color;
    };
    const Span spans[] = {
        {0, 5, CFM_BOLD | CFM_SIZE | CFM_FACE, CFE_BOLD, "Helvetica", 360, 0},
        {6, 9, CFM_ITALIC | CFM_COLOR, CFE_ITALIC, nullptr, 0, RGB(0, 128, 255)},
        {12, 18, CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR, CFE_UNDERLINE | CFE_STRIKEOUT, nullptr,
         0, RGB(255, 0, 0)},
        {19, 23, CFM_SIZE, 0, nullptr, 170, 0},
    };
    // The third span, 12 to 18, covers the accented word and the line break behind it; the fourth,
    // 19 to 23, starts inside a word and ends with the tab. Formats thus change at places that are
    // no word borders.
    for (const Span& span : spans) {
        SetSel(span.start, span.end);
        CHARFORMAT format = Format(span.mask, span.effects);
        if (span.face != nullptr)
            std::strcpy(format.szFaceName, span.face);
        format.yHeight = span.twips;
        format.crTextColor = span.color;
        ASSERT_TRUE(SetFormat(format));
    }
    SetSel(0, 0);
    SetAlignment(PFA_CENTER);
    // 25 lies in the second paragraph and 30 in the last. The empty one between them keeps the
    // default, so the four paragraphs have four different alignments.
    SetSel(25, 25);
    SetAlignment(PFA_RIGHT);
    SetSel(30, 30);
    SetAlignment(PFA_JUSTIFY); // the last paragraph too

    const std::string rtf = StreamOut(edit, SF_RTF);
    ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    for (unsigned char c : rtf)
        EXPECT_LT(c, 0x80) << "RTF goes out as ASCII";

    HWND copy = Make(parent);
    SStringStream in{rtf};
    // Reading returns the bytes of text taken in, not the bytes of RTF.
    EXPECT_EQ(StreamIn(copy, SF_RTF, in), static_cast<LRESULT>(Text().size()));
    ASSERT_EQ(Text(copy), Text());
    EXPECT_EQ(StreamOut(copy, SF_TEXT), Text());

    // Character by character and paragraph by paragraph, the copy formats as the original.
    const LONG length = static_cast<LONG>(Text().size());
    // One byte at a time, so a format that begins or ends one position off is found. The positions
    // within the two-byte character are asked too, and both controls must answer alike.
    for (LONG i = 0; i < length; ++i) {
        SetSel(i, i + 1);
        SetSel(i, i + 1, copy);
        DWORD maskA = 0, maskB = 0;
        const CHARFORMAT a = GetFormat(&maskA);
        const CHARFORMAT b = GetFormat(&maskB, copy);
        SCOPED_TRACE("position " + std::to_string(i));
        EXPECT_EQ(maskA, maskB);
        EXPECT_EQ(a.dwEffects, b.dwEffects);
        EXPECT_EQ(a.yHeight, b.yHeight);
        EXPECT_EQ(a.crTextColor, b.crTextColor);
        EXPECT_STREQ(a.szFaceName, b.szFaceName);
        EXPECT_EQ(a.bCharSet, b.bCharSet);
        EXPECT_EQ(Alignment(&maskA), Alignment(&maskB, copy));
    }
    DestroyWindow(copy);
}

TEST_P(RichEditTest, HostileRtfIsReadSafely)
{
    struct Case {
        std::string rtf;
        const char* text; // what must be read; null: anything
    };
    std::vector<Case> cases = {
        {"{\\rtf1 {\\*\\unknown {nested} skip me}keep}", "keep"},
        {"{\\rtf1 {\\info {\\title t}}{\\stylesheet{\\s0 Normal;}}body}", "body"},
        {"{\\rtf1 inside} outside", "inside"},
        {"{\\rtf1 never closed {\\b bold", "never closed bold"},
        {"{\\rtf1 closed}}}}} more", "closed"},
        {"{\\rtf1\\fs99999999999999999999 big}", "big"},
        {"{\\rtf1\\f-5\\cf999999 \\f2147483647 odd}", "odd"},
        {"{\\rtf1\\" + std::string(5000, 'a') + " long}", "long"},
        {"{\\rtf1 \\bin999999999 abc", nullptr},
        {"{\\rtf1 a\\bin3 xyzb}", "ab"},
        {"{\\rtf1 \\u-10179 \\u55357?\\u56832?\\u-9 x}", nullptr},
        {"{\\rtf1 \\'zz\\'4\\'41\\", nullptr},
        // Control characters are no text, however they come: also as \u escapes.
        {"{\\rtf1 a\\u0?b\\u7?c\\u9?d\\u-65535?e}", "abc\td"
                                                    "e"},
        // DEL too, which the writer drops: as a byte, a hex escape or a \u escape.
        {"{\\rtf1 a\x7f"
         "b\\'7fc\\u127?d}",
         "abcd"},
        {"{\\rtf1\\ansicpg1252 caf\\'e9}", "caf\xC3\xA9"},
        {"{\\rtf1\\ansicpg65001 caf\\'c3\\'a9}", "caf\xC3\xA9"},
        {"{\\rtf1{\\fonttbl{\\f0 ;}{\\f1" + std::string(3000, ';') + "}}{\\colortbl" +
             std::string(3000, ';') + "}\\f1\\cf2 t}",
         "t"},
        {"{\\rtf1 \\par\\par\\pard\\qc\\par x}", "\n\n\nx"},
        {"{\\rtf1", ""},
        {std::string(20000, '{'), nullptr},
        {"{\\rtf1 " + std::string(100000, '{') + "deep" + std::string(100000, '}') + " after}",
         " after"},
        // Binary data in groups beyond the depth bound is skipped too, braces and all.
        {"{\\rtf1 " + std::string(300, '{') + "\\bin4 }}{}" + std::string(300, '}') + " after}",
         " after"},
    };
    // And some noise: random bytes after an RTF opening.
    std::mt19937 random(1234);
    // Mostly characters with a meaning in RTF, so that the noise forms groups, control words and
    // escapes and does not pass as plain text. The "- 1" below keeps the terminating null out of
    // the choice.
    const char alphabet[] = "{}\\'*abcdefuipqrl0123456789- ;\n\x80\xff";
    for (int i = 0; i < 60; ++i) {
        std::string noise = "{\\rtf1 ";
        const int length = 1 + static_cast<int>(random() % 400);
        for (int j = 0; j < length; ++j)
            noise += alphabet[random() % (sizeof(alphabet) - 1)];
        cases.push_back({noise, nullptr});
    }
    for (const Case& c : cases) {
        // Text from before must be gone even if the stream brings none: "{\rtf1" has to leave an
        // empty control.
        SetWindowTextA(edit, "before");
        SStringStream in{c.rtf};
        EDITSTREAM es{};
        StreamIn(edit, SF_RTF, in, &es);
        // Malformed RTF is no stream error. That field reports failures of the callback, and this
        // one never fails.
        EXPECT_EQ(es.dwError, 0u);
        const std::string text = Text();
        if (c.text != nullptr) {
            EXPECT_EQ(text, c.text) << c.rtf.substr(0, 80);
        }
        // Whatever was read stays a working control: it streams out and in again unchanged.
        HWND copy = Make(parent);
        // Writing and reading back checks the state inside the control, beyond the text: whatever
        // was accepted must be something the writer can express.
        SStringStream again{StreamOut(edit, SF_RTF)};
        StreamIn(copy, SF_RTF, again);
        EXPECT_EQ(Text(copy), text) << c.rtf.substr(0, 80);
        DestroyWindow(copy);
    }

    // The size above the largest one is cut to it, not wrapped.
    SStringStream big{"{\\rtf1\\fs99999999999 big}"};
    StreamIn(edit, SF_RTF, big);
    SetSel(0, 1);
    DWORD mask = 0;
    // "\fs" counts half points and the height is in twips, so the bound is 100 points. A size that
    // wrapped around could come out small or negative.
    EXPECT_GT(GetFormat(&mask).yHeight, 20 * 100);
}

TEST_P(RichEditTest, StreamsOfTheSelectionAndStreamErrors)
{
    SetWindowTextA(edit, "abcdef");
    SetSel(2, 4);
    SStringStream rtf{"{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\b XY}"};
    // The result counts the two bytes of "XY", which replace the selected "cd".
    EXPECT_EQ(StreamIn(edit, SF_RTF | SFF_SELECTION, rtf), 2);
    EXPECT_EQ(Text(), "abXYef");
    EXPECT_EQ(Sel().cpMin, 4); // after what was read
    DWORD mask = 0;
    SetSel(2, 4);
    CHARFORMAT got = GetFormat(&mask);
    EXPECT_NE(got.dwEffects & CFE_BOLD, 0u);
    EXPECT_STREQ(got.szFaceName, "Arial");
    SetSel(0, 2);
    // The stream's bold must not spread to the text in front of the insertion.
    EXPECT_EQ(GetFormat(&mask).dwEffects & CFE_BOLD, 0u);
    EXPECT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0)); // a stream into the selection is an edit

    // Out of the selection: only its text, and only its formats.
    SetSel(2, 4);
    EXPECT_EQ(StreamOut(edit, SF_TEXT | SFF_SELECTION), "XY");
    HWND copy = Make(parent);
    SStringStream selected{StreamOut(edit, SF_RTF | SFF_SELECTION)};
    StreamIn(copy, SF_RTF, selected);
    EXPECT_EQ(Text(copy), "XY");
    SetSel(0, -1, copy);
    EXPECT_NE(GetFormat(&mask, copy).dwEffects & CFE_BOLD, 0u);
    // Bold in the effects means something only with its bit in the mask, which shows that the
    // whole copy is bold.
    EXPECT_NE(mask & CFM_BOLD, 0u);
    DestroyWindow(copy);

    // Plain text into the selection takes the selection's format; a whole stream replaces all.
    SetSel(1, 1);
    SStringStream text{"12\r\n3"};
    StreamIn(edit, SF_TEXT | SFF_SELECTION, text);
    // The four bytes "12\n3" go in behind "a"; the "\r\n" has become a single break here too.
    EXPECT_EQ(Text(), "a12\n3bXYef");
    SStringStream whole{"{\\rtf1 new}"};
    StreamIn(edit, SF_RTF, whole);
    EXPECT_EQ(Text(), "new");
    // Unlike a stream into the selection, one that replaces everything is no step to undo, and the
    // older steps go with the old text.
    EXPECT_FALSE(SendMessageA(edit, EM_CANUNDO, 0, 0));

    // RTF that is no RTF is read as text.
    SStringStream notRtf{"just text"};
    StreamIn(edit, SF_RTF, notRtf);
    EXPECT_EQ(Text(), "just text");

    // A face and a size the stream leaves out are the control's defaults.
    CHARFORMAT def = Format(CFM_SIZE | CFM_FACE);
    def.yHeight = 260;
    std::strcpy(def.szFaceName, "Default Face");
    ASSERT_TRUE(SetFormat(def, SCF_DEFAULT));
    SStringStream bare{"{\\rtf1 bare}"};
    StreamIn(edit, SF_RTF, bare);
    SetSel(0, 4);
    got = GetFormat(&mask);
    EXPECT_EQ(got.yHeight, 260);
    EXPECT_STREQ(got.szFaceName, "Default Face");

    // A callback's error stops the stream and is handed back.
    SStringStream failing{"{\\rtf1 partial text that goes on}"};
    // The opening "{\rtf1 " is exactly the first piece of seven bytes and "partial" the second;
    // the third call fails. What was read by then stays in the control.
    failing.failAfter = 2;
    EDITSTREAM es{};
    StreamIn(edit, SF_RTF, failing, &es);
    EXPECT_EQ(es.dwError, 77u);
    EXPECT_EQ(Text(), "partial"); // two pieces of seven bytes came before the error
}

TEST_P(RichEditTest, BackgroundColourAndOtherClassNames)
{
    // The message returns the colour before it. A new control has the system's window colour, and
    // a nonzero wParam, as in the next call, goes back to that and ignores lParam.
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(edit, EM_SETBKGNDCOLOR, 0, RGB(251, 251, 223))),
              GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(edit, EM_SETBKGNDCOLOR, 1, 0)),
              RGB(251, 251, 223));
    if (QTextEdit* widget = Widget()) {
        SendMessageA(edit, EM_SETBKGNDCOLOR, 0, RGB(1, 2, 3));
        EXPECT_EQ(widget->palette().color(QPalette::Base), QColor(1, 2, 3));
        // Without ES_NOHIDESEL an unfocused selection does not show: it has the background's
        // colour.
        EXPECT_EQ(widget->palette().color(QPalette::Inactive, QPalette::Highlight),
                  QColor(1, 2, 3));
        HWND keeps = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE | ES_NOHIDESEL,
                                     0, 0, 50, 20, parent, nullptr, nullptr, nullptr);
        WindowRef window = FindWindowObject(keeps);
        ASSERT_TRUE(window && window->widget != nullptr);
        const QPalette palette = window->widget->palette();
        // With ES_NOHIDESEL the selection has to look the same with and without the focus.
        EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
                  palette.color(QPalette::Active, QPalette::Highlight));
        DestroyWindow(keeps);
    }
    // Each of these names must yield a control that takes text and selections like the one Make
    // creates by default.
    for (const char* cls : {RICHEDIT_CLASS20A, RICHEDIT_CLASS20W, MSFTEDIT_CLASS, "richedit"}) {
        HWND other = Make(parent, cls);
        ASSERT_NE(other, nullptr) << cls;
        SetWindowTextA(other, "same control");
        SetSel(5, -1, other);
        EXPECT_EQ(Sel(other).cpMin, 5) << cls;
        EXPECT_EQ(Text(other), "same control") << cls;
        DestroyWindow(other);
    }
}

INSTANTIATE_TEST_SUITE_P(Widgets, RichEditTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Becomes the suffix of the test names, so a failure tells at once
                             // which of the two runs it came from.
                             return info.param ? "Shown" : "Hidden";
                         });

} // namespace
