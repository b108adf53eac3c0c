// The painting of the video window, apart from the graph side: the drawing declarations of the
// window system and the media runtime's bitmap header may not meet in one source.
#include "graph/CDirectShowWindow.h"

#include "platform/user/Gdi.h"
#include "platform/user/WindowFunctions.h"

namespace {
constexpr UINT kTextFormat = 0x929;  // DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX
}

void CDirectShowWindow::OnPaint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(mHwnd, &paint);
    if (dc == nullptr)
        return;
    RECT client{};
    GetClientRect(mHwnd, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (!mDrawText.empty()) {
        SetTextColor(dc, 0xFFFFFF);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DrawTextA(dc, mDrawText.c_str(), -1, &client, kTextFormat);
        SelectObject(dc, previous);
    }
    EndPaint(mHwnd, &paint);
}
