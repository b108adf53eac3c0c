#pragma once
// CAudioEncoderFilter: family base of the audio compressor wrappers: "Audio In" (input, any type)
// and "Audio Out" (output, the audio major type). Subclasses set only the creation data. Thread of
// the graph only; never copied.
#include "graph/wrappers/CInlineFilter.h"

class CAudioEncoderFilter : public CInlineFilter {
public:
    CAudioEncoderFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CAudioEncoderFilter();
};
