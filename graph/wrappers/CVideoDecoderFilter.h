#pragma once
// CVideoDecoderFilter: family base of the video decoder wrappers: "Video In" (input, any type) and
// "Video Out" (output, the video major type). Subclasses set only the creation data. Thread of the
// graph only; never copied.
#include "graph/wrappers/CInlineFilter.h"

class CVideoDecoderFilter : public CInlineFilter {
public:
    CVideoDecoderFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CVideoDecoderFilter();
};
