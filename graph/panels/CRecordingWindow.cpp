/*
 * Shows the recording status and a running clock, following an administrator it listens to. State
 * notices go through Refresh to Play, Pause or Stop, which keep three time marks and switch the
 * timer; each tick then recomputes both texts. The Calculate methods derive the texts from the
 * administrator and the marks, and the Set methods store them and repaint what changed. A start
 * mark of 0 means no recording, and a pause mark of 0 means not paused.
 */
#include "graph/panels/CRecordingWindow.h"

#include <cstring>

#include "appkit/UDrawingUtils.h"
#include "core/UTimecodeUtils.h"
#include "graph/admin/CDirectShowAdministrator.h"
#include "graph/base/CDirectShowGraph.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/MessageMap.h"
#include "platform/win32/Time.h"

namespace {

// Two ticks a second; those that bring no new text draw nothing, because the Set methods return
// early.
constexpr ULONG kTickMs = 500;
// A COLORREF holds blue, green, red from the high byte down, so this is a light blue: blue 255,
// green and red 174.
constexpr COLORREF kTextBackground = 0xFFAEAE;
// Shared by measuring and drawing, so that the measured rectangle fits the drawn text.
constexpr UINT kTextFormat = DT_NOCLIP | DT_SINGLELINE | DT_NOPREFIX;

// The rectangle the text takes when drawn from the top-left corner of bounds.
CRect Measure(CWnd* window, const char* text, CFont* font, const CRect& bounds)
{
    CRect measured = bounds;
    CClientDC dc(window);
    CFont* previous = dc.SelectObject(font);
    // DT_CALCRECT changes the rectangle to the text's size and draws nothing.
    dc.DrawText(text, -1, &measured, DT_CALCRECT | kTextFormat);
    dc.SelectObject(previous);
    return measured;
}

} // namespace

BEGIN_MESSAGE_MAP(CRecordingWindow, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CRecordingWindow::CRecordingWindow() { mTimer.AddListener(this); }

CRecordingWindow::~CRecordingWindow()
{
    // Both sources of messages are cut off before the object goes away.
    mTimer.Deactivate();
    SetAdministrator(nullptr);
}

void CRecordingWindow::SetAdministrator(CDirectShowAdministrator* administrator)
{
    // Setting the same administrator again must not add this listener twice.
    if (administrator == mAdministrator)
        return;
    if (mAdministrator != nullptr)
        mAdministrator->RemoveListener(this);
    mAdministrator = administrator;
    if (mAdministrator != nullptr)
        mAdministrator->AddListener(this);
}

void CRecordingWindow::Refresh()
{
    if (mAdministrator == nullptr)
        return;
    if (mAdministrator->IsPaused())
        Pause();
    else if (mAdministrator->IsPlaying())
        Play();
    else
        Stop();
}

void CRecordingWindow::Play()
{
    const DWORD now = timeGetTime();
    if (mStartTime == 0) {
        mStartTime = now;
        mPausedTotal = 0;
    } else if (mPauseTime != 0) {
        // Only a pause that happened is added: a second "playing" notice while running
        // leaves the clock alone.
        mPausedTotal += now - mPauseTime;
    }
    // Cleared once the pause has been added, otherwise the next playing notice would add it again.
    mPauseTime = 0;
    mTimer.Activate(kTickMs);
    SetStatus(CalculateStatus());
    SetTimecode(CalculateTimecode());
}

void CRecordingWindow::Pause()
{
    const DWORD now = timeGetTime();
    // A pause before any recording starts the clock at zero; a repeated "paused" notice keeps
    // the pause's beginning.
    if (mStartTime == 0) {
        mStartTime = now;
        mPausedTotal = 0;
    }
    if (mPauseTime == 0)
        mPauseTime = now;
    // The clock stands still during a pause, so ticks are not needed until Play starts the timer
    // again.
    mTimer.Deactivate();
    SetStatus(CalculateStatus());
    SetTimecode(CalculateTimecode());
}

void CRecordingWindow::Stop()
{
    mStartTime = mPauseTime = mPausedTotal = 0;
    mTimer.Deactivate();
    SetStatus(CalculateStatus());
    SetTimecode(CalculateTimecode());
}

CString CRecordingWindow::CalculateStatus() const
{
    if (mAdministrator == nullptr)
        return "Ready";
    if (mAdministrator->IsPlaying())
        return "Recording...";
    if (mAdministrator->IsPaused())
        return "Paused";
    return "Ready";
}

CString CRecordingWindow::CalculateTimecode() const
{
    const bool playing = mAdministrator != nullptr && mAdministrator->IsPlaying();
    const bool paused = mAdministrator != nullptr && mAdministrator->IsPaused();
    // Also covers an administrator that is already playing before this window has handled a state
    // notice.
    if ((!playing && !paused) || mStartTime == 0)
        return "00:00:00";
    // During a pause the end is the pause's beginning, which freezes the clock.
    const DWORD end = playing ? timeGetTime() : mPauseTime;
    // Started at 1000, paused at 5000 and resumed at 8000, mPausedTotal is 3000; at 10000 this
    // gives 6000 ms, shown as 6 seconds.
    const DWORD elapsed = end - mPausedTotal - mStartTime;
    char text[128];
    UTimecodeUtils::FormatShort(elapsed / 1000.0, text, sizeof text);
    return text;
}

void CRecordingWindow::SetStatus(const char* text)
{
    if (text == nullptr || std::strcmp(text, mStatus) == 0)
        return;
    mStatus = text;
    // Measuring needs a window; without one, just the text is stored.
    if (!m_hWnd)
        return;
    CRect bounds;
    GetClientRect(&bounds);
    bounds.DeflateRect(1, 1);
    const CRect measured = Measure(this, text, UDrawingUtils::GetFont(), bounds);
    // Text of the same size is drawn straight over the old one, whose pixels its filled background
    // covers, so nothing has to be erased.
    if (measured == mStatusRect) {
        CClientDC dc(this);
        DrawStatusText(&dc);
        return;
    }
    CRect changed;
    // Joins the old and new areas, so that a shorter text leaves no remains of a longer one.
    changed.UnionRect(&mStatusRect, &measured);
    InvalidateRect(&changed, TRUE);
    // Must be set before UpdateWindow, which paints at once and draws into this rectangle.
    mStatusRect = measured;
    UpdateWindow();
}

void CRecordingWindow::SetTimecode(const char* text)
{
    if (text == nullptr || std::strcmp(text, mTimecode) == 0)
        return;
    mTimecode = text;
    if (!m_hWnd)
        return;
    CRect bounds;
    GetClientRect(&bounds);
    bounds.DeflateRect(1, 1);
    const CRect measured = Measure(this, text, UDrawingUtils::GetCourier18Bold(), bounds);
    CRect placed;
    // Near the middle: with bounds from 1 to 199 and a text 100 wide, (199 - 100 - 1) >> 1 is 49,
    // so it runs from 51 to 151. Vertically it stands on the bottom edge of the bounds.
    placed.left = ((bounds.right - measured.Width() - bounds.left) >> 1) + 2;
    placed.right = placed.left + measured.Width();
    placed.bottom = bounds.bottom;
    placed.top = placed.bottom - measured.Height();
    // Same two ways as in SetStatus: draw over in place, or repaint the old and new areas.
    if (placed == mTimecodeRect) {
        CClientDC dc(this);
        DrawTimecodeText(&dc);
        return;
    }
    CRect changed;
    changed.UnionRect(&mTimecodeRect, &placed);
    InvalidateRect(&changed, TRUE);
    mTimecodeRect = placed;
    UpdateWindow();
}

void CRecordingWindow::DrawStatusText(CDC* dc)
{
    dc->SetBkColor(kTextBackground);
    CFont* previous = dc->SelectObject(UDrawingUtils::GetFont());
    dc->DrawText(mStatus, &mStatusRect, kTextFormat);
    // The earlier font goes back in before the caller's device context ends.
    dc->SelectObject(previous);
}

void CRecordingWindow::DrawTimecodeText(CDC* dc)
{
    dc->SetBkColor(kTextBackground);
    CFont* previous = dc->SelectObject(UDrawingUtils::GetCourier18Bold());
    dc->DrawText(mTimecode, &mTimecodeRect, kTextFormat | DT_CENTER | DT_BOTTOM);
    dc->SelectObject(previous);
}

bool CRecordingWindow::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    switch (message) {
    case msgGraphStateChanged:
        Refresh();
        return true;
    case msgTimerTick:
        SetStatus(CalculateStatus());
        SetTimecode(CalculateTimecode());
        return true;
    case msgBroadcasterDestroyed:
        // Forgetting the pointer keeps the destructor from calling RemoveListener on an object
        // that no longer exists. The message still goes on to the base class.
        if (data1 == mAdministrator)
            mAdministrator = nullptr;
        break;
    default:
        break;
    }
    return CListener::ListenToMessage(message, data1, data2);
}

int CRecordingWindow::OnCreate(LPCREATESTRUCT create)
{
    // Returning -1 makes Windows abandon the window's creation.
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // The window exists now, so the texts can be measured and placed.
    SetStatus(CalculateStatus());
    SetTimecode(CalculateTimecode());
    return 0;
}

void CRecordingWindow::OnClose()
{
    // Stops the ticks before the default handling, which destroys the window.
    mTimer.Deactivate();
    Default();
}

BOOL CRecordingWindow::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, &UDrawingUtils::GetLightBlueBrush());
    // TRUE tells Windows that the background is done.
    return TRUE;
}

void CRecordingWindow::OnPaint()
{
    CPaintDC dc(this);
    // SetStatus may paint again from inside this call, but it stores its text first, so the inner
    // call finds mStatus filled and does not repeat this step.
    if (mStatus.IsEmpty()) {
        SetStatus(CalculateStatus());
        SetTimecode(CalculateTimecode());
    }
    DrawStatusText(&dc);
    DrawTimecodeText(&dc);
}
