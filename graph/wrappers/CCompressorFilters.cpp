#include "graph/wrappers/CCompressorFilters.h"

#include "graph/base/CDirectShowGraph.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/wrappers/UFilterSettings.h"
#include "graph/base/UWideText.h"
#include "platform/com/ComInterfaces.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/OleAuto.h"
#include "platform/dshow/MediaTypes.h"

namespace {

std::string FriendlyNameOf(IMoniker* moniker)
{
    void* object = nullptr;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, &object)) ||
        object == nullptr)
        return std::string();
    auto* bag = static_cast<IPropertyBag*>(object);
    VARIANT value;
    VariantInit(&value);
    std::string name;
    if (SUCCEEDED(bag->Read(u"FriendlyName", &value, nullptr)) && value.vt == VT_BSTR)
        name = UWideText::ToMultiByte(value.bstrVal);
    VariantClear(&value);
    bag->Release();
    return name;
}

// Adds the held filter to the wrapper's graph under its name, a whole text of this call's own.
void AddToGraph(CDirectShowGraph* graph, IBaseFilter* filter, const std::string& name)
{
    IGraphBuilder* builder = graph != nullptr ? graph->GetGraph() : nullptr;
    if (builder == nullptr)
        return;
    const std::u16string wideName = UWideText::ToWide(name.c_str());
    builder->AddFilter(filter, wideName.c_str());
}

} // namespace

IBaseFilter* UCompressorSearch::Find(REFCLSID category, const std::string& friendlyName,
                                     const std::string& monikerName)
{
    void* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICreateDevEnum, &object)) ||
        object == nullptr)
        return nullptr;
    auto* devices = static_cast<ICreateDevEnum*>(object);
    IEnumMoniker* monikers = nullptr;
    const HRESULT hr = devices->CreateClassEnumerator(category, &monikers, 0);
    devices->Release();
    if (hr != S_OK || monikers == nullptr)
        return nullptr;
    monikers->Reset();
    IBaseFilter* found = nullptr;
    IMoniker* moniker = nullptr;
    while (found == nullptr && monikers->Next(1, &moniker, nullptr) == S_OK && moniker != nullptr) {
        LPOLESTR wideName = nullptr;
        std::string displayName;
        if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &wideName)) &&
            wideName != nullptr) {
            displayName = UWideText::ToMultiByte(wideName);
            CoTaskMemFree(wideName);
        }
        if (FriendlyNameOf(moniker) == friendlyName &&
            (monikerName.empty() || monikerName == displayName)) {
            void* filter = nullptr;
            if (SUCCEEDED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, &filter)) &&
                filter != nullptr)
                found = static_cast<IBaseFilter*>(filter);
        }
        moniker->Release();
        moniker = nullptr;
    }
    monikers->Release();
    return found;
}

// ---- video

CVideoCompressorFilter::CVideoCompressorFilter(CDirectShowGraph* graph, const char* name)
    : CVideoEncoderFilter(graph, name)
{}

CVideoCompressorFilter::~CVideoCompressorFilter() { CVideoCompressorFilter::Release(); }

bool CVideoCompressorFilter::Create()
{
    IBaseFilter* filter =
        mFilter == nullptr
            ? UCompressorSearch::Find(CLSID_VideoCompressorCategory, mFriendlyName, mMonikerName)
            : nullptr;
    if (filter == nullptr) {
        Release();
        if (sPromptError)
            PromptCreateError();
        return false;
    }
    mFilter = filter;
    TakeCodecInterfaces();
    AddToGraph(mGraph, mFilter, mName);
    mDvEncoder = UFilterSettings::Query<IDVEnc>(mFilter, IID_IDVEnc);
    if (!mUseInputFrameRate)
        ApplyDvFormat(mFrameRate);
    return true;
}

void CVideoCompressorFilter::Release()
{
    UFilterSettings::Drop(mDvEncoder);
    CVideoEncoderFilter::Release();
}

bool CVideoCompressorFilter::IsDv()
{
    // Before the filter is made, the system's compressor list tells.
    if (mFilter == nullptr)
        return CDirectShowSystem::IsDv(mFriendlyName.c_str());
    return mDvEncoder != nullptr;
}

int CVideoCompressorFilter::DvVideoFormatFor(double framesPerSecond)
{
    return framesPerSecond < 27.5 ? DVENCODERVIDEOFORMAT_PAL : DVENCODERVIDEOFORMAT_NTSC;
}

bool CVideoCompressorFilter::ApplyDvFormat(double framesPerSecond)
{
    if (mDvEncoder == nullptr)
        return false;
    mDvEncoder->put_IFormatResolution(DvVideoFormatFor(framesPerSecond), DVENCODERFORMAT_DVSD,
                                      DVENCODERRESOLUTION_720x480, FALSE,
                                      nullptr); // the result does not matter
    return true;
}

bool CVideoCompressorFilter::ApplyInputFrameRate()
{
    IPin* input = mDvEncoder != nullptr ? mInputPin->GetPin() : nullptr;
    if (input == nullptr)
        return false;
    AM_MEDIA_TYPE type{};
    if (input->ConnectionMediaType(&type) != S_OK)
        return false;
    REFERENCE_TIME perFrame = 0;
    if (type.pbFormat != nullptr && IsEqualGUID(type.formattype, FORMAT_VideoInfo) &&
        type.cbFormat >= sizeof(VIDEOINFOHEADER))
        perFrame = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->AvgTimePerFrame;
    else if (type.pbFormat != nullptr && IsEqualGUID(type.formattype, FORMAT_VideoInfo2) &&
             type.cbFormat >= sizeof(VIDEOINFOHEADER2))
        perFrame = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat)->AvgTimePerFrame;
    FreeMediaType(type);
    if (perFrame <= 0)
        return false;
    return ApplyDvFormat(10000000.0 / static_cast<double>(perFrame));
}

// ---- audio

CAudioCompressorFilter::CAudioCompressorFilter(CDirectShowGraph* graph, const char* name)
    : CAudioEncoderFilter(graph, name)
{}

CAudioCompressorFilter::~CAudioCompressorFilter() = default;

bool CAudioCompressorFilter::Create()
{
    IBaseFilter* filter =
        mFilter == nullptr
            ? UCompressorSearch::Find(CLSID_AudioCompressorCategory, mFriendlyName, mMonikerName)
            : nullptr;
    if (filter == nullptr) {
        Release();
        if (sPromptError)
            PromptCreateError();
        return false;
    }
    mFilter = filter;
    AddToGraph(mGraph, mFilter, mName);
    return true;
}
