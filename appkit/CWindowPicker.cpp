/*
 * Drives a press, drag and release cycle that ends with a chosen window. The press takes the mouse
 * capture and creates the indicator, moves feed screen coordinates to ProcessDrag, and the release
 * removes the indicator and broadcasts the result. The move and release handlers take a non-null
 * mIndicator as the sign of a running drag, while mPicked outlives the drag so that listeners can
 * ask for it.
 */
#include "appkit/CWindowPicker.h"

#include "appkit/AppkitResource.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Gdi.h"
#include "platform/user/WindowFunctions.h"
#include "platform/win32/Modules.h"
#include "platform/x11/ForeignWindows.h"
#include "sysutil/CDragIndicator.h"

BEGIN_MESSAGE_MAP(CWindowPicker, CTooltipWindow)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CWindowPicker::CWindowPicker()
{
    // GetModuleHandleA finds only a module already loaded; otherwise both handles stay null and
    // OnPaint draws just the frame.
    if (HMODULE module = GetModuleHandleA("ktappkit.dll")) {
        mFinderIcon = LoadIconA(module, MAKEINTRESOURCEA(IDI_KT_FINDER));
        mFinderCursor = LoadCursorA(module, MAKEINTRESOURCEA(IDC_KT_FINDER_CURSOR));
    }
}

CWindowPicker::~CWindowPicker()
{
    Reset();
    if (mFinderIcon != nullptr)
        DestroyIcon(mFinderIcon);
    if (mFinderCursor != nullptr)
        DestroyCursor(mFinderCursor);
}

void CWindowPicker::StartTracking()
{
    if (mTracking)
        return;
    mPreviousCursor = SetCursor(mFinderCursor);
    mTracking = true;
    SetCapture();
    if (mIndicator == nullptr) {
        mIndicator = new CDragIndicator(::GetDesktopWindow());
        POINT cursor{};
        GetCursorPos(&cursor);
        CPoint point(cursor);
        // Outlines the window under the cursor at once, without waiting for the first mouse move.
        ProcessDrag(point);
    }
}

void CWindowPicker::ProcessDrag(CPoint& point)
{
    mPicked = WindowFromPoint(point);
    if (mPicked == nullptr || ::IsZoomed(mPicked) || mIndicator == nullptr)
        return;
    RECT rect{};
    if (!::GetWindowRect(mPicked, &rect))
        return;
    mIndicator->Move(static_cast<short>(rect.left), static_cast<short>(rect.top),
                     static_cast<short>(rect.right), static_cast<short>(rect.bottom));
}

void CWindowPicker::Reset()
{
    if (mIndicator == nullptr)
        return;
    mIndicator->Undraw();
    delete mIndicator;
    mIndicator = nullptr;
}

HWND CWindowPicker::GetWindow()
{
    if (mPicked != nullptr && !IsWindowAlive(mPicked))
        mPicked = nullptr;
    return mPicked;
}

void CWindowPicker::OnLButtonDown(UINT /*flags*/, CPoint /*point*/)
{
    StartTracking();
    Default();
}

void CWindowPicker::OnMouseMove(UINT /*flags*/, CPoint point)
{
    if (mIndicator != nullptr) {
        // Mouse messages carry client coordinates, but WindowFromPoint needs screen ones.
        ClientToScreen(&point);
        ProcessDrag(point);
    }
    Default();
}

void CWindowPicker::OnLButtonUp(UINT /*flags*/, CPoint point)
{
    if (mIndicator != nullptr) {
        ClientToScreen(&point);
        ProcessDrag(point);
        // Reset leaves mPicked alone. The broadcast comes last, so listeners find the picker idle
        // and can already call GetWindow.
        Reset();
        ReleaseCapture();
        mTracking = false;
        SetCursor(mPreviousCursor);
        Broadcast(msgWindowPicked, this, nullptr);
    }
    Default();
}

void CWindowPicker::OnPaint()
{
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    dc.Draw3dRect(&client, RGB(255, 255, 255), RGB(32, 32, 32));
    // Centres a 32 by 32 icon: a client width of 48 puts its left edge at 8.
    if (mFinderIcon != nullptr)
        dc.DrawIcon((client.right - 32) / 2, (client.bottom - 32) / 2, mFinderIcon);
}
