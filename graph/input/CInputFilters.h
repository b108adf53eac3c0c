#pragma once
// CInputFilters: base of every input chain, the group of wrappers that turns one input into at
// most one video and one audio output pin on a graph. The owner configures it, calls Create,
// hands the two pins on, and at teardown calls Disconnect, Release and deletes it. The graph is
// borrowed. One thread at a time: the one that builds the graph.
class CDirectShowGraph;
class CFilterPin;

class CInputFilters {
public:
    // graph: borrowed; must outlive the chain.
    explicit CInputFilters(CDirectShowGraph* graph) : mGraph(graph) {}
    CInputFilters(const CInputFilters&) = delete;
    CInputFilters& operator=(const CInputFilters&) = delete;
    virtual ~CInputFilters() = default;

    // AllocateFilters, CreateFilters, ConnectFilters, up to the first that fails.
    virtual bool Create() { return AllocateFilters() && CreateFilters() && ConnectFilters(); }
    virtual bool AllocateFilters() { return false; }
    virtual bool CreateFilters() { return false; }
    virtual void Release() {}
    // Borrowed; valid until Release. Null when the chain has no such stream.
    virtual CFilterPin* GetVideoOutPin() { return nullptr; }
    virtual CFilterPin* GetAudioOutPin() { return nullptr; }
    virtual bool ConnectFilters() { return false; }
    virtual void Disconnect() {}
    virtual bool GetPosition(double& position)
    {
        (void)position;
        return false;
    }

    CDirectShowGraph* GetGraph() const { return mGraph; }

protected:
    CDirectShowGraph* mGraph; // borrowed
};
