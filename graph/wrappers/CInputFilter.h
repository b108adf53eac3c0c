#pragma once
// CInputFilter: base of the source wrappers: one output pin "Output" of any type. Owns its pin;
// its Release lets go of the pin before the filter. Thread of the graph only; never copied.
#include "graph/base/CDirectShowFilter.h"
#include "graph/base/CFilterPin.h"

class CInputFilter : public CDirectShowFilter {
public:
    CInputFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CInputFilter();
    void Release() override;
    // Borrowed; valid while this wrapper lives.
    virtual CFilterPin* GetOutputPin();

protected:
    CFilterPin* mOutputPin; // owned
};
