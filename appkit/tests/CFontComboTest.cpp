/*
 * Checks a combo that lists an item for each script of a font family, and a second one that
 * selects font sizes. The fixture swaps the enumerated families for three fixed ones, so names and
 * indexes do not depend on the installed fonts. That has to happen before a font combo is created,
 * since its creation already loads the list. Each font item owns an entry through its item data,
 * and a recording subclass follows when those entries go.
 */
#include "appkit/CFontCombo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/Controls.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "testsupport/QtTestApp.h"

namespace {

// A font combo that records the data of every item it is told is deleted.
class CRecordingFontCombo : public CFontCombo {
public:
    void DeleteItem(DELETEITEMSTRUCT* item) override
    {
        // The data is noted before the base class runs, because the base deletes the entry it
        // points to.
        if (item)
            deleted.push_back(item->itemData);
        CFontCombo::DeleteItem(item);
    }
    std::vector<DWORD_PTR> deleted;
};

class FontComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        SetFontFamiliesForEnumeration(&families);
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Fonts", WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = frame;
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        // families belongs to the fixture and goes with it, so the enumeration must stop using it
        // here.
        SetFontFamiliesForEnumeration(nullptr);
        // Bounded: a timer of another test's window may keep the queue from ever emptying.
        MSG msg;
        for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {}
    }
    static std::vector<std::string> Texts(CComboBox& combo)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            texts.emplace_back(text);
        }
        return texts;
    }
    const std::vector<SFontFamily> families{
        {"Zeta Serif", {ANSI_CHARSET}, false},
        {"Sample Sans", {ANSI_CHARSET, GREEK_CHARSET, RUSSIAN_CHARSET}, false},
        {"Mono Type", {ANSI_CHARSET}, true}};
    CWinApp app;
    CFrameWnd* frame = nullptr;
};

TEST_F(FontComboTest, AFamilyWithThreeScriptsIsListedThreeTimesAndGreekIsFoundByItsCharset)
{
    CFontCombo combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 160, 120), frame, 10065));
    // The three families give 1 + 3 + 1 = 5 items. They come out sorted by their text, not in the
    // order of the fixture, so the Greek one is at index 2.
    EXPECT_EQ(Texts(combo),
              (std::vector<std::string>{"Mono Type (Western)", "Sample Sans (Cyrillic)",
                                        "Sample Sans (Greek)", "Sample Sans (Western)",
                                        "Zeta Serif (Western)"}));

    const int greek = combo.SelectFont("Sample Sans", GREEK_CHARSET);
    EXPECT_EQ(greek, 2);
    EXPECT_EQ(combo.GetCurSel(), greek);
    const LOGFONT* font = combo.GetSelectedFontInfo();
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->lfFaceName, "Sample Sans");
    EXPECT_EQ(font->lfCharSet, GREEK_CHARSET);
    EXPECT_EQ(font->lfHeight, 90);
    EXPECT_EQ(font->lfWidth, 0);
    EXPECT_EQ(font->lfWeight, 400);
    EXPECT_EQ(combo.GetFontInfo("Sample Sans", RUSSIAN_CHARSET)->lfCharSet, RUSSIAN_CHARSET);

    // Face names match exactly: another letter case or a missing charset finds nothing.
    EXPECT_EQ(combo.GetFontIndex("sample sans", GREEK_CHARSET), -1);
    EXPECT_EQ(combo.GetFontIndex("Zeta Serif", GREEK_CHARSET), -1);
    EXPECT_EQ(combo.GetFontInfo("Absent", ANSI_CHARSET), nullptr);
    // A failed selection also clears the one before: the Greek item was selected until now.
    EXPECT_EQ(combo.SelectFont("Absent", ANSI_CHARSET), -1);
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(combo.GetSelectedFontInfo(), nullptr);
}

TEST_F(FontComboTest, EntriesGoWithTheirItemsEachExactlyOnce)
{
    CRecordingFontCombo combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 160, 120), frame, 10065));
    ASSERT_EQ(combo.GetCount(), 5);
    // Read before the deletion, after which index 0 belongs to the next item.
    const DWORD_PTR first = combo.GetItemData(0);
    combo.DeleteString(0); // through DeleteItem, which deletes the entry
    ASSERT_FALSE(combo.deleted.empty());
    EXPECT_EQ(combo.deleted.back(), first);

    combo.ResetFonts(); // entries deleted before the list empties: none reaches DeleteItem
    EXPECT_EQ(combo.GetCount(), 0);
    // Index 0 is the entry deleted by DeleteString above, so the loop starts at 1. What ResetFonts
    // caused after it may carry no data, or an entry already deleted would be deleted a second
    // time.
    for (size_t i = 1; i < combo.deleted.size(); ++i)
        EXPECT_EQ(combo.deleted[i], 0u);

    combo.LoadFonts();
    EXPECT_EQ(combo.GetCount(), 5);
    // The list is filled again first, so the window goes down while it still owns five entries.
    combo.DestroyWindow(); // the sanitizers catch a leaked or twice-deleted entry
    EXPECT_EQ(combo.GetSafeHwnd(), nullptr);
}

TEST_F(FontComboTest, SizesSelectByLeadingDigitsAndShowOtherNumbersAsText)
{
    CFontSizeCombo sizes;
    ASSERT_TRUE(
        sizes.Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWN, CRect(170, 0, 220, 120), frame, 10066));
    ASSERT_EQ(sizes.GetCount(), 17);
    CString text;
    sizes.GetLBText(sizes.GetCurSel(), text);
    EXPECT_STREQ(text, "12"); // the remembered size at creation
    EXPECT_EQ(sizes.GetSize(), 12);

    // No size 7 is listed, so the first item starting with that digit is taken, which is 72. The
    // size then reads 72 and not 7.
    sizes.Select(7);
    sizes.GetLBText(sizes.GetCurSel(), text);
    EXPECT_STREQ(text, "72");
    EXPECT_EQ(sizes.GetSize(), 72);

    // No item starts with "15", so nothing is selected and the number stands as text in the edit
    // part, where GetSize reads it.
    sizes.Select(15);
    EXPECT_EQ(sizes.GetCurSel(), -1);
    EXPECT_EQ(sizes.GetSize(), 15);

    // Text that does not start with a number reads as size 0.
    sizes.SetWindowText("big");
    EXPECT_EQ(sizes.GetSize(), 0);

    CFontSizeCombo preset;
    // A size set before the window exists is remembered and selected when the combo is created.
    preset.SetSize(20);
    ASSERT_TRUE(preset.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 50, 120), frame, 10067));
    preset.GetLBText(preset.GetCurSel(), text);
    EXPECT_STREQ(text, "20");
}

} // namespace
