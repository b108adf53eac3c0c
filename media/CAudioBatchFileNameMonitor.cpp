/*
 * Supplies the audio extension for the names the base monitor builds; copying is left to the base.
 */
#include "media/CAudioBatchFileNameMonitor.h"

#include "media/UFileExtensions.h"

CAudioBatchFileNameMonitor::CAudioBatchFileNameMonitor() = default;
CAudioBatchFileNameMonitor::CAudioBatchFileNameMonitor(const CAudioBatchFileNameMonitor& other)
    : CBatchFileNameMonitor(other)
{}
CAudioBatchFileNameMonitor&
CAudioBatchFileNameMonitor::operator=(const CAudioBatchFileNameMonitor& other)
{
    CBatchFileNameMonitor::operator=(other);
    return *this;
}
CAudioBatchFileNameMonitor::~CAudioBatchFileNameMonitor() = default;

CString CAudioBatchFileNameMonitor::GetExtension() const
{
    // Looked up at each call, so the result follows the splitter type at that moment; a null type
    // gives kUnknown.
    const CVideoType* type = GetVideoType();
    return CString(type ? UFileExtensions::GetAudioExtension(type->GetSplitterType())
                        : UFileExtensions::kUnknown);
}
