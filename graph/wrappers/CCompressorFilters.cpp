/*
 * Looks up an installed compressor by name, takes over its reference and adds it to the graph. The
 * names must be set before Create. For video, Create also asks for the DV encoder interface; its
 * format is set at once from the stored frame rate, or later by ApplyInputFrameRate once the input
 * is connected.
 */
#include "graph/wrappers/CCompressorFilters.h"

#include "graph/base/CDirectShowGraph.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/system/UDeviceMonikers.h"
#include "graph/wrappers/UFilterSettings.h"
#include "graph/base/UWideText.h"
#include "platform/com/ComInterfaces.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/OleAuto.h"
#include "platform/dshow/MediaTypes.h"

namespace {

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
    return UDeviceMonikers::BindFirst(category, [&](const char* displayName, const char* name) {
        // The moniker name tells apart devices that share a friendly name; left empty, the first
        // one that binds is taken.
        return friendlyName == name && (monikerName.empty() || monikerName == displayName);
    });
}

// ---- video

CVideoCompressorFilter::CVideoCompressorFilter(CDirectShowGraph* graph, const char* name)
    : CVideoEncoderFilter(graph, name)
{}

// Must run here: the base destructor can no longer reach this override, which drops mDvEncoder.
CVideoCompressorFilter::~CVideoCompressorFilter() { CVideoCompressorFilter::Release(); }

bool CVideoCompressorFilter::Create()
{
    // No search runs while a filter is held; the null result then takes the failure path, which
    // releases the held filter.
    IBaseFilter* filter =
        mFilter == nullptr
            ? UCompressorSearch::Find(CLSID_VideoCompressorCategory, mFriendlyName, mMonikerName)
            : nullptr;
    if (filter == nullptr) {
        // Release comes before the prompt, so the wrapper is already empty when the message is
        // raised.
        Release();
        if (sPromptError)
            PromptCreateError();
        return false;
    }
    // The reference from Find passes to the wrapper, and Release gives it back.
    mFilter = filter;
    TakeCodecInterfaces();
    AddToGraph(mGraph, mFilter, mName);
    // Null for a compressor without this interface; IsDv and ApplyDvFormat rely on that to
    // recognise a DV encoder.
    mDvEncoder = UFilterSettings::Query<IDVEnc>(mFilter, IID_IDVEnc);
    // When the rate follows the input, the format has to wait until there is a connection to read
    // it from.
    if (!mUseInputFrameRate)
        ApplyDvFormat(mFrameRate);
    return true;
}

void CVideoCompressorFilter::Release()
{
    // The encoder interface goes before the base lets go of the filter it was taken from.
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
    // 27.5 lies midway between 25 and 30, so 25 gives PAL and 29.97 gives NTSC.
    return framesPerSecond < 27.5 ? DVENCODERVIDEOFORMAT_PAL : DVENCODERVIDEOFORMAT_NTSC;
}

bool CVideoCompressorFilter::ApplyDvFormat(double framesPerSecond)
{
    if (mDvEncoder == nullptr)
        return false;
    mDvEncoder->put_IFormatResolution(DvVideoFormatFor(framesPerSecond), DVENCODERFORMAT_DVSD,
                                      DVENCODERRESOLUTION_720x480, FALSE,
                                      nullptr); // the result does not matter
    // True means that a DV encoder is held, not that it accepted the format.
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
    // The size test ensures that the block holds a whole header before the cast reads from it.
    // Other format types leave perFrame at 0.
    if (type.pbFormat != nullptr && IsEqualGUID(type.formattype, FORMAT_VideoInfo) &&
        type.cbFormat >= sizeof(VIDEOINFOHEADER))
        perFrame = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->AvgTimePerFrame;
    else if (type.pbFormat != nullptr && IsEqualGUID(type.formattype, FORMAT_VideoInfo2) &&
             type.cbFormat >= sizeof(VIDEOINFOHEADER2))
        perFrame = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat)->AvgTimePerFrame;
    // perFrame is a copy, so the block can be freed before the early return below.
    FreeMediaType(type);
    // Also keeps zero out of the division.
    if (perFrame <= 0)
        return false;
    // The time is in units of 100 ns: 400000 gives 25.0 and PAL, 333667 gives about 29.97 and
    // NTSC.
    return ApplyDvFormat(10000000.0 / static_cast<double>(perFrame));
}

// ---- audio

CAudioCompressorFilter::CAudioCompressorFilter(CDirectShowGraph* graph, const char* name)
    : CAudioEncoderFilter(graph, name)
{}

CAudioCompressorFilter::~CAudioCompressorFilter() = default;

bool CAudioCompressorFilter::Create()
{
    // As for video, a held filter skips the search and is released as a failure.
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
