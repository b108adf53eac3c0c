/*
 * Makes both pins during construction, so that subclass constructors can already tag them.
 */
#include "graph/wrappers/CVideoDecoderFilter.h"

CVideoDecoderFilter::CVideoDecoderFilter(CDirectShowGraph* graph, const char* name)
    : CInlineFilter(graph, name)
{
    MakePins("Video In", GUID_NULL, "Video Out", MEDIATYPE_Video);
}

CVideoDecoderFilter::~CVideoDecoderFilter() = default;
