#pragma once
// CInlineFilter: base of every wrapper with one input and one output pin. The subclass
// constructor creates both pins (SetPins); a bare CInlineFilter has none. Owns its pins; its
// Release lets go of the output pin, the input pin, then the filter. Thread of the graph only.
#include "graph/base/CDirectShowFilter.h"
#include "graph/base/CFilterPin.h"

class CInlineFilter : public CDirectShowFilter {
public:
    CInlineFilter(CDirectShowGraph* graph, const char* name);
    // Deletes the output pin, then the input pin.
    virtual ~CInlineFilter();
    void Release() override;
    // Borrowed; null until a subclass made the pins.
    virtual CFilterPin* GetInputPin();
    virtual CFilterPin* GetOutputPin();

protected:
    // Makes the two pins, owned from now on; the major types restrict the pins (GUID_NULL: any).
    void MakePins(const char* inputName, const GUID& inputMajor, const char* outputName,
                  const GUID& outputMajor);

    CFilterPin* mInputPin = nullptr;  // owned
    CFilterPin* mOutputPin = nullptr; // owned
};
