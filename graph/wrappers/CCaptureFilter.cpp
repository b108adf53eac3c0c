#include "graph/wrappers/CCaptureFilter.h"

#include "graph/base/CDirectShowGraph.h"
#include "graph/base/UWideText.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/OleAuto.h"

namespace {

// The moniker's "FriendlyName"; false when its property bag or the name cannot be read.
bool ReadFriendlyName(IMoniker* moniker, std::string* name)
{
    void* object = nullptr;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, &object)) ||
        object == nullptr)
        return false;
    auto* bag = static_cast<IPropertyBag*>(object);
    VARIANT value;
    VariantInit(&value);
    const bool read = SUCCEEDED(bag->Read(u"FriendlyName", &value, nullptr)) && value.vt == VT_BSTR;
    if (read)
        *name = UWideText::ToMultiByte(value.bstrVal);
    VariantClear(&value);
    bag->Release();
    return read;
}

const char* AfterFirstBackslash(const char* text)
{
    for (const char* at = text; *at != '\0'; ++at)
        if (*at == '\\')
            return at + 1;
    return text;
}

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
    Release();
    return false;
}

bool CCaptureFilter::CreateHardwareFilterByCategory(const GUID& category)
{
    void* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICreateDevEnum, &object)) ||
        object == nullptr)
        return mFilter != nullptr;
    auto* devices = static_cast<ICreateDevEnum*>(object);
    IEnumMoniker* monikers = nullptr;
    const HRESULT hr = devices->CreateClassEnumerator(category, &monikers, 0);
    if (hr == S_OK && monikers != nullptr && mFilter == nullptr) {
        monikers->Reset();
        IMoniker* moniker = nullptr;
        while (mFilter == nullptr && monikers->Next(1, &moniker, nullptr) == S_OK &&
               moniker != nullptr) {
            LPOLESTR displayName = nullptr;
            std::string friendlyName;
            if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &displayName)) &&
                displayName != nullptr && ReadFriendlyName(moniker, &friendlyName) &&
                SameName(mDeviceName.c_str(), friendlyName.c_str())) {
                void* filter = nullptr;
                if (SUCCEEDED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, &filter)) &&
                    filter != nullptr)
                    mFilter = static_cast<IBaseFilter*>(filter);
            }
            if (displayName != nullptr)
                CoTaskMemFree(displayName);
            moniker->Release();
            moniker = nullptr;
        }
    }
    if (monikers != nullptr)
        monikers->Release();
    devices->Release();
    return mFilter != nullptr;
}

bool CCaptureFilter::SameName(const char* a, const char* b)
{
    const char* left = AfterFirstBackslash(a != nullptr ? a : "");
    const char* right = AfterFirstBackslash(b != nullptr ? b : "");
    for (; *left != '\0' && *right != '\0'; ++left, ++right)
        if (FoldAscii(*left) != FoldAscii(*right))
            return false;
    return *left == *right;
}
