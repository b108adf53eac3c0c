/*
 * Connects the transport buttons and the slider with the graph that GetGraph returns. Clicks and
 * slider releases become calls on the graph, and the Reflect methods carry its state and position
 * back to the controls. The click handlers do not touch the buttons themselves. Since the graph
 * may be absent and the controls may not have windows yet, the methods test for both where they
 * need them.
 */
#include "graph/panels/CPlayBackPanel.h"

#include "graph/base/CDirectShowGraph.h"
#include "graph/panels/GraphResource.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/CommonControls.h"
#include "platform/user/Resources.h"

namespace {

// The icon through the resource chain (the graph library's resources join the program's).
void SetButtonIcon(CButton& button, UINT id)
{
    const char* name = MAKEINTRESOURCEA(id);
    HINSTANCE module = AfxFindResourceHandle(name, RT_GROUP_ICON);
    // When no module has the icon, the button keeps its present look.
    if (HICON icon = module ? LoadIconA(module, name) : nullptr)
        button.SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

void Anchor(CWindowLocator& locator, USHORT left, USHORT right)
{
    locator.SetLeft(left);
    locator.SetRight(right);
    locator.SetTop(0);
    locator.SetBottom(256);
}

// Rounds to the nearest tenth: 12.37 s gives 124.2 and so 124, 12.34 s gives 123.9 and so 123. The
// cast cuts towards zero, so this holds for times that are not negative.
int Tenths(double seconds) { return static_cast<int>(seconds * 10 + 0.5); }

} // namespace

BEGIN_MESSAGE_MAP(CPlayBackPanel, CPanel)
    ON_BN_CLICKED(IDC_PLAYBACK_PLAY, OnButtonPlay)
    ON_BN_CLICKED(IDC_PLAYBACK_PAUSE, OnButtonPause)
    ON_BN_CLICKED(IDC_PLAYBACK_STOP, OnButtonStop)
    ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_PLAYBACK_SLIDER, OnReleasedcaptureSliderTime)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CPlayBackPanel::CPlayBackPanel(CWnd* parent) : CPanel(IDD_PLAYBACK_PANEL, parent)
{
    Anchor(mPlayLocator, 128, 128);
    Anchor(mPauseLocator, 128, 128);
    Anchor(mStopLocator, 128, 128);
    Anchor(mSliderLocator, 128, 256);
}

void CPlayBackPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PLAYBACK_SLIDER, mSlider);
    DDX_Control(pDX, IDC_PLAYBACK_STOP, mStop);
    DDX_Control(pDX, IDC_PLAYBACK_PAUSE, mPause);
    DDX_Control(pDX, IDC_PLAYBACK_PLAY, mPlay);
}

BOOL CPlayBackPanel::OnInitDialog()
{
    // Must come first: it runs DoDataExchange, which attaches the button and slider members to
    // their windows.
    CDialog::OnInitDialog();
    SetButtonIcon(mPlay, IDI_GRAPH_PLAY);
    SetButtonIcon(mPause, IDI_GRAPH_PAUSE);
    SetButtonIcon(mStop, IDI_GRAPH_STOP);

    // The three buttons side by side, Pause in the middle of the panel.
    CRect pause;
    mPause.GetWindowRect(&pause);
    // GetWindowRect gives screen coordinates, but MoveWindow expects those of the parent's client
    // area.
    ScreenToClient(&pause);
    CRect client;
    GetClientRect(&client);
    const int width = pause.Width();
    const int height = pause.Height();
    // In a panel 300 wide with buttons of 60, Pause starts at 120, Play at 60 and Stop at 180.
    // Play and Stop take over Pause's size and top.
    const int left = (client.Width() - width) / 2;
    mPause.MoveWindow(left, pause.top, width, height, TRUE);
    mPlay.MoveWindow(left - width, pause.top, width, height, TRUE);
    mStop.MoveWindow(left + width, pause.top, width, height, TRUE);

    mPlayLocator.SetWindow(&mPlay);
    mPauseLocator.SetWindow(&mPause);
    mStopLocator.SetWindow(&mStop);
    mSliderLocator.SetWindow(&mSlider);
    // Calls made before the controls had windows returned early, so the present state is applied
    // now.
    ReflectState();
    return TRUE;
}

void CPlayBackPanel::EnableSeeker(bool on)
{
    if (mSlider.m_hWnd)
        mSlider.EnableWindow(on);
}

void CPlayBackPanel::ReflectState()
{
    // A state notice can arrive before the dialog exists. Play's window stands for the three
    // buttons, which are attached together.
    if (!mPlay.m_hWnd)
        return;
    CDirectShowGraph* graph = GetGraph();
    mPlay.EnableWindow(graph != nullptr && !graph->IsPlaying());
    mPause.EnableWindow(graph != nullptr && graph->IsPlaying());
    // A graph that is neither playing nor stopped has Play and Stop enabled and Pause disabled.
    mStop.EnableWindow(graph != nullptr && !graph->IsStopped());
}

void CPlayBackPanel::ReflectSeeker()
{
    CDirectShowGraph* graph = GetGraph();
    double duration = 0;
    double position = 0;
    if (graph == nullptr || !mSlider.m_hWnd || !graph->GetDuration(duration) ||
        !graph->GetPosition(position))
        return;
    // The range goes first because the slider limits a position to its current range. FALSE leaves
    // the redraw to the position message that follows.
    mSlider.SetRange(0, Tenths(duration), FALSE);
    mSlider.SendMessage(TBM_SETPOS, TRUE, Tenths(position));
}

void CPlayBackPanel::OnButtonPlay()
{
    if (CDirectShowGraph* graph = GetGraph())
        graph->Play();
}

void CPlayBackPanel::OnButtonPause()
{
    if (CDirectShowGraph* graph = GetGraph())
        graph->Pause();
}

void CPlayBackPanel::OnButtonStop()
{
    if (CDirectShowGraph* graph = GetGraph()) {
        graph->Stop();
        // Rewinds, so the next Play starts from the beginning.
        graph->SetPosition(0);
    }
}

void CPlayBackPanel::OnReleasedcaptureSliderTime(NMHDR*, LRESULT* result)
{
    if (CDirectShowGraph* graph = GetGraph()) {
        const LRESULT tenths = mSlider.SendMessage(TBM_GETPOS, 0, 0);
        // Turns the slider's tenths back into seconds: 125 becomes 12.5.
        graph->SetPosition(static_cast<double>(tenths) * 0.1);
        // Pausing a stopped graph makes it show the picture at the new position; a playing graph
        // simply goes on from there.
        if (!graph->IsPlaying())
            graph->Pause();
    }
    if (result)
        *result = 0;
}

void CPlayBackPanel::OnSize(UINT, int, int)
{
    // The default handling runs before the locators place the controls.
    Default();
    mPlayLocator.Move();
    mPauseLocator.Move();
    mStopLocator.Move();
    mSliderLocator.Move();
}
