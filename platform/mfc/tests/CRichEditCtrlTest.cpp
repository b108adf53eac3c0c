// The rich edit wrapper over the real control: run-time class, selections, formats, streams,
// undo and read-only, and EN_SELCHANGE reaching the parent's message map.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/CControls.h"
#include "platform/mfc/CRichEditCtrl.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/tests/MfcTestSupport.h"

namespace {

// The message map entries match on this id, so the control must be created with it. The second
// control gets the next id, which keeps its notifications out of these handlers.
constexpr UINT kTextId = 10078;

// Records what reaches the parent, so a test can count notifications and look at the reported
// ranges.
class CRichParent : public CWnd {
public:
    std::vector<CHARRANGE> moves;
    int changes = 0;

protected:
    void OnSelChange(NMHDR* header, LRESULT* result)
    {
        // NMHDR is the first member of SELCHANGE, which makes the cast valid. The range is copied
        // because the structure belongs to the sender.
        moves.push_back(reinterpret_cast<SELCHANGE*>(header)->chrg);
        *result = 0;
    }
    void OnChange() { ++changes; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRichParent, CWnd)
    ON_NOTIFY(EN_SELCHANGE, kTextId, OnSelChange)
    ON_CONTROL(EN_CHANGE, kTextId, OnChange)
END_MESSAGE_MAP()

DWORD ToString(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* taken)
{
    // The cookie is the std::string given in EDITSTREAM. The control may call this several times,
    // and a piece has no terminator, so it is appended by its count.
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer),
                                                   static_cast<size_t>(size));
    *taken = size;
    // Zero tells the control to go on; another value would stop the stream.
    return 0;
}

// The control fetches its input in pieces, so the position has to survive from one callback to the
// next.
struct SReader {
    std::string data;
    size_t pos = 0;
};

DWORD FromString(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got)
{
    auto* reader = reinterpret_cast<SReader*>(cookie);
    // With 10 bytes of data and a size of 4 the calls hand out 4, 4, 2 and then 0, and the 0 ends
    // the stream.
    const size_t n = std::min(static_cast<size_t>(size), reader->data.size() - reader->pos);
    std::memcpy(buffer, reader->data.data() + reader->pos, n);
    reader->pos += n;
    *got = static_cast<LONG>(n);
    return 0;
}

class RichEditCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order counts: AfxInitRichEdit makes the rich edit window class available to Create,
        // and the parent must exist before its child.
        kttest::EnsureMfcQtApp();
        ASSERT_TRUE(AfxInitRichEdit());
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(text.Create(WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, CRect(0, 0, 200, 100),
                                &parent, kTextId));
    }
    // Destroying the parent takes its child windows along while both C++ objects are still alive.
    void TearDown() override { parent.DestroyWindow(); }
    CRichParent parent;
    CRichEditCtrl text;
};

TEST_F(RichEditCtrlTest, IsItsOwnKindOfWindow)
{
    EXPECT_TRUE(text.IsKindOf(RUNTIME_CLASS(CRichEditCtrl)));
    EXPECT_TRUE(text.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(text.IsKindOf(RUNTIME_CLASS(CEdit)));
    // The handle leads back to this very object, not to a temporary wrapper.
    EXPECT_EQ(CWnd::FromHandle(text.m_hWnd), &text);
    char name[32] = {};
    GetClassNameA(text.m_hWnd, name, sizeof(name));
    EXPECT_STREQ(name, RICHEDIT_CLASSA);

    // A control made elsewhere becomes one by subclassing.
    HWND raw = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                               nullptr, nullptr, nullptr);
    CRichEditCtrl bound;
    ASSERT_TRUE(bound.SubclassWindow(raw));
    // Before SubclassWindow the handle had no CRichEditCtrl behind it; now the lookup finds the
    // bound object and its run-time class.
    EXPECT_TRUE(CWnd::FromHandle(raw)->IsKindOf(RUNTIME_CLASS(CRichEditCtrl)));
}

TEST_F(RichEditCtrlTest, SelectionsFormatsAndStreams)
{
    text.SetWindowText("left\nright");
    // The line break counts as one position, so "right" starts at 5; an end of -1 means the end of
    // the text.
    text.SetSel(5, -1);
    LONG start = 0, end = 0;
    text.GetSel(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, text.GetTextLength());
    EXPECT_STREQ(text.GetSelText(), "right");
    EXPECT_EQ(text.GetSelectionType(), SEL_TEXT | SEL_MULTICHAR);

    CHARFORMAT format{};
    // Only the fields named in the mask are applied. cbSize stays zero here, so the wrapper has to
    // supply it, as the check on got.cbSize shows for the reading side.
    format.dwMask = CFM_BOLD | CFM_SIZE;
    format.dwEffects = CFE_BOLD;
    // Heights are in twips, 20 to the point, so 11 points are 220. The integer division in the
    // check accepts 220 to 239.
    format.yHeight = 11 * 20;
    ASSERT_TRUE(text.SetSelectionCharFormat(format));
    CHARFORMAT got{};
    const DWORD mask = text.GetSelectionCharFormat(got);
    EXPECT_EQ(got.cbSize, sizeof(CHARFORMAT));
    EXPECT_NE(mask & CFM_BOLD, 0u);
    EXPECT_NE(got.dwEffects & CFE_BOLD, 0u);
    EXPECT_EQ(got.yHeight / 20, 11);

    PARAFORMAT para{};
    para.dwMask = PFM_ALIGNMENT;
    para.wAlignment = PFA_RIGHT;
    ASSERT_TRUE(text.SetParaFormat(para));
    PARAFORMAT gotPara{};
    EXPECT_NE(text.GetParaFormat(gotPara) & PFM_ALIGNMENT, 0u);
    EXPECT_EQ(gotPara.wAlignment, PFA_RIGHT);

    CHARFORMAT def{};
    def.dwMask = CFM_FACE;
    std::strcpy(def.szFaceName, "Arial");
    ASSERT_TRUE(text.SetDefaultCharFormat(def));
    CHARFORMAT gotDef{};
    text.GetDefaultCharFormat(gotDef);
    EXPECT_STREQ(gotDef.szFaceName, "Arial");

    // Out as RTF through the wrapper, into a second control, the same text and formats.
    std::string rtf;
    // StreamOut returns the number of bytes written, which must match what the callback collected.
    EDITSTREAM out{reinterpret_cast<DWORD_PTR>(&rtf), 0, &ToString};
    const LONG written = text.StreamOut(SF_RTF, out);
    EXPECT_EQ(written, static_cast<LONG>(rtf.size()));
    CRichEditCtrl copy;
    ASSERT_TRUE(copy.Create(0, CRect(0, 0, 100, 50), &parent, kTextId + 1));
    SReader reader{rtf};
    EDITSTREAM in{reinterpret_cast<DWORD_PTR>(&reader), 0, &FromString};
    copy.StreamIn(SF_RTF, in);
    CString a, b;
    text.GetWindowText(a);
    copy.GetWindowText(b);
    EXPECT_STREQ(a, b);
    // Position 5 is the "r" of "right", which was made bold and right-aligned, so one character
    // shows that both formats came across.
    copy.SetSel(5, 6);
    CHARFORMAT copied{};
    copy.GetSelectionCharFormat(copied);
    EXPECT_NE(copied.dwEffects & CFE_BOLD, 0u);
    PARAFORMAT copiedPara{};
    copy.GetParaFormat(copiedPara);
    EXPECT_EQ(copiedPara.wAlignment, PFA_RIGHT);
}

TEST_F(RichEditCtrlTest, UndoReadOnlyAndNotificationsThroughTheMessageMap)
{
    text.SetWindowText("abc");
    // The text is set before the mask is switched on, so that change is not counted. The call
    // returns the previous mask, which starts as ENM_NONE.
    EXPECT_EQ(text.SetEventMask(ENM_CHANGE | ENM_SELCHANGE), ENM_NONE);
    EXPECT_EQ(text.GetEventMask(), ENM_CHANGE | ENM_SELCHANGE);
    text.SetSel(0, 1);
    ASSERT_EQ(parent.moves.size(), 1u);
    EXPECT_EQ(parent.moves[0].cpMin, 0);
    EXPECT_EQ(parent.moves[0].cpMax, 1);

    // Removes the selected "a" and puts it on the clipboard, which is why pasting is possible
    // next. The one edit must bring exactly one EN_CHANGE.
    text.Cut();
    EXPECT_EQ(parent.changes, 1);
    EXPECT_TRUE(text.CanPaste());
    ASSERT_TRUE(text.CanUndo());
    EXPECT_TRUE(text.Undo());
    CString now;
    text.GetWindowText(now);
    EXPECT_STREQ(now, "abc");

    EXPECT_TRUE(text.SetReadOnly());
    text.SetSel(0, -1);
    // Everything is selected, yet a read-only control keeps its text. The selection stays, so the
    // second Clear below empties the control without selecting again.
    text.Clear();
    text.GetWindowText(now);
    EXPECT_STREQ(now, "abc");
    text.SetReadOnly(FALSE);
    text.Clear();
    EXPECT_EQ(text.GetTextLength(), 0);
    EXPECT_TRUE(text.GetModify());
}

} // namespace
