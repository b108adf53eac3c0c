#pragma once
// CSlideShowFilter: wrapper of the engine's still-pictures source, added as "Slide Shows", with
// the base's "Output" pin. Its slides wait in the CSlideShowHandler part until a successful
// Create hands them to the filter; the wrapper's own list is empty from then on. Owns the
// settings interface (one reference) while created. Thread of the graph.
#include "graph/wrappers/CInputFilter.h"
#include "graph/wrappers/CSlideShowHandler.h"
#include "graph/wrappers/EngineFilterInterfaces.h"

class CSlideShowFilter : public CInputFilter, public CSlideShowHandler {
public:
    CSlideShowFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CSlideShowFilter();
    // False (released, slides kept) when the filter cannot be made or has no picture settings.
    bool Create() override;
    void Release() override;

protected:
    IStillPicturesSettings* mSettings = nullptr; // one reference while created
};
