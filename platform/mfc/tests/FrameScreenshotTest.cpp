// A frame window with its tool bar, status bar and a panel made from a dialog template,
// rendered offscreen to a PNG and compared with what the template says: each control stands
// where its dialog units put it, between the bars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>

#include <cstdlib>
#include <string>

#include "platform/mfc/CControlBar.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/tests/MfcTestSupport.h"
#include "platform/mfc/tests/data/MfcTestIds.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogUnits.h"
#include "platform/user/ListView.h"
#include "platform/user/WindowImage.h"
#include "testsupport/TempHome.h"
#include "testsupport/TestPalettes.h"

namespace {

// Builds a frame with two bars and a pane, renders it into an image and judges it by window
// rectangles and pixels. LoadFrame creates the window, which brings OnCreate to build the bars and
// the pane; a test then sizes the frame, puts a panel or a list into the pane, runs one idle pass
// and takes the picture. The application object has to exist before the frame, and the frame must
// be its main window before the idle pass. The frame deletes itself with its window, after which
// the message queue is emptied for the next test.
class CShotFrame : public CFrameWnd {
public:
    CToolBar m_toolBar;
    CStatusBar m_statusBar;
    CWnd m_pane;

protected:
    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_STATE};
        // The order matters: a bar needs its window before buttons or panes can be loaded into it.
        // Returning -1 makes the creation of the frame fail, which the tests see as a failed
        // LoadFrame.
        if (!m_toolBar.Create(this) || !m_toolBar.LoadToolBar(IDR_TESTFRAME) ||
            !m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 2))
            return -1;
        // The id AFX_IDW_PANE_FIRST marks the child that receives the room left by the bars. Its
        // size of 1 by 1 is a placeholder until the frame's layout runs.
        if (!m_pane.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_PANE_FIRST))))
            return -1;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CShotFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CRect RectIn(HWND child, CWnd& ancestor)
{
    CRect rect;
    ::GetWindowRect(child, &rect);
    // Screen coordinates serve as common ground, so this works for a child at any depth below the
    // ancestor.
    ancestor.ScreenToClient(&rect);
    return rect;
}

// A template rectangle in dialog units, in pixels of the panel's client area.
CRect TemplateRect(HWND panel, int x, int y, int cx, int cy)
{
    // CRect takes edges and not sizes: x 10, y 8, width 40 and height 20 become the edges 10, 8,
    // 50, 28. The mapping then scales them by the base units of the panel's font.
    CRect rect(x, y, x + cx, y + cy);
    ::MapDialogRect(panel, &rect);
    return rect;
}

// A limit of 40 on the scale from 0 to 255 accepts near-black as well as pure black.
bool IsBlack(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 40; }

TEST(FrameScreenshot, PanelControlsStandWhereTheirDialogUnitsPutThemBetweenTheBars)
{
    kttest::EnsureMfcQtApp();
    CWinApp app("Screenshot Test");
    auto* frame = new CShotFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_TESTFRAME, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 480, 360);
    CDialog panel;
    ASSERT_TRUE(panel.Create(IDD_PANEL, &frame->m_pane));
    frame->ShowWindow(SW_SHOWNA);
    // No message loop runs here, so the idle work that updates buttons and panes is called by
    // hand, and it must come before the picture.
    app.OnIdle(0);
    frame->UpdateWindow();

    const QImage shot = RenderWindowToImage(frame->m_hWnd);
    CRect client;
    frame->GetClientRect(&client);
    // The picture has the size of the client area, so client coordinates serve directly as pixel
    // positions further down.
    ASSERT_EQ(shot.width(), client.Width());
    ASSERT_EQ(shot.height(), client.Height());
    const std::string folder = kttest::MakeTempDir("lumetra-shot");
    const std::string png = folder + "/frame-with-panel.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(png), "PNG"));
    // Loading the file again shows that a readable image was written, and not just that save
    // reported success.
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), shot.size());
    kttest::RemoveTree(folder);
    // For a person to look at: LUMETRA_SCREENSHOT_DIR keeps a copy.
    if (const char* keep = std::getenv("LUMETRA_SCREENSHOT_DIR"))
        shot.save(QString::fromStdString(std::string(keep) + "/frame-with-panel.png"), "PNG");

    // The bars take the edges; the panel starts where the tool bar ends.
    const CRect tool = RectIn(frame->m_toolBar.m_hWnd, *frame);
    const CRect status = RectIn(frame->m_statusBar.m_hWnd, *frame);
    const CRect origin = RectIn(panel.m_hWnd, *frame);
    EXPECT_EQ(tool.top, 0);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(origin.top, tool.bottom);

    // Each swatch is black exactly inside the rectangle its dialog units give, and not just
    // outside it.
    struct Swatch {
        int id;
        CRect units; // x, y, width, height in the template
    } swatches[] = {{IDC_PANEL_SWATCH, CRect(10, 8, 40, 20)},
                    {IDC_PANEL_BAR, CRect(100, 60, 90, 12)}};
    for (const Swatch& s : swatches) {
        // The right and bottom of units hold a width and a height, which is what TemplateRect
        // expects. For the bar, 100 + 90 gives a right edge of 190 units.
        CRect expected =
            TemplateRect(panel.m_hWnd, s.units.left, s.units.top, s.units.right, s.units.bottom);
        // The mapped rectangle is relative to the panel, while the picture starts at the frame's
        // client corner.
        expected.OffsetRect(origin.left, origin.top);
        SCOPED_TRACE(s.id);
        EXPECT_EQ(RectIn(panel.GetDlgItem(s.id)->m_hWnd, *frame), expected);
        ASSERT_LT(expected.bottom + 2, status.top) << "the swatch must lie above the status bar";
        EXPECT_TRUE(IsBlack(shot, expected.left, expected.top));
        // The right and bottom edges of a rectangle lie one past its last pixel, hence the - 1.
        EXPECT_TRUE(IsBlack(shot, expected.right - 1, expected.bottom - 1));
        EXPECT_TRUE(IsBlack(shot, expected.CenterPoint().x, expected.CenterPoint().y));
        // Both left - 2 and right + 1 are the second pixel outside the swatch, so the pixel
        // directly at the edge is not judged. Top and bottom are sampled the same way.
        EXPECT_FALSE(IsBlack(shot, expected.left - 2, expected.CenterPoint().y));
        EXPECT_FALSE(IsBlack(shot, expected.right + 1, expected.CenterPoint().y));
        EXPECT_FALSE(IsBlack(shot, expected.CenterPoint().x, expected.top - 2));
        EXPECT_FALSE(IsBlack(shot, expected.CenterPoint().x, expected.bottom + 1));
    }

    // The panel is a local object whose window sits inside the frame, so it is taken down first,
    // while its parent still exists.
    panel.DestroyWindow();
    frame->DestroyWindow();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

double MeanLightness(const QImage& image)
{
    // The result runs from 0 for black to 255 for white. The image must not be empty, because the
    // sum is divided by its number of pixels.
    long long sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return static_cast<double>(sum) / (image.width() * image.height());
}

// The same frame (tool bar, a list of files, status bar) under the desktop's light palette and
// under a dark one: it follows the palette. LUMETRA_SCREENSHOT_DIR keeps both pictures.
TEST(FrameScreenshot, AFrameWithToolBarListAndStatusBarFollowsTheLightOrDarkPalette)
{
    kttest::EnsureMfcQtApp();
    // The palette is shared by the whole application, so the current one is kept and put back
    // after the dark picture.
    const QPalette light = QApplication::palette();
    CWinApp app("Screenshot Test");
    auto* frame = new CShotFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_TESTFRAME, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 480, 300);
    CRect pane;
    frame->m_pane.GetClientRect(&pane);
    // The list is a plain window without a wrapper object; as a child of the pane it is destroyed
    // together with the frame.
    HWND list = ::CreateWindowExA(
        WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
        0, 0, pane.Width(), pane.Height(), frame->m_pane.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    const char* columns[] = {"File", "Duration", "Output"};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = c == 0 ? 180 : 120;
        // The structure also serves for reading, so its text pointer is not const. When inserting,
        // the control only reads the text.
        column.pszText = const_cast<char*>(columns[c]);
        ::SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    }
    const char* files[] = {"holiday.mpg", "interview.avi", "concert.wmv"};
    for (int i = 0; i < 3; ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<char*>(files[i]);
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    frame->ShowWindow(SW_SHOWNA);
    app.OnIdle(0);
    // Measured again because showing the frame and the idle pass may have changed the layout since
    // the list was created.
    frame->m_pane.GetClientRect(&pane);
    ::MoveWindow(list, 0, 0, pane.Width(), pane.Height(), TRUE);

    const QImage lightShot = RenderWindowToImage(frame->m_hWnd);
    QApplication::setPalette(kttest::DarkPalette());
    // Qt tells the widgets about a new palette through events, which must be delivered before the
    // second picture is taken.
    QCoreApplication::processEvents();
    const QImage darkShot = RenderWindowToImage(frame->m_hWnd);
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    if (const char* keep = std::getenv("LUMETRA_SCREENSHOT_DIR")) {
        lightShot.save(QString::fromStdString(std::string(keep) + "/frame-light.png"), "PNG");
        darkShot.save(QString::fromStdString(std::string(keep) + "/frame-dark.png"), "PNG");
    }
    // A frame painted in fixed colours would give the same mean twice and so miss one of the two
    // limits.
    EXPECT_GT(MeanLightness(lightShot), 180);
    EXPECT_LT(MeanLightness(darkShot), 80);

    frame->DestroyWindow();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

} // namespace
