#pragma once
// COutputFilter: base of the sink wrappers: one input pin "Input" of any type. Owns its pin;
// its Release lets go of the pin before the filter. Thread of the graph only; never copied.
#include "graph/base/CDirectShowFilter.h"
#include "graph/base/CFilterPin.h"

class COutputFilter : public CDirectShowFilter {
public:
    COutputFilter(CDirectShowGraph* graph, const char* name);
    virtual ~COutputFilter();
    void Release() override;
    // Borrowed; valid while this wrapper lives.
    CFilterPin* GetInputPin() const { return mInputPin; }

protected:
    CFilterPin* mInputPin; // owned
};
