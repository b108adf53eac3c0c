#pragma once
// CAudioDecoderFilter: family base of the audio decoder wrappers: "Audio In" (input, any type) and
// "Audio Out" (output, the audio major type). Subclasses set only the creation data. Thread of the
// graph only; never copied.
#include "graph/wrappers/CInlineFilter.h"

class CAudioDecoderFilter : public CInlineFilter {
public:
    CAudioDecoderFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CAudioDecoderFilter();
};
