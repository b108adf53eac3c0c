/*
 * Shows a picture file sized to the window's client area. Load, OnCreate and OnSize pass the size
 * or path to mPicture, and OnPaint copies its bitmap to the screen.
 */
#include "appkit/CBitmapWindow.h"

#include "platform/mfc/CDC.h"
#include "platform/mfc/MessageMap.h"

BEGIN_MESSAGE_MAP(CBitmapWindow, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CBitmapWindow::FitPictureToClient()
{
    CRect client;
    GetClientRect(&client);
    mPicture.SetBitmapWidth(static_cast<unsigned short>(client.Width()));
    mPicture.SetBitmapHeight(static_cast<unsigned short>(client.Height()));
}

void CBitmapWindow::Load(const char* path)
{
    // Before the window exists there is no client area to measure; OnCreate then supplies the
    // size.
    if (m_hWnd != nullptr)
        FitPictureToClient();
    mPicture.SetFilePath(path);
    if (m_hWnd != nullptr)
        Invalidate();
}

int CBitmapWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    FitPictureToClient();
    return 0;
}

void CBitmapWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    mPicture.SetBitmapWidth(static_cast<unsigned short>(cx));
    mPicture.SetBitmapHeight(static_cast<unsigned short>(cy));
}

// A picture that did not load leaves its buffer unscaled: that is never shown.
void CBitmapWindow::OnPaint()
{
    // Constructed ahead of the early returns because it validates the update region; otherwise an
    // empty picture would bring WM_PAINT again and again.
    CPaintDC dc(this);
    const int width = mPicture.GetBitmapWidth();
    const int height = mPicture.GetBitmapHeight();
    if (width == 0 || height == 0)
        return;
    HDC memory = mPicture.GetDc();
    HBITMAP bitmap = mPicture.GetBitmap();
    if (!mPicture.HasPicture() || memory == nullptr || bitmap == nullptr)
        return;
    // The memory context belongs to mPicture, so its former bitmap is selected back after the
    // copy.
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(dc.m_hDC, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
}
