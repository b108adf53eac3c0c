/*
 * Builds both pins at construction; GUID_NULL leaves the input's type unset.
 */
#include "graph/wrappers/CAudioEncoderFilter.h"

CAudioEncoderFilter::CAudioEncoderFilter(CDirectShowGraph* graph, const char* name)
    : CInlineFilter(graph, name)
{
    MakePins("Audio In", GUID_NULL, "Audio Out", MEDIATYPE_Audio);
}

CAudioEncoderFilter::~CAudioEncoderFilter() = default;
