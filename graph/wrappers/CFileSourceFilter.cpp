/*
 * Lets the graph pick and add a source filter for a path, then keeps that filter. The path must be
 * set before Create, which leaves a filter already held untouched.
 */
#include "graph/wrappers/CFileSourceFilter.h"

#include "graph/base/CDirectShowGraph.h"
#include "graph/base/UWideText.h"

CFileSourceFilter::CFileSourceFilter(CDirectShowGraph* graph, const char* name)
    : CInputFilter(graph, name)
{
    mSystemComponent = true;
}

CFileSourceFilter::~CFileSourceFilter() = default;

void CFileSourceFilter::SetFilePath(const char* path) { mFilePath = path != nullptr ? path : ""; }

bool CFileSourceFilter::Create()
{
    if (mFilter != nullptr)
        return false;
    IGraphBuilder* builder = mGraph != nullptr ? mGraph->GetGraph() : nullptr;
    if (builder == nullptr)
        return false;
    // Path and name are whole texts of this call's own, never the shared ring.
    const std::u16string widePath = UWideText::ToWide(mFilePath.c_str());
    const std::u16string wideName = UWideText::ToWide(mName.c_str());
    // A local receives the result, so mFilter stays null on failure.
    IBaseFilter* filter = nullptr;
    // Both the code and the pointer are tested, so success always means a filter is held.
    if (FAILED(builder->AddSourceFilter(widePath.c_str(), wideName.c_str(), &filter)) ||
        filter == nullptr)
        return false;
    // The reference returned by AddSourceFilter passes to the wrapper.
    mFilter = filter;
    return true;
}
