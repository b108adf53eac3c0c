/*
 * Wraps a video compressor filter for use in a graph. Creation detaches the filter from the clock
 * and fetches two optional codec interfaces; the dialog and state methods work through the first,
 * and the quality goes to the second. Until Create has succeeded, or when the codec has no dialogs
 * interface, the dialog and state methods just return false. Release gives the interfaces back
 * before the pins and the filter go.
 */
#include "graph/wrappers/CVideoEncoderFilter.h"

#include "platform/dshow/CompressionInterfaces.h"

CVideoEncoderFilter::CVideoEncoderFilter(CDirectShowGraph* graph, const char* name)
    : CInlineFilter(graph, name)
{
    MakePins("Video In", GUID_NULL, "Video Out", GUID_NULL);
}

CVideoEncoderFilter::~CVideoEncoderFilter() { CVideoEncoderFilter::Release(); }

bool CVideoEncoderFilter::Create()
{
    if (!CDirectShowFilter::Create())
        return false;
    // Without a reference clock there is no presentation time to wait for, so encoding is not held
    // to playback speed.
    mFilter->SetSyncSource(nullptr);
    TakeCodecInterfaces();
    return true;
}

void CVideoEncoderFilter::TakeCodecInterfaces()
{
    void* object = nullptr;
    if (SUCCEEDED(mFilter->QueryInterface(kIidVfwCompressDialogs, &object)))
        mCompressDialogs = static_cast<IUnknown*>(object);
    IPin* output = mOutputPin->GetPin();
    object = nullptr;
    if (output != nullptr && SUCCEEDED(output->QueryInterface(IID_IAMVideoCompression, &object)))
        mVideoCompression = static_cast<IAMVideoCompression*>(object);
    // The interface takes 0.0 to 1.0, so the default of 50 goes over as 0.5. SetQuality only
    // stores its number; a change reaches the codec the next time this runs.
    if (mVideoCompression != nullptr)
        mVideoCompression->put_Quality(mQuality * 0.01);
}

void CVideoEncoderFilter::Release()
{
    SafeRelease(&mCompressDialogs);
    SafeRelease(&mVideoCompression);
    CInlineFilter::Release();
}

bool CVideoEncoderFilter::IsDv() { return false; }

namespace {

// The held interface as what it is: the answer to kIidVfwCompressDialogs.
IAMVfwCompressDialogs* Dialogs(IUnknown* held) { return static_cast<IAMVfwCompressDialogs*>(held); }

} // namespace

bool CVideoEncoderFilter::HasAboutDialog()
{
    // Compared with S_OK because a codec without the dialog answers S_FALSE, which SUCCEEDED would
    // take for a yes.
    return mCompressDialogs != nullptr &&
           Dialogs(mCompressDialogs)->ShowDialog(VfwCompressDialog_QueryAbout, nullptr) == S_OK;
}

bool CVideoEncoderFilter::PromptAboutDialog(HWND owner)
{
    return mCompressDialogs != nullptr &&
           SUCCEEDED(Dialogs(mCompressDialogs)->ShowDialog(VfwCompressDialog_About, owner));
}

bool CVideoEncoderFilter::HasSettingDialog()
{
    return mCompressDialogs != nullptr &&
           Dialogs(mCompressDialogs)->ShowDialog(VfwCompressDialog_QueryConfig, nullptr) == S_OK;
}

bool CVideoEncoderFilter::PromptSettingDialog(HWND owner)
{
    return mCompressDialogs != nullptr &&
           SUCCEEDED(Dialogs(mCompressDialogs)->ShowDialog(VfwCompressDialog_Config, owner));
}

bool CVideoEncoderFilter::SetData(CHandle* block)
{
    if (mCompressDialogs == nullptr || block == nullptr)
        return false;
    return SUCCEEDED(Dialogs(mCompressDialogs)
                         ->SetState(block->GetBuffer(), static_cast<int>(block->GetSize())));
}

bool CVideoEncoderFilter::GetData(CHandle* block)
{
    if (mCompressDialogs == nullptr || block == nullptr)
        return false;
    int size = 0;
    // The null buffer makes this call report only the size; the second call below fills the block
    // once it is that large.
    if (FAILED(Dialogs(mCompressDialogs)->GetState(nullptr, &size)) || size < 0)
        return false;
    if (!block->Allocate(static_cast<ULONG>(size), true))
        return false;
    return SUCCEEDED(Dialogs(mCompressDialogs)->GetState(block->GetBuffer(), &size));
}
