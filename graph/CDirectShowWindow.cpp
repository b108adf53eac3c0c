/*
 * Shows a graph's video in a native window and carries the graph's events back to it. Create
 * stores the object in the window's user data, and WindowProc finds it there for each message.
 * SetGraph links window and graph in both directions. A posted graph event then runs through
 * WindowProc and OnGraphNotify to the graph's HandleEvent. Create comes before SetGraph, which
 * hands out mHwnd as it is at that moment.
 */
#include "graph/CDirectShowWindow.h"

#include "appkit/CPath.h"
#include "graph/CDirectShowGraph.h"
#include "platform/dshow/GraphNotify.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"

namespace {

constexpr char kClassName[] = "KtDirectShowWindow";

// The class is registered on first use, never from static initialisation.
bool RegisterWindowClass(WNDPROC proc)
{
    // The local static runs the lambda once: the first caller's proc is registered, and a failure
    // stays the answer for the life of the process.
    static const bool registered = [proc] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = kClassName;
        return RegisterClassA(&wc) != 0;
    }();
    return registered;
}

}  // namespace

CDirectShowWindow::CDirectShowWindow() = default;

CDirectShowWindow::~CDirectShowWindow()
{
    // The graph gives up the handle while it still names a live window.
    SetGraph(nullptr);
    if (mHwnd != nullptr) {
        // DestroyWindow sends messages before it returns. With the user data cleared they go to
        // DefWindowProcA instead of an object being destroyed.
        SetWindowLongPtrA(mHwnd, GWLP_USERDATA, 0);
        DestroyWindow(mHwnd);
        mHwnd = nullptr;
    }
}

// Refuses a second window while one exists. With a parent it makes a visible child; without one, a
// message-only window that still receives the posted graph events. rect holds edges, so {10, 20,
// 330, 260} gives 320 by 240 at (10, 20).
bool CDirectShowWindow::Create(HWND parent, const RECT& rect, UINT id)
{
    if (mHwnd != nullptr || !RegisterWindowClass(&CDirectShowWindow::WindowProc))
        return false;
    // The graph's events reach this window by posting; until the window system has wired the
    // runtime to its queues, wire it here.
    if (GetGraphNotifyPoster() == nullptr)
        SetGraphNotifyPoster(&PostMessageA);
    const bool child = parent != nullptr;
    mHwnd = CreateWindowExA(0, kClassName, "", child ? (WS_CHILD | WS_VISIBLE) : 0, rect.left, rect.top,
                            rect.right - rect.left, rect.bottom - rect.top, child ? parent : HWND_MESSAGE,
                            child ? reinterpret_cast<HMENU>(static_cast<intptr_t>(id)) : nullptr, nullptr, this);
    return mHwnd != nullptr;
}

LRESULT CDirectShowWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_NCCREATE find no object and get default handling. WM_NCCREATE
    // itself also goes on to DefWindowProcA, whose result lets the creation continue.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CDirectShowWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self != nullptr) {
        if (message == kWmGraphNotify)
            return self->OnGraphNotify(wParam, lParam);
        if (message == WM_PAINT) {
            self->OnPaint();
            return 0;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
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
    // Set before the calls below, so a graph that calls back with itself returns at the first
    // test.
    mGraph = graph;
    // Each side calls back only while the other still points at it, so the pair settles.
    if (old != nullptr && old->GetVideoWindow() == this)
        old->SetVideoWindow(nullptr);
    if (graph != nullptr) {
        if (graph->GetVideoWindow() != this)
            graph->SetVideoWindow(this);
        graph->SetDisplayWindow(mHwnd);
        graph->SetNotifyWindow(mHwnd);
    }
}

void CDirectShowWindow::SetDrawText(const char* text)
{
    mDrawText = text != nullptr ? text : "";
}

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
            return false;  // a folder that was never expanded has no paths to offer
        for (int i = 0; i < folder->GetPathCount(); ++i)
            if (ImportPath(folder->GetPath(i)))
                return true;
        return false;
    }
    // Stays false unless a receiver of the message sets it.
    bool accepted = false;
    Broadcast(msgPathDropped, path->GetFilePath().GetString(), &accepted);
    return accepted;
}
