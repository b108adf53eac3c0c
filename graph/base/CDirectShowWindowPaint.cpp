// The drawing parts of the video window (painting, a drop and its wait cursor), apart from the
// graph side: the drawing declarations of the window system and the media runtime's bitmap
// header may not meet in one source.
#include "graph/base/CDirectShowWindow.h"

#include "appkit/CDropFileList.h"
#include "platform/mfc/CDC.h"
#include "platform/shell/Shell.h"
#include "platform/user/Gdi.h"

namespace {
constexpr UINT kTextFormat =
    0x929; // DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX
}

void CDirectShowWindow::OnPaint()
{
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(0, 0, 0));
    if (mDrawText.empty())
        return;
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    HGDIOBJ previous = dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
    dc.DrawText(mDrawText.c_str(), -1, &client, kTextFormat);
    dc.SelectObject(previous);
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

void CDirectShowWindow::OnDropFiles(HDROP drop)
{
    CDropFileList paths(drop);
    ImportDroppedPaths(&paths);
    Default();
    DragFinish(drop); // the default handling keeps it; the drop ends here
}
