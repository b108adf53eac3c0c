// The drawing parts of the video window (painting, the wait cursor of a drop), apart from the
// graph side: the drawing declarations of the window system and the media runtime's bitmap
// header may not meet in one source.
#include "graph/CDirectShowWindow.h"

#include "appkit/CDropFileList.h"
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

bool CDirectShowWindow::ImportDroppedPaths(CDropFileList* paths)
{
    if (paths == nullptr)
        return false;
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    bool accepted = false;
    for (int i = 0; i < paths->GetPathCount() && !accepted; ++i)
        accepted = ImportPath(paths->GetPath(i));
    SetCursor(previous);
    return accepted;
}
