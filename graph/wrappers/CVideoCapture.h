#pragma once
// CVideoCapture: the wrapper of a video capture device, found by its friendly name among the
// video input devices; its "Output" pin delivers the captured pictures. Thread of the graph.
#include "graph/wrappers/CCaptureFilter.h"

class CVideoCapture : public CCaptureFilter {
public:
    CVideoCapture(CDirectShowGraph* graph, const char* wrapperName);
    virtual ~CVideoCapture();
};
