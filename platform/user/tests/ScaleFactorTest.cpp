// At a scale factor of 2 (a screen of twice the pixel density), a dialog's text still fits its
// controls and image-list icons are scaled once, smoothly, instead of doubled pixel by pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/Gdi.h"
#include "platform/user/GdiObjects.h"
#include "platform/user/WindowImage.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

// The ids run on from 5001, so kKeep is 5002 and kLabel 5003; the test finds each control again
// through them.
enum : int { kConvert = 5001, kKeep, kLabel };

// Positions and sizes are in dialog units, which the dialog turns into pixels through its font.
// The room a control gets for its text therefore depends on the font, and that is what the test
// measures.
const KtDialogItem kItems[] = {
    {WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 7, 50, 14, kConvert, WC_BUTTONA, "&Convert",
     0},
    {WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 26, 80, 10, kKeep, WC_BUTTONA,
     "Keep input size", 0},
    {WS_VISIBLE | SS_LEFT, 0, 7, 40, 80, 8, kLabel, WC_STATICA, "Output directory:", 0},
};
const KtDialogTemplate kTemplate = {DS_SETFONT | WS_POPUP | WS_CAPTION,
                                    0,
                                    0,
                                    0,
                                    120,
                                    54,
                                    "Scaled",
                                    nullptr,
                                    nullptr,
                                    8,
                                    FW_NORMAL,
                                    0,
                                    "MS Sans Serif",
                                    static_cast<WORD>(std::size(kItems)),
                                    kItems};

// Answering TRUE to WM_INITDIALOG leaves the choice of the first focus to the dialog, and FALSE to
// everything else leaves it to the default handling.
INT_PTR QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST(ScaleFactor, AtTwoTheDialogIsTwiceAsDenseAndEveryTextFitsItsControl)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    HWND dialog = CreateDialogIndirectParamA(nullptr, &kTemplate, nullptr, &QuietProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    RECT client;
    GetClientRect(dialog, &client);
    // The scale changes only the picture: the client rectangle stays in unscaled units, so a
    // client 200 wide must give an image 400 wide.
    const QImage shot = RenderWindowToImage(dialog, 2.0);
    EXPECT_EQ(shot.width(), 2 * client.right);
    EXPECT_EQ(shot.height(), 2 * client.bottom);
    if (const char* keep = std::getenv("LUMETRA_SCREENSHOT_DIR"))
        shot.save(QString::fromStdString(std::string(keep) + "/dialog-at-2x.png"), "PNG");
    struct Case {
        int id;
        QStyle::ContentsType contents;
    };
    // CT_CustomBase serves here only as a mark for the label, which has no frame or indicator to
    // make room for.
    for (const Case c : {Case{kConvert, QStyle::CT_PushButton}, Case{kKeep, QStyle::CT_CheckBox},
                         Case{kLabel, QStyle::CT_CustomBase}}) {
        HWND control = GetDlgItem(dialog, c.id);
        char text[64];
        GetWindowTextA(control, text, sizeof(text));
        // The text is measured in the font the control itself reports, since another font would
        // give widths unrelated to what is drawn.
        const QFontMetrics metrics(
            QtFontOf(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0))));
        // TextShowMnemonic treats the ampersand as a prefix, so "&Convert" is measured as
        // "Convert".
        const QSize label = metrics.size(Qt::TextShowMnemonic, QString::fromUtf8(text));
        QStyleOptionButton option;
        option.text = QString::fromUtf8(text);
        // For the button and the check box the style adds its margins or its indicator to the text
        // size; the label needs the bare text size.
        const QSize needed =
            c.contents == QStyle::CT_CustomBase
                ? label
                : QApplication::style()->sizeFromContents(c.contents, &option, label, nullptr);
        RECT r;
        GetClientRect(control, &r);
        EXPECT_LE(needed.width(), r.right) << text;
        // The height is compared with the text alone, so vertical padding the style would like
        // does not count against a low control.
        EXPECT_LE(label.height(), r.bottom) << text;
    }
    DestroyWindow(dialog);
}

TEST(ScaleFactor, AtTwoImageListIconsAreScaledSmoothlyOnce)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    // A 16x16 icon of sharp black and white stripes one pixel wide.
    QImage icon(16, 16, QImage::Format_ARGB32);
    // Even columns are black and odd ones white, and qRgb makes each pixel opaque, so no grey
    // exists in the source.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            icon.setPixel(x, y, x % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    ASSERT_NE(list, nullptr);
    HBITMAP strip = CreateBitmap(16, 16, 1, 32, icon.constBits());
    ASSERT_GE(ImageList_Add(list, strip, nullptr), 0);

    // At a ratio of 2 these 32 device pixels are 16 logical ones, so the icon drawn at the origin
    // covers the whole canvas.
    QImage canvas(32, 32, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(2.0);
    // Red occurs nowhere in the icon, so a pixel left undrawn fails the match. Its qGray is 255 *
    // 11 / 32 = 87, which would pass as blended, so the matching count is the one that shows a
    // gap.
    canvas.fill(Qt::red);
    {
        // The scope ends the painter before the canvas is read, and the DC that draws through the
        // painter is unregistered while the painter still exists.
        QPainter painter(&canvas);
        HDC hdc = CreatePainterDc(nullptr, &painter, QPoint(0, 0));
        ASSERT_TRUE(ImageList_Draw(list, 0, hdc, 0, 0, ILD_NORMAL));
        UnregisterDc(hdc);
    }
    // The expected picture is one smooth step from 16 to 32 pixels. It is converted to the canvas
    // format so that the pixel values compare equal in all their bits.
    const QImage smooth = icon.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    int matching = 0, blended = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            matching += canvas.pixel(x, y) == smooth.pixel(x, y) ? 1 : 0;
            const int grey = qGray(canvas.pixel(x, y));
            blended += grey > 20 && grey < 235 ? 1 : 0;
        }
    EXPECT_EQ(matching, 32 * 32) << "every device pixel is the smoothly scaled icon's";
    EXPECT_GT(blended, 0) << "doubled pixels would leave only black and white";
    DeleteObject(strip);
    ImageList_Destroy(list);
}

} // namespace
