/*
 * Creates a reader filter by class id, loads a media file into it and offers its video and audio
 * outputs as pins. The wrappers pass the filter and path to a shared CFileReaderPins, which holds
 * the file-source interface and both pins. Loading needs a filter that exists, so it follows the
 * base creation, and a failure in either step releases everything again.
 */
#include "graph/wrappers/CWmvFileSourceFilter.h"

#include "graph/wrappers/EngineFilterInterfaces.h"
#include "graph/base/UWideText.h"

CFileReaderPins::CFileReaderPins(CDirectShowFilter* owner, bool byPosition)
    : mVideoPin(new CFilterPin(owner, "Video Out", false)),
      mAudioPin(new CFilterPin(owner, "Audio Out", false))
{
    mVideoPin->SetMediaType(MEDIATYPE_Video, GUID_NULL);
    mAudioPin->SetMediaType(MEDIATYPE_Audio, GUID_NULL);
    // Index 0 takes the first output pin and 1 the second; -1 leaves the choice to the media type
    // set above.
    mVideoPin->SetIndex(byPosition ? 0 : -1);
    mAudioPin->SetIndex(byPosition ? 1 : -1);
}

CFileReaderPins::~CFileReaderPins()
{
    Release();
    delete mVideoPin;
    delete mAudioPin;
}

bool CFileReaderPins::Load(IBaseFilter* filter, const std::string& path)
{
    if (filter == nullptr)
        return false;
    void* object = nullptr;
    if (FAILED(filter->QueryInterface(IID_IFileSourceFilter, &object)) || object == nullptr)
        return false;
    // Kept before the file is loaded, so a refused file still leaves a reference here; the
    // caller's Release on failure gives it back.
    mFileSource = static_cast<IFileSourceFilter*>(object);
    // The whole path in a text of this call's own, never the shared ring.
    const std::u16string widePath = UWideText::ToWide(path.c_str());
    return SUCCEEDED(mFileSource->Load(widePath.c_str(), nullptr));
}

void CFileReaderPins::Release()
{
    if (mFileSource != nullptr) {
        mFileSource->Release();
        mFileSource = nullptr;
    }
    mVideoPin->Release();
    mAudioPin->Release();
}

CWmvFileSourceFilter::CWmvFileSourceFilter(CDirectShowGraph* graph, const char* name)
    : CFileSourceFilter(graph, name), mReader(this, true)
{
    mClsid = CLSID_WindowsMediaSource;
}

CWmvFileSourceFilter::~CWmvFileSourceFilter() { CWmvFileSourceFilter::Release(); }

bool CWmvFileSourceFilter::Create()
{
    // The && keeps Load from running when creation failed. Either failure falls through to
    // Release, so a half-made filter is not left behind.
    if (CDirectShowFilter::Create() && mReader.Load(mFilter, mFilePath))
        return true;
    Release();
    return false;
}

void CWmvFileSourceFilter::Release()
{
    // The reader's interface and pins belong to the filter, so they go before the base lets the
    // filter itself go.
    mReader.Release();
    CInputFilter::Release();
}

CAsfReader::CAsfReader(CDirectShowGraph* graph, const char* name)
    : CWmvFileSourceFilter(graph, name)
{
    mClsid = CLSID_WMAsfReader;
    mSystemComponent = false;
    mReader.mVideoPin->SearchTag("Video", false);
    mReader.mAudioPin->SearchTag("Audio", false);
    // The base constructor asked for pins by position (0 and 1); -1 undoes that, so the order of
    // the reader's outputs does not matter.
    mReader.mVideoPin->SetIndex(-1);
    mReader.mAudioPin->SetIndex(-1);
}

CAsfReader::~CAsfReader() = default;

CQuickTimeDecoder::CQuickTimeDecoder(CDirectShowGraph* graph, const char* name)
    : CFileSourceFilter(graph, name), mReader(this, false)
{
    mClsid = kClsidQuickTimeDecoder;
    mSystemComponent = false;
    mOwnComponent = true;
}

CQuickTimeDecoder::~CQuickTimeDecoder() { CQuickTimeDecoder::Release(); }

bool CQuickTimeDecoder::Create()
{
    if (CDirectShowFilter::Create() && mReader.Load(mFilter, mFilePath))
        return true;
    Release();
    return false;
}

void CQuickTimeDecoder::Release()
{
    mReader.Release();
    CInputFilter::Release();
}
