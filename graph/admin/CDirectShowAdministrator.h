#pragma once
// CDirectShowAdministrator: base of the task administrators. It owns one graph, one input chain
// (the source side) and one output chain (the sink side), builds them in a fixed order
// (graph, input, output, connection), runs, pauses and stops the graph and tears everything
// down in the reverse order. Subclasses say which chains are built. The administrator listens
// to its own graph and relays to its listeners (data1 the administrator, data2 its graph):
//   msgGraphComplete     1002  after it has stopped and rewound the graph
//   msgGraphError        1004  after it has stopped the graph that ended on an error
//   msgGraphStateChanged 1003  the graph ran, paused or stopped
// A listener of a relayed 1002 or 1004 may Release the administrator, build its next graph, or
// end it with Dispose (never delete): the graph under its own broadcast is disposed of through
// CDirectShowGraph::Dispose and the administrator itself once its relay has returned.
// The video window is borrowed. User-interface thread only; never copied.
#include "core/CBroadcaster.h"
#include "core/CListener.h"

class CDirectShowGraph;
class CDirectShowWindow;
class CInputFilters;
class COutputFilters;

class CDirectShowAdministrator : public CBroadcaster, public CListener {
public:
    CDirectShowAdministrator();
    CDirectShowAdministrator(const CDirectShowAdministrator&) = delete;
    CDirectShowAdministrator& operator=(const CDirectShowAdministrator&) = delete;
    // Releases the graph and both chains. Never call it while the administrator relays one of
    // its graph's events: use Dispose.
    virtual ~CDirectShowAdministrator();

    // Deletes the administrator now, or, inside its relay of a graph event, once the relay has
    // returned (released at once either way). Null does nothing. Takes ownership.
    static void Dispose(CDirectShowAdministrator* administrator);

    // Releases what a previous Create built, then the graph, the input chain, the output chain
    // and their connection; on success the graph takes the video window. False (everything
    // released) at the first step that fails.
    virtual bool Create();
    // Stop, disconnect, release the output chain, the input chain and the graph. Safe always.
    virtual void Release();
    // A new graph wrapper and its filter graph manager; the administrator listens to it. False
    // (no graph) when the manager cannot be made.
    virtual bool CreateGraph();
    // The chains on the graph; false in this base.
    virtual bool CreateInputFilters();
    virtual bool CreateOutputFilters();
    // The output chain takes the input chain's video and audio pins; on failure the connection
    // prompt is shown and the chains disconnected.
    virtual bool ConnectFilters();
    virtual void DisconnectFilters();
    virtual void ReleaseOutputFilters();
    virtual void ReleaseInputFilters();
    virtual void ReleaseGraph();
    // Runs the graph; false without one, or (after the play prompt) when it does not start.
    virtual bool Play();
    // Stops and rewinds; false without a graph or when it was stopped already.
    virtual bool Stop();
    virtual bool Pause();
    // The user's messages of a failed connection and a failed start; nothing in this base.
    virtual void PromptConnectFailure();
    virtual void PromptPlayFailure();

    bool IsPlaying() const;
    bool IsPaused() const;
    // True without a graph.
    bool IsStopped() const;

    // Borrowed; null before Create and after Release.
    CDirectShowGraph* GetGraph() const { return mGraph; }
    // Borrowed; takes effect at the next successful Create.
    void SetVideoWindow(CDirectShowWindow* window) { mVideoWindow = window; }
    CDirectShowWindow* GetVideoWindow() const { return mVideoWindow; }

    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

protected:
    // Stops the graph, marks the event handled and relays it.
    void RelayGraphEnd(LONG message, const void* data1);

    CDirectShowGraph* mGraph = nullptr;        // owned
    CDirectShowWindow* mVideoWindow = nullptr; // borrowed
    CInputFilters* mInputFilters = nullptr;    // owned
    COutputFilters* mOutputFilters = nullptr;  // owned

private:
    int mRelayDepth = 0;          // relays of graph events running
    bool mDisposePending = false; // Dispose came during a relay
};
