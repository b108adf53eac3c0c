#pragma once
// SysTestGraph: a filter graph manager made for one system-filter test, run unpaced (no reference
// clock), with the filters the test adds kept referenced until the graph goes; its destructor
// stops the graph. Beside it, the fixture clips by name. One thread: the test's.
#include <string>
#include <vector>

#include "platform/dshow/DShowInterfaces.h"
#include "testsupport/TestFilters.h"

namespace kttest {

// The standard fixture clip of that name written into the folder, and its path; empty, with a
// test failure, when no standard clip has the name.
std::string WriteNamedClip(const std::string& folder, const std::string& name);
// A path of the tests' own (ASCII) as the wide text the runtime's interfaces take.
std::u16string Wide(const std::string& text);

class SysTestGraph {
public:
    SysTestGraph();
    virtual ~SysTestGraph();
    SysTestGraph(const SysTestGraph&) = delete;
    SysTestGraph& operator=(const SysTestGraph&) = delete;

    // A filter made by class id and added under the name; borrowed, valid while the graph lives.
    IBaseFilter* Add(REFCLSID clsid, const char16_t* name);
    // The test's own sink (the graph takes a reference to it), added as "Sink".
    IBaseFilter* AddSink(TestSink* sink);
    // The file's source, chosen by the graph, added as "File".
    IBaseFilter* AddSource(const std::string& path);
    // Connects the pins of those ids directly.
    HRESULT Connect(IBaseFilter* from, const char16_t* outId, IBaseFilter* to,
                    const char16_t* inId);
    // The first completion or error event; 0 when none came in time.
    LONG WaitForEnd(int seconds = 60);
    // Runs, waits for the end as WaitForEnd does, then stops.
    LONG RunToEnd(int seconds = 60);

    Ref<IGraphBuilder> builder;
    Ref<IMediaControl> control;
    Ref<IMediaEventEx> events;
    std::vector<Ref<IBaseFilter>> filters;
};

} // namespace kttest
