#pragma once
// The audio and video test-signal sources, added as "Audio Test" and "Video Test", with the
// base's "Output" pin and no settings; a missing class fails Create without a message. Thread
// of the graph.
#include "graph/wrappers/CInputFilter.h"
#include "graph/wrappers/EngineFilterInterfaces.h"

class CAudioTestSource : public CInputFilter {
public:
    CAudioTestSource(CDirectShowGraph* graph, const char* name) : CInputFilter(graph, name)
    {
        mClsid = kClsidAudioTestSource;
    }
    virtual ~CAudioTestSource() = default;
};

class CVideoTestSource : public CInputFilter {
public:
    CVideoTestSource(CDirectShowGraph* graph, const char* name) : CInputFilter(graph, name)
    {
        mClsid = kClsidVideoTestSource;
    }
    virtual ~CVideoTestSource() = default;
};
