#pragma once
// CDirectShowWindow: the window that shows a graph's video and, above all, receives the graph's
// event message (kWmGraphNotify) and passes it to the graph on its own thread. It paints a
// black background with an optional line of text and offers dropped paths to its listeners.
// The owner creates the window (CreateEventWindow for a hidden one that only takes events) or
// attaches it to a dialog's control (SubclassDlgItem), and calls DragAcceptFiles when it wants
// dropped files. Attached to at most one graph, which it
// borrows: attaching gives the graph this window as owner of its video and as target of its
// events, detaching takes both away. User-interface thread (the window's thread) only.
//
// Broadcast: msgPathDropped 21773488, data1 the dropped file's full path (const char*), data2
// a bool* accepted flag, false on entry; a listener that takes the file sets it to true.
#include <string>

#include "core/CBroadcaster.h"
#include "platform/mfc/CWnd.h"

class CDirectShowGraph;
class CDropFileList;
class CPath;

constexpr LONG msgPathDropped = 21773488;

class CDirectShowWindow : public CWnd, public CBroadcaster {
public:
    CDirectShowWindow();
    CDirectShowWindow(const CDirectShowWindow&) = delete;
    CDirectShowWindow& operator=(const CDirectShowWindow&) = delete;
    // Detaches from the graph and destroys the window it still owns.
    ~CDirectShowWindow() override;

    // Creates a hidden message-only window that only receives the graph's events. FALSE when
    // the object has a window already.
    BOOL CreateEventWindow();

    // graph: borrowed; the graph's SetVideoWindow calls back here and ends at the identity test.
    void SetGraph(CDirectShowGraph* graph);
    CDirectShowGraph* GetGraph() const { return mGraph; }
    // Stored; takes effect at the next paint.
    void SetDrawText(const char* text);

    // Offers one path to the listeners (msgPathDropped) and answers whether it was accepted; a
    // folder path offers its contained paths in order, recursively, up to the first accepted.
    // Null: false. path: borrowed.
    bool ImportPath(CPath* path);
    // What a drop does with its paths: offers them in the drop's order, up to the first
    // accepted (a wait cursor shows meanwhile). True when one was accepted. Borrowed.
    bool ImportDroppedPaths(CDropFileList* paths);

    LRESULT OnGraphNotify(WPARAM wParam, LPARAM lParam);
    void OnPaint();
    // Offers the dropped paths (folders expanded) as ImportDroppedPaths does, passes the
    // message on to the default handling, then frees the drop.
    void OnDropFiles(HDROP drop);

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::string mDrawText;
    CDirectShowGraph* mGraph = nullptr; // borrowed
};
