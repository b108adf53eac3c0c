/*
 * Chooses the extension for a single file from the splitter type in the observed media
 * information, with the remaining naming done by the base.
 */
#include "media/CVideoFileNameMonitor.h"

#include "media/UFileExtensions.h"

CVideoFileNameMonitor::CVideoFileNameMonitor() = default;
CVideoFileNameMonitor::CVideoFileNameMonitor(const CVideoFileNameMonitor& other)
    : CMediaFileNameMonitor(other)
{}
CVideoFileNameMonitor& CVideoFileNameMonitor::operator=(const CVideoFileNameMonitor& other)
{
    CMediaFileNameMonitor::operator=(other);
    return *this;
}
CVideoFileNameMonitor::~CVideoFileNameMonitor() = default;

CString CVideoFileNameMonitor::GetExtension() const
{
    // The information may be null, in which case the kUnknown text is returned instead of reading
    // a type.
    const CMediaInfo* info = GetMediaInfo();
    return CString(info ? UFileExtensions::GetVideoExtension(info->GetSplitterType())
                        : UFileExtensions::kUnknown);
}
