/*
 * Replaces just the extension step of the base monitor, looking it up from the splitter type of
 * the observed media information.
 */
#include "media/CAudioFileNameMonitor.h"

#include "media/UFileExtensions.h"

CAudioFileNameMonitor::CAudioFileNameMonitor() = default;
CAudioFileNameMonitor::CAudioFileNameMonitor(const CAudioFileNameMonitor& other)
    : CMediaFileNameMonitor(other)
{}
CAudioFileNameMonitor& CAudioFileNameMonitor::operator=(const CAudioFileNameMonitor& other)
{
    CMediaFileNameMonitor::operator=(other);
    return *this;
}
CAudioFileNameMonitor::~CAudioFileNameMonitor() = default;

CString CAudioFileNameMonitor::GetExtension() const
{
    // The pointer can be null, so it is tested before the splitter type is read.
    const CMediaInfo* info = GetMediaInfo();
    return CString(info ? UFileExtensions::GetAudioExtension(info->GetSplitterType())
                        : UFileExtensions::kUnknown);
}
