// Windows that draw their own frame: WM_NCCALCSIZE sets the client area, WM_NCHITTEST and the
// non-client mouse messages tell of the mouse over the frame, and WM_NCPAINT draws the frame
// through GetWindowDC into what the window shows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <vector>

#include "platform/user/Gdi.h"
#include "platform/user/Messages.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowImage.h"
#include "platform/user/WindowObject.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

struct SNonClientEvent {
    UINT message;
    WPARAM hit;
    POINT screen;
};
std::vector<SNonClientEvent> gEvents;
int gInset = 10; // the frame: gInset on the left and top, 5 on the right and bottom

// A frame of gInset pixels at the left and top and 5 at the right and bottom, painted red; the
// top band is a caption.
LRESULT FramedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCALCSIZE: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        rect->left += gInset;
        rect->top += gInset;
        rect->right -= 5;
        rect->bottom -= 5;
        return 0;
    }
    case WM_NCHITTEST: {
        RECT window;
        GetWindowRect(hwnd, &window);
        const int y = static_cast<int16_t>(HIWORD(lParam)) - window.top;
        return y < gInset ? HTCAPTION : HTCLIENT;
    }
    case WM_NCPAINT: {
        HDC dc = GetWindowDC(hwnd);
        RECT window;
        GetWindowRect(hwnd, &window);
        RECT all{0, 0, window.right - window.left, window.bottom - window.top};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, red);
        DeleteObject(red);
        ReleaseDC(hwnd, dc);
        return 0;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCMOUSEMOVE:
        gEvents.push_back(
            {message, wParam,
             POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))}});
        return 0;
    case WM_LBUTTONDOWN:
        gEvents.push_back({message, 0, POINT{}});
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &client, white);
        DeleteObject(white);
        EndPaint(hwnd, &paint);
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

class NonClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        gEvents.clear();
        gInset = 10;
        parent = CreateWindowExA(0, kttest::ClassFor(&DefWindowProcA), "", WS_POPUP, 0, 0, 200, 150,
                                 nullptr, nullptr, nullptr, nullptr);
        child = CreateWindowExA(0, kttest::ClassFor(&FramedProc), "", WS_CHILD | WS_VISIBLE, 20, 30,
                                100, 60, parent, nullptr, nullptr, nullptr);
        ASSERT_TRUE(parent && child);
    }
    void TearDown() override { DestroyWindow(parent); }
    HWND parent = nullptr;
    HWND child = nullptr;
};

TEST_F(NonClientTest, TheAnswerToNcCalcSizeIsTheClientArea)
{
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 100 - 10 - 5);
    EXPECT_EQ(client.bottom, 60 - 10 - 5);
    POINT origin{0, 0};
    ClientToScreen(child, &origin);
    RECT window;
    GetWindowRect(child, &window);
    EXPECT_EQ(origin.x - window.left, 10);
    EXPECT_EQ(origin.y - window.top, 10);

    // A new frame counts once the window is told its frame changed.
    gInset = 20;
    SetWindowPos(child, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 100 - 20 - 5);

    // A window answering as the default does keeps its styles' frame.
    HWND plain = CreateWindowExA(0, kttest::ClassFor(&DefWindowProcA), "", WS_CHILD | WS_BORDER, 0,
                                 0, 50, 40, parent, nullptr, nullptr, nullptr);
    GetClientRect(plain, &client);
    EXPECT_EQ(client.right, 50 - 2 * GetSystemMetrics(SM_CXBORDER));
}

TEST_F(NonClientTest, TheFramePaintedByNcPaintIsInTheWindowsPicture)
{
    const QImage image = RenderWindowToImage(parent);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(20 + 3, 30 + 3), QColor(255, 0, 0));       // frame, top left
    EXPECT_EQ(image.pixelColor(20 + 97, 30 + 57), QColor(255, 0, 0));     // frame, bottom right
    EXPECT_EQ(image.pixelColor(20 + 50, 30 + 30), QColor(255, 255, 255)); // client area
    EXPECT_EQ(image.pixelColor(5, 5), image.pixelColor(150, 120));        // the parent around it
}

TEST_F(NonClientTest, MouseOverTheFrameArrivesAsNonClientMessagesWithTheHitCode)
{
    ShowWindow(parent, SW_SHOW);
    WindowRef window = FindWindowObject(child);
    ASSERT_TRUE(window && window->widget);
    auto press = [&](QPoint at) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(at),
                          window->widget->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(window->widget, &event);
    };
    press(QPoint(40, 4)); // in the caption band
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].message, WM_NCLBUTTONDOWN);
    EXPECT_EQ(gEvents[0].hit, static_cast<WPARAM>(HTCAPTION));
    RECT rect;
    GetWindowRect(child, &rect);
    EXPECT_EQ(gEvents[0].screen.x, rect.left + 40);
    EXPECT_EQ(gEvents[0].screen.y, rect.top + 4);

    press(QPoint(40, 30)); // in the client area
    ASSERT_EQ(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[1].message, WM_LBUTTONDOWN);
}

} // namespace
