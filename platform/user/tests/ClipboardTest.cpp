// Clipboard formats: registration by name, the clipboard's format list, and the rich edit
// control's EM_CANPASTE for the registered RTF formats.
#include "platform/user/Clipboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "platform/user/Messages.h"
#include "platform/user/RichEdit.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

// Checks registered clipboard formats, the clipboard's list of them and what a rich edit control
// agrees to paste. The later test puts MIME data on the Qt clipboard and reads it back through the
// Windows-style calls, so each test first needs a running QApplication.
class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kttest::EnsureQtApp()); }
};

TEST_F(ClipboardTest, ANameRegistersOnceWhateverItsLetterCase)
{
    const UINT format = RegisterClipboardFormatA("Persist Object");
    // Registered formats start at 0xC000, above the predefined ones such as CF_TEXT.
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatA("persist object"), format);
    EXPECT_NE(RegisterClipboardFormatA("Another Format"), format);
    EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
    EXPECT_EQ(RegisterClipboardFormatA(nullptr), 0u);
    char name[8];
    // Eight bytes hold seven characters and the terminator, so "Persist Object" is cut to
    // "Persist".
    EXPECT_EQ(GetClipboardFormatNameA(format, name, sizeof name), 7);
    EXPECT_STREQ(name, "Persist");
    // A predefined format has no registered name, hence 0.
    EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, name, sizeof name), 0);
}

TEST_F(ClipboardTest, TheListHoldsTextRtfAndRegisteredMimeTypes)
{
    const UINT html = RegisterClipboardFormatA("text/html");
    const UINT rtf = RegisterClipboardFormatA(CF_RTF);
    auto* mime = new QMimeData;
    mime->setText(QStringLiteral("words"));
    mime->setHtml(QStringLiteral("<b>words</b>"));
    // The clipboard takes ownership of the QMimeData, so the test never deletes it.
    QApplication::clipboard()->setMimeData(mime);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(html));
    EXPECT_FALSE(IsClipboardFormatAvailable(rtf));
    int counted = 0;
    // Passing 0 starts the walk, each result leads to the next format, and 0 ends it.
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
        ++counted;
    EXPECT_EQ(counted, CountClipboardFormats());
    EXPECT_EQ(counted, 4); // three text formats and the HTML one

    HWND edit = CreateWindowExA(0, "RICHEDIT", "", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(SendMessageA(edit, EM_CANPASTE, CF_TEXT, 0));
    EXPECT_FALSE(SendMessageA(edit, EM_CANPASTE, rtf, 0));  // no RTF on the clipboard
    EXPECT_FALSE(SendMessageA(edit, EM_CANPASTE, html, 0)); // not a format it pastes

    auto* rich = new QMimeData;
    rich->setText(QStringLiteral("words"));
    rich->setData("text/rtf", "{\\rtf1 words}");
    QApplication::clipboard()->setMimeData(rich);
    EXPECT_TRUE(IsClipboardFormatAvailable(rtf));
    EXPECT_TRUE(SendMessageA(edit, EM_CANPASTE, rtf, 0));
    // The RTF variant without objects is accepted too, though only text/rtf was set.
    EXPECT_TRUE(SendMessageA(edit, EM_CANPASTE, RegisterClipboardFormatA(CF_RTFNOOBJS), 0));
    DestroyWindow(edit);
    QApplication::clipboard()->clear();
}

} // namespace
