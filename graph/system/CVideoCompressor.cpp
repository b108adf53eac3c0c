/*
 * Until a verdict is stored, AVI answers kMuxNotTested, while other container types already answer
 * kMuxNotSupported.
 */
#include "graph/system/CVideoCompressor.h"

void CVideoCompressor::SetMuxSupport(EMuxSupport support, ESplitterType type)
{
    if (type == kSplitterAvi)
        mAviSupport = support;
}

EMuxSupport CVideoCompressor::GetMuxSupport(ESplitterType type) const
{
    return type == kSplitterAvi ? mAviSupport : kMuxNotSupported;
}
