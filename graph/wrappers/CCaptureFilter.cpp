/*
 * Finds a capture device by name and puts its filter into the graph. Create runs
 * CreateHardwareFilter, which binds the filter through CreateHardwareFilterByCategory and then
 * adds it. The device name and mCategory are read during that call, so both must be set before it.
 */
#include "graph/wrappers/CCaptureFilter.h"

#include "graph/base/CDirectShowGraph.h"
#include "graph/base/UWideText.h"
#include "graph/system/UDeviceMonikers.h"

namespace {

const char* AfterFirstBackslash(const char* text)
{
    for (const char* at = text; *at != '\0'; ++at)
        if (*at == '\\')
            return at + 1;
    return text;
}

// Bytes outside A to Z pass unchanged, so accented letters must match exactly.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

CCaptureFilter::CCaptureFilter(CDirectShowGraph* graph, const char* wrapperName)
    : CInputFilter(graph, wrapperName)
{}

CCaptureFilter::~CCaptureFilter() = default;

void CCaptureFilter::SetDeviceName(const char* name) { mDeviceName = name != nullptr ? name : ""; }

bool CCaptureFilter::Create() { return CreateHardwareFilter(); }

bool CCaptureFilter::CreateHardwareFilter()
{
    IGraphBuilder* builder = mGraph != nullptr ? mGraph->GetGraph() : nullptr;
    if (mFilter == nullptr && builder != nullptr) {
        CreateHardwareFilterByCategory(mCategory);
        if (mFilter != nullptr) {
            // The name is a whole text of this call's own, never the shared ring.
            const std::u16string wideName = UWideText::ToWide(mName.c_str());
            if (SUCCEEDED(builder->AddFilter(mFilter, wideName.c_str())))
                return true;
        }
    }
    // Every failure ends here, including a repeated Create, which therefore drops the filter held
    // so far.
    Release();
    return false;
}

bool CCaptureFilter::CreateHardwareFilterByCategory(const GUID& category)
{
    if (mFilter == nullptr)
        mFilter = UDeviceMonikers::BindFirst(category, [&](const char*, const char* friendlyName) {
            return SameName(mDeviceName.c_str(), friendlyName);
        });
    return mFilter != nullptr;
}

bool CCaptureFilter::SameName(const char* a, const char* b)
{
    const char* left = AfterFirstBackslash(a != nullptr ? a : "");
    const char* right = AfterFirstBackslash(b != nullptr ? b : "");
    // For example, "dev\Cam" against "cam" compares "Cam" with "cam" and matches.
    for (; *left != '\0' && *right != '\0'; ++left, ++right)
        if (FoldAscii(*left) != FoldAscii(*right))
            return false;
    // Equal only when both ended together: "Cam" against "Cam 2" stops at the terminator and a
    // space.
    return *left == *right;
}
