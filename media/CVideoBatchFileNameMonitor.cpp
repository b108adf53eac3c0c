/*
 * Picks the file extension for batch items from the splitter type of the batch's video type, and
 * leaves the rest of the naming to the base.
 */
#include "media/CVideoBatchFileNameMonitor.h"

#include "media/UFileExtensions.h"

CVideoBatchFileNameMonitor::CVideoBatchFileNameMonitor() = default;
CVideoBatchFileNameMonitor::CVideoBatchFileNameMonitor(const CVideoBatchFileNameMonitor& other)
    : CBatchFileNameMonitor(other)
{}
CVideoBatchFileNameMonitor&
CVideoBatchFileNameMonitor::operator=(const CVideoBatchFileNameMonitor& other)
{
    CBatchFileNameMonitor::operator=(other);
    return *this;
}
CVideoBatchFileNameMonitor::~CVideoBatchFileNameMonitor() = default;

CString CVideoBatchFileNameMonitor::GetExtension() const
{
    // The type is null without a batch, so it is tested before its splitter type is read.
    const CVideoType* type = GetVideoType();
    return CString(type ? UFileExtensions::GetVideoExtension(type->GetSplitterType())
                        : UFileExtensions::kUnknown);
}
