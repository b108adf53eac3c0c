/*
 * Tests the styled edit control and the two editors built around it, the pane and the panel. Text
 * goes in as memory blocks or imported files, the toolbar controls are worked through WM_COMMAND
 * messages, and the results are read from the inner edit control, the saved setting or exported
 * files. The text style is remembered in the registry between editors, so the fixture clears it
 * before each test. It also replaces the installed fonts with two fixed families, which makes the
 * font lists the same on any machine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appkit/AppkitResource.h"
#include "appkit/CEditPane.h"
#include "appkit/CEditPanel.h"
#include "appkit/CRegistry.h"
#include "appkit/CStyledEdit.h"
#include "appkit/CTextSetting.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/Controls.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/ModalHook.h"
#include "platform/user/Styles.h"
#include "testsupport/QtTestApp.h"

namespace {

namespace fs = std::filesystem;

// The block's size is the text's length with no closing zero, so the editors must go by the size
// and not look for a terminator.
CHandle BlockOf(const std::string& bytes)
{
    CHandle block;
    block.Append(reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<ULONG>(bytes.size()));
    return block;
}

// An empty block is handled apart, so no string is built from a buffer that may not exist.
std::string BytesOf(const CHandle& block)
{
    return block.GetSize()
               ? std::string(reinterpret_cast<const char*>(block.GetBuffer()), block.GetSize())
               : std::string();
}

// Binary mode keeps line ends and other bytes as they are on disk, which the exact comparisons
// need.
std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The environment variable must be set before this is called, since a path cannot be built from
// the null that getenv gives otherwise.
fs::path TestFile(const char* name) { return fs::path(std::getenv("LUMETRA_HOME")) / name; }

// Forgets the remembered style, as on a first run.
void ForgetTextStyle()
{
    // The key is closed here after use; without a key there is nothing to forget and the call does
    // nothing.
    if (HKEY app = CRegistry().GetAppRegistryKey()) {
        RegDeleteKeyA(app, "Text");
        RegCloseKey(app);
    }
}

class TextEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        // Set before any editor exists, so the font lists are filled from these families. The
        // pointer refers to a member of the fixture, so TearDown has to clear it before that
        // member is gone.
        SetFontFamiliesForEnumeration(&families);
        ForgetTextStyle();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Editors", WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = frame;
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        SetFontFamiliesForEnumeration(nullptr);
        // Bounded: a timer of another test's window may keep the queue from ever emptying.
        MSG msg;
        for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {}
    }
    // The pane, made in the frame at 500 x 300.
    void MakePane(CEditPane& pane)
    {
        ASSERT_TRUE(
            pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), frame, 100));
    }
    // The cast is unchecked: the editor passed in must already be created and own a text control
    // with this id.
    static CStyledEdit& TextOf(CWnd& editor)
    {
        return *static_cast<CStyledEdit*>(editor.GetDlgItem(IDC_KT_EDIT_TEXT));
    }
    // Gives an empty string when the list has no selection, which is how a test sees that the
    // current font is not among the entries.
    static CString SelectedFont(CWnd& editor, UINT listId)
    {
        auto* list = static_cast<CComboBox*>(editor.GetDlgItem(listId));
        CString text;
        if (list->GetCurSel() >= 0)
            list->GetLBText(list->GetCurSel(), text);
        return text;
    }
    // Only the second family has the Russian set, and both have Greek, so a face and a character
    // set have to be matched together.
    const std::vector<SFontFamily> families{
        {"Arial", {ANSI_CHARSET, GREEK_CHARSET}, false},
        {"Sample Sans", {ANSI_CHARSET, GREEK_CHARSET, RUSSIAN_CHARSET}, false}};
    CWinApp app;
    CFrameWnd* frame = nullptr;
};

TEST_F(TextEditorTest, StyledEditKeepsSizesInTwipsAndReadsShortRtfMarkersAsText)
{
    StRichEdit richEdit;
    CStyledEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 200, 100), frame, 1));
    CHandle marker = BlockOf("{\\rtf");
    edit.SetData(marker); // fewer than 6 bytes: plain text
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "{\\rtf");

    edit.SetSel(0, -1);
    edit.SetSize(11, false);
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    edit.GetSelectionCharFormat(format);
    // Heights are held in twips, 20 to the point: 11 points make 220.
    EXPECT_EQ(format.yHeight, 220);
    EXPECT_EQ(edit.GetSize(), 11);

    // Two runs in different faces: "one " in Arial and "two" in Sample Sans.
    CHandle two = BlockOf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Sample Sans;}}\\f0 one \\f1 two}");
    edit.SetData(two);
    edit.SetSel(0, -1);
    CString face;
    BYTE charSet = 0;
    // The selection spans both faces, so there is no single one to report. The range 0 to 2 below
    // lies inside the Arial run and succeeds.
    EXPECT_FALSE(edit.GetFont(face, charSet));
    edit.SetSel(0, 2);
    ASSERT_TRUE(edit.GetFont(face, charSet));
    EXPECT_STREQ(face, "Arial");

    // Called twice on purpose: centring sets the alignment and does not toggle it back to left.
    edit.SetCenterAlign();
    edit.SetCenterAlign();
    EXPECT_TRUE(edit.GetCenterAlign());
    EXPECT_FALSE(edit.GetLeftAlign());
}

TEST_F(TextEditorTest, AFirstRunGivesArialTwelvePointsWithoutEffects)
{
    CEditPane pane;
    MakePane(pane);
    CStyledEdit& text = TextOf(pane);
    CString face;
    // Starts at a value other than the expected 0, so the check proves that GetFont wrote it.
    BYTE charSet = 9;
    ASSERT_TRUE(text.GetFont(face, charSet));
    EXPECT_STREQ(face, "Arial");
    EXPECT_EQ(charSet, 0);
    EXPECT_EQ(text.GetSize(), 12);
    EXPECT_FALSE(text.GetBold() || text.GetItalic() || text.GetUnderline());
    EXPECT_STREQ(SelectedFont(pane, IDC_KT_PANE_FONT_LIST), "Arial (Western)");
    auto* sizes = static_cast<CFontSizeCombo*>(pane.GetDlgItem(IDC_KT_PANE_SIZE_LIST));
    EXPECT_EQ(sizes->GetSize(), 12);
    // The text fills the pane below the controls.
    CRect rect;
    text.GetWindowRect(&rect);
    pane.ScreenToClient(&rect);
    // In a pane of 500 x 300 the text keeps 4 pixels free on the left, right and bottom, giving
    // 496 and 296, and starts at 32 to leave room for the row of controls.
    EXPECT_EQ(rect, CRect(4, 32, 496, 296));
}

TEST_F(TextEditorTest, StyleButtonsAndListsStyleTheSelectionAndTheStyleIsRemembered)
{
    {
        CEditPane pane;
        MakePane(pane);
        CHandle words = BlockOf("styled words");
        pane.SetData(words);
        pane.SelectAll();
        auto* fonts = static_cast<CFontCombo*>(pane.GetDlgItem(IDC_KT_PANE_FONT_LIST));
        fonts->SelectFont("Sample Sans", GREEK_CHARSET);
        // Selecting an entry in code sends no CBN_SELCHANGE to the parent; only a user's choice
        // does. The test therefore sends the notice itself, here and for the size list.
        pane.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KT_PANE_FONT_LIST, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(fonts->GetSafeHwnd()));
        auto* sizes = static_cast<CFontSizeCombo*>(pane.GetDlgItem(IDC_KT_PANE_SIZE_LIST));
        sizes->Select(18);
        pane.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KT_PANE_SIZE_LIST, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(sizes->GetSafeHwnd()));
        // The centre button is clicked twice, and the text must still be centred afterwards.
        for (UINT id : {IDC_KT_BOLD, IDC_KT_UNDERLINE, IDC_KT_ALIGN_CENTER, IDC_KT_ALIGN_CENTER})
            pane.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                             reinterpret_cast<LPARAM>(pane.GetDlgItem(id)->GetSafeHwnd()));

        CStyledEdit& text = TextOf(pane);
        EXPECT_TRUE(text.GetBold());
        EXPECT_FALSE(text.GetItalic());
        EXPECT_TRUE(text.GetUnderline());
        EXPECT_TRUE(text.GetCenterAlign());
        EXPECT_EQ(text.GetSize(), 18);
        // The buttons must follow the selection's style: bold was clicked and shows checked,
        // italic was not and stays clear.
        EXPECT_EQ(static_cast<CBitmapCheckBox*>(pane.GetDlgItem(IDC_KT_BOLD))->GetCheck(), 1);
        EXPECT_EQ(static_cast<CBitmapCheckBox*>(pane.GetDlgItem(IDC_KT_ITALIC))->GetCheck(), 0);
        EXPECT_STREQ(SelectedFont(pane, IDC_KT_PANE_FONT_LIST), "Sample Sans (Greek)");

        CHandle out;
        pane.GetData(out, false); // remembers the style
        EXPECT_EQ(BytesOf(out), "styled words");
    }
    // The pane is already destroyed, so these values can come only from what GetData stored.
    const CTextSetting setting;
    EXPECT_STREQ(setting.GetFontName(), "Sample Sans");
    EXPECT_EQ(setting.GetCharSet(), GREEK_CHARSET);
    EXPECT_EQ(setting.GetFontSize(), 18);
    EXPECT_TRUE(setting.GetBold());
    EXPECT_FALSE(setting.GetItalic());
    EXPECT_TRUE(setting.GetUnderline());
    EXPECT_EQ(setting.GetAlignment(), PFA_CENTER);
    // Reads the stored value directly, so the check does not rely on the setting class agreeing
    // with itself.
    CRegistry stored("Text", "Font");
    EXPECT_STREQ(stored.GetTextValue(""), "Sample Sans");

    // A new editor given empty data starts in the remembered style.
    CEditPanel panel(frame);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    CHandle empty;
    panel.SetData(empty);
    CStyledEdit& text = TextOf(panel);
    EXPECT_TRUE(text.GetBold());
    EXPECT_EQ(text.GetSize(), 18);
    EXPECT_STREQ(SelectedFont(panel, IDC_KT_PANEL_FONT_LIST), "Sample Sans (Greek)");
    // Text typed into the empty editor must take the remembered style, not just show it on the
    // buttons. The selection after it covers the five new characters.
    text.ReplaceSel("typed");
    text.SetSel(0, 5);
    EXPECT_TRUE(text.GetBold());
    EXPECT_TRUE(text.GetUnderline());
}

TEST_F(TextEditorTest, ARememberedFaceNoLongerInstalledKeepsTheControlsFace)
{
    // The values set here reach the pane made below without a separate save call. The face is in
    // neither test family.
    CTextSetting setting;
    setting.SetFontName("Gone Face");
    setting.SetFontSize(20);
    setting.SetItalic(true);
    CEditPane pane;
    MakePane(pane);
    CStyledEdit& text = TextOf(pane);
    CString face;
    BYTE charSet = 0;
    ASSERT_TRUE(text.GetFont(face, charSet));
    EXPECT_STRNE(face, "Gone Face");
    // Only the missing face is dropped. The size and italic still apply, and the font list shows
    // no selection instead of a wrong one.
    EXPECT_EQ(text.GetSize(), 20);
    EXPECT_TRUE(text.GetItalic());
    EXPECT_EQ(SelectedFont(pane, IDC_KT_PANE_FONT_LIST), CString());
}

TEST_F(TextEditorTest, ExportAndImportCarryRtfAndPlainText)
{
    CEditPanel panel(frame);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    CHandle words = BlockOf("bold then plain");
    panel.SetData(words);
    // Makes just the word "bold" bold, so that the import can be checked for both a styled and an
    // unstyled part.
    panel.Select(0, 4);
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KT_BOLD, BN_CLICKED),
                      reinterpret_cast<LPARAM>(panel.GetDlgItem(IDC_KT_BOLD)->GetSafeHwnd()));
    const fs::path rtf = TestFile("styled.rtf");
    const fs::path plain = TestFile("styled.txt");
    panel.Export(rtf.c_str(), true);
    panel.Export(plain.c_str(), false);
    // A search limited to position 0 gives 0 only if the file begins with the marker.
    EXPECT_EQ(FileBytes(rtf).rfind("{\\rtf", 0), 0u);
    EXPECT_EQ(FileBytes(plain), "bold then plain");

    // Emptied first, so the text found after the import must have come from the file.
    panel.Empty();
    EXPECT_STREQ(panel.GetText(), "");
    panel.Import(rtf.c_str());
    EXPECT_STREQ(panel.GetText(), "bold then plain");
    panel.Select(0, 4);
    EXPECT_TRUE(TextOf(panel).GetBold());
    // Position 5 is the start of "then", past the bold run.
    panel.Select(5, 4);
    EXPECT_FALSE(TextOf(panel).GetBold());

    panel.Import(plain.c_str());
    EXPECT_STREQ(panel.GetText(), "bold then plain");
    panel.Import(TestFile("missing.txt").c_str()); // nothing happens, nothing is said
    EXPECT_STREQ(panel.GetText(), "bold then plain");
}

TEST_F(TextEditorTest, AFileOverTheLimitOrPast32BitsIsRefusedWithAMessage)
{
    CEditPanel panel(frame);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    CHandle words = BlockOf("kept");
    panel.SetData(words);
    // The first length is one byte over the limit. The second would become 10 if cut to 32 bits
    // and would then pass a size check, so the comparison has to use the full 64-bit length.
    for (ULONGLONG length : {CTextEditor::kMaxImportBytes + 1, (ULONGLONG{1} << 32) + 10}) {
        const fs::path big = TestFile("big.txt");
        {
            // The inner scope closes the file before the import opens it.
            CFile file(big.c_str(), CFile::modeCreate | CFile::modeWrite);
            ASSERT_TRUE(file.IsOpen());
            ASSERT_TRUE(file.SetLength(length)); // sparse: no disk is used
        }
        std::vector<std::string> messages;
        // Answers the message box in place of a user, who would otherwise have to close it, and
        // keeps its text for the checks.
        CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
            messages.push_back(request.text);
            *result = IDOK;
            return true;
        });
        panel.Import(big.c_str());
        // One message and no more, with the earlier text still in place: the file is refused
        // before anything is replaced.
        ASSERT_EQ(messages.size(), 1u) << length;
        EXPECT_NE(messages[0].find("too large"), std::string::npos);
        EXPECT_STREQ(panel.GetText(), "kept");
        fs::remove(big);
    }
}

TEST_F(TextEditorTest, HostileRtfIsReadWithinTheReadersLimits)
{
    // Strains the reader in three ways: a table of 5000 fonts, groups nested 200000 deep and an
    // enormous font size.
    std::string rtf = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 5000; ++i)
        rtf += "{\\f" + std::to_string(i) + " Face" + std::to_string(i) + ";}";
    rtf +=
        "}" + std::string(200000, '{') + "\\fs999999999 deep" + std::string(200000, '}') + " tail}";
    const fs::path hostile = TestFile("hostile.rtf");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // import reads it.
    std::ofstream(hostile, std::ios::binary) << rtf;
    CEditPanel panel(frame);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.Import(hostile.c_str());
    const std::string text(panel.GetText());
    // The word stands after the nested groups, so finding it shows that the reader came out of
    // them and went on.
    EXPECT_NE(text.find("tail"), std::string::npos);
    panel.SelectAll();
    // 1638 points are 32760 twips, so the clamped height still fits in a signed 16-bit number.
    EXPECT_LE(TextOf(panel).GetSize(), 1638); // sizes are clamped
}

} // namespace
