#include "graph/base/CDirectShowWindow.h"

#include "appkit/CPath.h"
#include "graph/base/CDirectShowGraph.h"
#include "platform/dshow/GraphNotify.h"
#include "platform/user/Styles.h"

BEGIN_MESSAGE_MAP(CDirectShowWindow, CWnd)
    ON_MESSAGE(kWmGraphNotify, OnGraphNotify)
    ON_WM_PAINT()
    ON_WM_DROPFILES()
END_MESSAGE_MAP()

CDirectShowWindow::CDirectShowWindow() = default;

CDirectShowWindow::~CDirectShowWindow()
{
    SetGraph(nullptr);
    if (m_hWnd != nullptr)
        DestroyWindow(); // while this object is whole, not from the base's destructor
}

BOOL CDirectShowWindow::CreateEventWindow()
{
    if (m_hWnd != nullptr)
        return FALSE;
    return CreateEx(0, nullptr, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
}

void CDirectShowWindow::SetGraph(CDirectShowGraph* graph)
{
    if (graph == mGraph)
        return;
    CDirectShowGraph* old = mGraph;
    if (old != nullptr) {
        old->SetDisplayWindow(nullptr);
        old->SetNotifyWindow(nullptr);
    }
    mGraph = graph;
    // Each side calls back only while the other still points at it, so the pair settles.
    if (old != nullptr && old->GetVideoWindow() == this)
        old->SetVideoWindow(nullptr);
    if (graph != nullptr) {
        if (graph->GetVideoWindow() != this)
            graph->SetVideoWindow(this);
        // The graph's events reach this window by posting; until the window system has wired
        // the runtime to its queues, wire it here.
        if (GetGraphNotifyPoster() == nullptr)
            SetGraphNotifyPoster(&::PostMessageA);
        graph->SetDisplayWindow(m_hWnd);
        graph->SetNotifyWindow(m_hWnd);
    }
}

void CDirectShowWindow::SetDrawText(const char* text) { mDrawText = text != nullptr ? text : ""; }

LRESULT CDirectShowWindow::OnGraphNotify(WPARAM wParam, LPARAM lParam)
{
    if (mGraph != nullptr)
        mGraph->HandleEvent(wParam, lParam);
    return 0;
}

bool CDirectShowWindow::ImportPath(CPath* path)
{
    if (path == nullptr)
        return false;
    if (path->IsDir()) {
        auto* folder = dynamic_cast<CDirectoryPath*>(path);
        if (folder == nullptr)
            return false; // a folder that was never expanded has no paths to offer
        for (int i = 0; i < folder->GetPathCount(); ++i)
            if (ImportPath(folder->GetPath(i)))
                return true;
        return false;
    }
    bool accepted = false;
    Broadcast(msgPathDropped, path->GetFilePath().GetString(), &accepted);
    return accepted;
}
