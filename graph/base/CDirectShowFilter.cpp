/*
 * Makes one filter by one of four routes, puts it into the graph and takes it out again. Create
 * picks the route from the kind flags; the route leaves its result in mFilter, and Create then
 * either adds it to the graph or clears up through Release and may prompt the user. The position
 * calls fetch their interfaces from mFilter on first use and keep them until Release.
 */
#include "graph/base/CDirectShowFilter.h"

#include "graph/base/CDirectShowGraph.h"
#include "graph/base/UWideText.h"
#include "platform/com/ComRuntime.h"

bool CDirectShowFilter::sPromptError = false;
CDirectShowFilter::TCreateErrorPrompter CDirectShowFilter::sCreateErrorPrompter = nullptr;
CDirectShowFilter::TDownloadOpener CDirectShowFilter::sDxDownloadOpener = nullptr;

CDirectShowFilter::CDirectShowFilter(CDirectShowGraph* graph, const char* name)
    : mGraph(graph), mName(name != nullptr ? name : "")
{}

CDirectShowFilter::~CDirectShowFilter() { CDirectShowFilter::Release(); }

void CDirectShowFilter::SetGraph(CDirectShowGraph* graph)
{
    // Release must run before the new pointer is stored: it removes the filter through mGraph, and
    // with the new graph already there the filter would stay behind in the old one.
    Release();
    mGraph = graph;
}

void CDirectShowFilter::SetName(const char* name)
{
    // The graph learns the name only through AddFilter in Create, so a new name reaches it with
    // the next Create.
    Release();
    mName = name != nullptr ? name : "";
}

bool CDirectShowFilter::Create()
{
    bool made = false;
    if (mFilter == nullptr) {
        // When several flags are set, mDmo wins over mVcm and mVcm over mAcm; with none set, the
        // plain class ID route runs.
        if (mDmo)
            made = CreateDmo();
        else if (mVcm)
            made = CreateVcm();
        else if (mAcm)
            made = CreateAcm();
        else
            made = CreateFilter();
    }
    if (made) {
        // A graph whose own Create has not run yet answers null here. The filter is then made but
        // not added, and creating the graph later does not add it.
        IGraphBuilder* builder = mGraph != nullptr ? mGraph->GetGraph() : nullptr;
        if (builder != nullptr) {
            // The name is converted into a text of this call's own, never the shared ring.
            const std::u16string wideName = UWideText::ToWide(mName.c_str());
            builder->AddFilter(mFilter, wideName.c_str()); // the result does not matter
        }
        return true;
    }
    // This also frees what a route left behind, such as a DMO wrapper whose Init failed.
    // RemoveFilter is then called for a filter that was never added, and its result is ignored.
    Release();
    if (sPromptError)
        PromptCreateError();
    return false;
}

bool CDirectShowFilter::CreateFilter()
{
    void* object = nullptr;
    HRESULT hr = CoCreateInstance(mClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, &object);
    // GUID_NULL in mAlternativeClsid means that there is no second class to try.
    if (FAILED(hr) && !IsEqualGUID(mAlternativeClsid, GUID_NULL)) {
        object = nullptr;
        hr = CoCreateInstance(mAlternativeClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                              &object);
    }
    if (FAILED(hr) || object == nullptr)
        return false;
    mFilter = static_cast<IBaseFilter*>(object);
    return true;
}

// A DMO is not a filter, so the system's wrapper filter is created first and Init then loads the
// DMO into it. On this route mClsid names the DMO, not the filter.
bool CDirectShowFilter::CreateDmo()
{
    void* object = nullptr;
    if (FAILED(CoCreateInstance(kClsidDmoWrapperFilter, nullptr,
                                CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IBaseFilter,
                                &object)) ||
        object == nullptr)
        return false;
    mFilter = static_cast<IBaseFilter*>(object);
    void* init = nullptr;
    if (FAILED(mFilter->QueryInterface(kIidDmoWrapperFilter, &init)) || init == nullptr) {
        mFilter->Release();
        mFilter = nullptr;
        return false;
    }
    auto* wrapper = static_cast<IDmoWrapperInit*>(init);
    const HRESULT hr = wrapper->Init(mClsid, mDmoCategory);
    wrapper->Release();
    return SUCCEEDED(hr); // the filter stays held either way; a failed Create releases it
}

bool CDirectShowFilter::CreateVcm() { return CreateCompressor(CLSID_VideoCompressorCategory); }

bool CDirectShowFilter::CreateAcm() { return CreateCompressor(CLSID_AudioCompressorCategory); }

// For "a\xvid" and "xvid" the find gives 2, the character before it is a backslash, and the answer
// is true. For "a\my-xvid" that character is '-', and the answer is false. A match at index 0 has
// no character before it and is refused before the index is used.
bool CDirectShowFilter::MatchesDisplayName(const std::string& displayName, const std::string& match)
{
    if (match.empty())
        return false;
    const size_t at = displayName.find(match);
    if (at == std::string::npos || at == 0)
        return false;
    const char before = displayName[at - 1];
    return before == '\\' || (before >= '0' && before <= '9');
}

// Walks the devices of the category until one binds. Both texts are tried on a device before the
// next is fetched, so an early device that fits mSecondMatch beats a later one that fits
// mFirstMatch. When a filter is held already, the loop is skipped and the answer is true.
bool CDirectShowFilter::CreateCompressor(REFCLSID category)
{
    void* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICreateDevEnum, &object)) ||
        object == nullptr)
        return false;
    auto* devices = static_cast<ICreateDevEnum*>(object);
    IEnumMoniker* monikers = nullptr;
    const HRESULT hr = devices->CreateClassEnumerator(category, &monikers, 0);
    devices->Release();
    if (hr != S_OK || monikers == nullptr) // an empty category answers S_FALSE and finds nothing
        return mFilter != nullptr;

    IMoniker* moniker = nullptr;
    while (mFilter == nullptr && monikers->Next(1, &moniker, nullptr) == S_OK &&
           moniker != nullptr) {
        LPOLESTR wideName = nullptr;
        std::string displayName;
        // If this fails, displayName stays empty and matches neither text, so the device is passed
        // over.
        if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &wideName)))
            displayName = UWideText::ToMultiByte(wideName);
        for (const std::string* match : {&mFirstMatch, &mSecondMatch}) {
            if (mFilter != nullptr || !MatchesDisplayName(displayName, *match))
                continue;
            void* filter = nullptr;
            // A failed bind leaves mFilter null, and the search goes on with the next text or
            // device.
            if (SUCCEEDED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, &filter)) &&
                filter != nullptr)
                mFilter = static_cast<IBaseFilter*>(filter);
        }
        // The name was allocated by COM and belongs to the caller, so it is freed whether or not
        // the device matched.
        if (wideName != nullptr)
            CoTaskMemFree(wideName);
        moniker->Release();
        moniker = nullptr;
    }
    monikers->Release();
    return mFilter != nullptr;
}

void CDirectShowFilter::Release()
{
    SafeRelease(&mSeeking);
    SafeRelease(&mPassTime);
    if (mFilter != nullptr) {
        IGraphBuilder* builder = mGraph != nullptr ? mGraph->GetGraph() : nullptr;
        // The filter leaves the graph while this class still holds its reference, so mFilter stays
        // valid throughout the call.
        if (builder != nullptr)
            builder->RemoveFilter(mFilter);
        mFilter->Release();
        mFilter = nullptr;
    }
}

std::string CDirectShowFilter::GetCreateErrorText() const
{
    const std::string head = "Failed to create " + mName + " component.\n";
    if (mOwnComponent)
        return head + "This is usually caused by installation problems. " +
               "Please reinstall the software.";
    if (mSystemComponent)
        return head + "This is a standard Microsoft component. " +
               "This is usually caused by outdated DirectX installation." +
               "Would you like to install the latest DirectX?";
    return std::string();
}

std::string CDirectShowFilter::GetCreateErrorButton() const
{
    // The order of the tests follows GetCreateErrorText: mOwnComponent outranks mSystemComponent,
    // so the button appears only beside the DirectX text.
    return !mOwnComponent && mSystemComponent ? "Install DX" : "";
}

void CDirectShowFilter::PromptCreateError()
{
    const std::string text = GetCreateErrorText();
    if (text.empty() || sCreateErrorPrompter == nullptr)
        return;
    const std::string button = GetCreateErrorButton();
    const bool pressed = sCreateErrorPrompter(text.c_str(), button.c_str());
    if (pressed && !button.empty() && sDxDownloadOpener != nullptr)
        sDxDownloadOpener();
}

// The caller borrows the pointer. A failed query is not remembered, so the next call asks the
// filter again.
IMediaSeeking* CDirectShowFilter::GetSeeking()
{
    if (mSeeking == nullptr && mFilter != nullptr) {
        void* seeking = nullptr;
        if (SUCCEEDED(mFilter->QueryInterface(IID_IMediaSeeking, &seeking)))
            mSeeking = static_cast<IMediaSeeking*>(seeking);
    }
    return mSeeking;
}

bool CDirectShowFilter::SetPosition(double seconds)
{
    IMediaSeeking* seeking = GetSeeking();
    if (seeking == nullptr)
        return false;
    // Media time counts units of 100 nanoseconds, 10,000,000 to the second: 1.5 becomes
    // 15,000,000. The cast cuts off fractions of a unit.
    LONGLONG current = static_cast<LONGLONG>(seconds * 1e7);
    return SUCCEEDED(
        seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame,
                              nullptr, AM_SEEKING_NoPositioning));
}

bool CDirectShowFilter::GetPosition(double& seconds)
{
    IMediaSeeking* seeking = GetSeeking();
    LONGLONG value = 0;
    if (seeking == nullptr || FAILED(seeking->GetCurrentPosition(&value)))
        return false;
    seconds = static_cast<double>(value) * 1e-7;
    return true;
}

bool CDirectShowFilter::GetDuration(double& seconds)
{
    IMediaSeeking* seeking = GetSeeking();
    LONGLONG value = 0;
    if (seeking == nullptr || FAILED(seeking->GetDuration(&value)))
        return false;
    seconds = static_cast<double>(value) * 1e-7;
    return true;
}

bool CDirectShowFilter::GetPassTime(double& seconds)
{
    if (mPassTime == nullptr && mFilter != nullptr) {
        void* passTime = nullptr;
        if (SUCCEEDED(mFilter->QueryInterface(kIidPassTime, &passTime)))
            mPassTime = static_cast<IPassTime*>(passTime);
    }
    // The filter writes seconds itself, so nothing is scaled here, unlike in the position calls
    // above.
    return mPassTime != nullptr && SUCCEEDED(mPassTime->GetPassTime(&seconds));
}
