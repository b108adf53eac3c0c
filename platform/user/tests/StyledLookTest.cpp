// Under a dark palette and Qt's Fusion style, a dialog with every standard control renders dark
// with light text: the controls are drawn by the application's style and palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/GdiObjects.h"
#include "platform/user/ListView.h"
#include "platform/user/WindowImage.h"
#include "platform/user/tests/UserTestSupport.h"
#include "testsupport/TestPalettes.h"

namespace {

enum : int { kButton = 2001, kCheck, kRadio, kGroup, kLabel, kProgress, kSlider, kTabs, kList };

// One item for each kind of control, in dialog units. The label lies inside the group box, so the
// measurement of the group also takes in the label's pixels.
const KtDialogItem kItems[] = {
    {WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 7, 50, 14, kButton, WC_BUTTONA, "&Convert",
     0},
    {WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 26, 60, 10, kCheck, WC_BUTTONA, "Keep size",
     0},
    {WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 7, 40, 60, 10, kRadio, WC_BUTTONA, "PAL", 0},
    {WS_VISIBLE | BS_GROUPBOX, 0, 75, 4, 90, 50, kGroup, WC_BUTTONA, "Output", 0},
    {WS_VISIBLE | SS_LEFT, 0, 80, 18, 80, 10, kLabel, WC_STATICA, "Output directory", 0},
    {WS_VISIBLE, 0, 7, 60, 158, 10, kProgress, PROGRESS_CLASSA, "", 0},
    {WS_VISIBLE | WS_TABSTOP, 0, 7, 74, 158, 16, kSlider, TRACKBAR_CLASSA, "", 0},
    {WS_VISIBLE | WS_TABSTOP, 0, 7, 94, 158, 30, kTabs, WC_TABCONTROLA, "", 0},
    {WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE, 7, 128, 158, 50,
     kList, WC_LISTVIEWA, "", 0},
};
// The size of 172 by 184 units leaves a margin around the items: the widest end at 7 + 158 = 165
// and the list at 128 + 50 = 178.
const KtDialogTemplate kTemplate = {DS_SETFONT | WS_POPUP | WS_CAPTION,
                                    0,
                                    0,
                                    0,
                                    172,
                                    184,
                                    "Look",
                                    nullptr,
                                    nullptr,
                                    8,
                                    FW_NORMAL,
                                    0,
                                    "MS Sans Serif",
                                    static_cast<WORD>(std::size(kItems)),
                                    kItems};

// Only WM_INITDIALOG is answered, with TRUE for the default focus; the rest falls through to the
// dialog's own handling.
INT_PTR QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The mean lightness (0-255) and the lightest pixel's lightness over a control's rectangle.
struct SLightness {
    double mean = 0;
    int lightest = 0;
};
// Walks the control's rectangle in the image and gathers the qGray of each pixel. It expects an
// image whose top left is the dialog's client origin and which has one pixel per window unit, so a
// shot at a scale of 2 would be read in the wrong places.
SLightness LightnessOver(const QImage& image, HWND dialog, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    POINT origin{0, 0};
    // The control's rectangle is in screen coordinates; subtracting the screen position of the
    // client origin turns it into image coordinates.
    ClientToScreen(dialog, &origin);
    SLightness result;
    long long sum = 0, count = 0;
    for (int y = r.top - origin.y; y < r.bottom - origin.y; ++y)
        for (int x = r.left - origin.x; x < r.right - origin.x; ++x) {
            // Pixels outside the image are left out of both the sum and the count, so a control
            // that is cut off is judged by its visible part.
            if (!image.valid(x, y))
                continue;
            const int l = qGray(image.pixel(x, y));
            sum += l;
            ++count;
            result.lightest = std::max(result.lightest, l);
        }
    // Without a pixel inside the image the mean is 0 instead of a division by zero.
    result.mean = count > 0 ? static_cast<double>(sum) / count : 0;
    return result;
}

TEST(StyledLook, ADarkPaletteMakesEveryStandardControlDarkWithLightText)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    kttest::PaletteScope restore;
    // Fusion draws from the palette on each platform, so the thresholds below do not depend on a
    // native theme. The application takes ownership of the style.
    QApplication::setStyle(QStyleFactory::create("Fusion"));

    HWND dialog = CreateDialogIndirectParamA(nullptr, &kTemplate, nullptr, &QuietProc, 0);
    ASSERT_NE(dialog, nullptr);
    CheckDlgButton(dialog, kCheck, BST_CHECKED);
    SendDlgItemMessageA(dialog, kProgress, PBM_SETPOS, 50, 0);
    // The tab control is expected to show light text below, and without a tab it would have none.
    TCITEMA tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = const_cast<char*>("Video");
    SendDlgItemMessageA(dialog, kTabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&tab));
    HWND list = GetDlgItem(dialog, kList);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 200;
    column.pszText = const_cast<char*>("File");
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    for (const char* name : {"first.mpg", "second.avi"}) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        // An index beyond the end appends, so the rows keep the order of the names.
        item.iItem = 99;
        item.pszText = const_cast<char*>(name);
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    ShowWindow(dialog, SW_SHOW);
    const char* keep = std::getenv("LUMETRA_SCREENSHOT_DIR");
    // The light picture has to be taken before the palette changes; without the environment
    // variable neither picture is saved.
    if (keep != nullptr)
        RenderWindowToImage(dialog).save(
            QString::fromStdString(std::string(keep) + "/dialog-light.png"), "PNG");
    QApplication::setPalette(kttest::DarkPalette());
    // Lets the events posted by the palette change reach the windows before they are rendered.
    QCoreApplication::processEvents();
    const QImage shot = RenderWindowToImage(dialog);
    ASSERT_FALSE(shot.isNull());
    if (keep != nullptr)
        shot.save(QString::fromStdString(std::string(keep) + "/dialog-dark.png"), "PNG");

    // The face of the dialog is dark over most of it.
    long long dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    // The product comes before the division, so the limit of eight tenths is not rounded down
    // early: 100 by 100 pixels need more than 8000 dark ones.
    EXPECT_GT(dark, shot.width() * shot.height() * 8 / 10);
    // Each control is dark, and those with text show it light.
    struct Case {
        int id;
        bool hasText;
    };
    // The progress bar and the slider have no text, so only their mean is checked.
    for (const Case c : {Case{kButton, true}, Case{kCheck, true}, Case{kRadio, true},
                         Case{kGroup, true}, Case{kLabel, true}, Case{kProgress, false},
                         Case{kSlider, false}, Case{kTabs, true}, Case{kList, true}}) {
        const SLightness l = LightnessOver(shot, dialog, c.id);
        EXPECT_LT(l.mean, 110) << "control " << c.id;
        if (c.hasText) {
            // Glyphs cover few pixels: they hardly raise the mean but do set the lightest value,
            // so a dark control with light text passes both limits.
            EXPECT_GT(l.lightest, 180) << "control " << c.id;
        }
    }
    DestroyWindow(dialog);
}

} // namespace
