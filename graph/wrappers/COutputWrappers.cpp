/*
 * Constructors fill in the creation data (class id, component flags, pin restrictions) that the
 * inherited Create works from. Wrappers that need more than the bare filter override Create and
 * ask for an extra interface once the base has made the filter. A failed Create leaves different
 * states: the AVI multiplexer and the file writers keep what they got until Release, while the
 * tees release themselves at once. SetFilePath has to come before Create, which is where the path
 * reaches the filter.
 */
#include "graph/wrappers/COutputWrappers.h"

#include "graph/wrappers/UFilterSettings.h"
#include "graph/base/UWideText.h"
#include "sysutil/UFileUtils.h"

// ---- multiplexers

CAviMultiplexer::CAviMultiplexer(CDirectShowGraph* graph, const char* name)
    : CMultiplexerFilter(graph, name)
{
    mClsid = kClsidAviMux;
    mSystemComponent = true;
    // The base restricted these pins to video and audio; both limits are lifted here. The AVI
    // multiplexer starts with one input and adds the next when that one is connected, so a single
    // look-up would find no pin for the second wrapper.
    for (CFilterPin* pin : {mVideoInPin, mAudioInPin}) {
        pin->SetMediaType(GUID_NULL, GUID_NULL);
        pin->MakeDynamic(true);
    }
}

CAviMultiplexer::~CAviMultiplexer() = default;

bool CAviMultiplexer::Create()
{
    if (!CMultiplexerFilter::Create())
        return false;
    // Only a probe: the answer shows that the filter offers the interface. Nothing is stored, so
    // the reference gained is given back below.
    IConfigInterleaving* interleaving =
        UFilterSettings::Query<IConfigInterleaving>(mFilter, IID_IConfigInterleaving);
    if (interleaving == nullptr)
        return false;        // the filter stays held; the chain releases the wrapper
    interleaving->Release(); // the filter's interleaving defaults are kept
    return true;
}

CDvMultiplexer::CDvMultiplexer(CDirectShowGraph* graph, const char* name)
    : CMultiplexerFilter(graph, name)
{
    mClsid = kClsidDvMux;
    mSystemComponent = true;
}

CDvMultiplexer::~CDvMultiplexer() = default;

CAudioMultiplexer::CAudioMultiplexer(CDirectShowGraph* graph, const char* name, REFCLSID clsid,
                                     bool own)
    : CMultiplexerFilter(graph, name)
{
    mClsid = clsid;
    mOwnComponent = own;
    // Only the audio limit is lifted; "Video In" keeps the video major type set by the base.
    mAudioInPin->SetMediaType(GUID_NULL, GUID_NULL);
}

CAudioMultiplexer::~CAudioMultiplexer() = default;

CMp3Multiplexer::CMp3Multiplexer(CDirectShowGraph* graph, const char* name)
    : CAudioMultiplexer(graph, name, kClsidMp3Multiplexer, true)
{}

CMp3Multiplexer::~CMp3Multiplexer() = default;

COggVorbisMultiplexer::COggVorbisMultiplexer(CDirectShowGraph* graph, const char* name)
    : CAudioMultiplexer(graph, name, kClsidOggVorbisMux, false)
{}

COggVorbisMultiplexer::~COggVorbisMultiplexer() = default;

CWavMultiplexer::CWavMultiplexer(CDirectShowGraph* graph, const char* name)
    : CAudioMultiplexer(graph, name, kClsidWavMultiplexer, true)
{}

CWavMultiplexer::~CWavMultiplexer() = default;

// ---- file writers

CFileSinkFilter::CFileSinkFilter(CDirectShowGraph* graph, const char* name)
    : COutputFilter(graph, name)
{
    mClsid = kClsidSinkWriter;
    mOwnComponent = true;
}

// The base destructor reaches only COutputFilter::Release, which knows nothing of the file sink,
// so its reference is dropped here.
CFileSinkFilter::~CFileSinkFilter() { CFileSinkFilter::Release(); }

// Null is turned into an empty text first, since a std::string must not be assigned from a null
// pointer.
void CFileSinkFilter::SetFilePath(const char* path) { mFilePath = path != nullptr ? path : ""; }

bool CFileSinkFilter::Create()
{
    if (!COutputFilter::Create())
        return false;
    mFileSink = UFilterSettings::Query<IFileSinkFilter>(mFilter, IID_IFileSinkFilter);
    if (mFileSink == nullptr)
        return false;
    // The whole path in a text of this call's own, never the shared ring.
    const std::u16string widePath = UWideText::ToWide(mFilePath.c_str());
    // The null media type leaves the format of the file unspecified. If the name is refused,
    // filter and file sink both stay held until Release.
    return SUCCEEDED(mFileSink->SetFileName(widePath.c_str(), nullptr));
}

void CFileSinkFilter::Release()
{
    UFilterSettings::Drop(mFileSink);
    COutputFilter::Release();
}

CFileWriterFilter::CFileWriterFilter(CDirectShowGraph* graph, const char* name)
    : CFileSinkFilter(graph, name)
{
    mClsid = kClsidFileWriter;
    // The CFileSinkFilter constructor has already run and set this flag; without the reset the
    // wrapper would count as own and system component at once.
    mOwnComponent = false;
    mSystemComponent = true;
}

CFileWriterFilter::~CFileWriterFilter() = default;

bool CFileWriterFilter::Create()
{
    // Has to come before the base Create, which gives the filter the file name; an empty path
    // names nothing to delete.
    if (!mFilePath.empty())
        UFileUtils::DeleteFileA(mFilePath.c_str()); // a missing file is no error
    return CFileSinkFilter::Create();
}

// ---- renderers

CAudioRenderer::CAudioRenderer(CDirectShowGraph* graph, const char* name)
    : COutputFilter(graph, name)
{
    mClsid = kClsidDSoundRender;
    mSystemComponent = true;
}

CAudioRenderer::~CAudioRenderer() = default;

CDefaultVideoRenderer::CDefaultVideoRenderer(CDirectShowGraph* graph, const char* name)
    : COutputFilter(graph, name)
{
    mClsid = kClsidVideoRendererDefault;
    mAlternativeClsid = kClsidVideoRenderer;
    mSystemComponent = true;
}

CDefaultVideoRenderer::~CDefaultVideoRenderer() = default;

CVideoRenderer::CVideoRenderer(CDirectShowGraph* graph, const char* name)
    : COutputFilter(graph, name)
{
    mClsid = kClsidVideoRenderer;
    mSystemComponent = true;
}

CVideoRenderer::~CVideoRenderer() = default;

// ---- tees

CTeeBase::CTeeBase(CDirectShowGraph* graph, const char* name)
    : CDirectShowFilter(graph, name), mInputPin(new CFilterPin(this, "Input", true)),
      mPreviewPin(new CFilterPin(this, "Preview", false)),
      mCapturePin(new CFilterPin(this, "Capture", false))
{
    mSystemComponent = true;
}

CTeeBase::~CTeeBase()
{
    CTeeBase::Release();
    delete mInputPin;
    delete mPreviewPin;
    delete mCapturePin;
}

void CTeeBase::Release()
{
    // The stream control was obtained from the capture pin, so it goes before that pin and the
    // filter.
    UFilterSettings::Drop(mStreamControl);
    mCapturePin->Release();
    mPreviewPin->Release();
    mInputPin->Release();
    CDirectShowFilter::Release();
}

// Call it after the base Create, because the capture pin can be found only on an existing filter.
// QueryInterface adds the one reference that Release later drops.
bool CTeeBase::TakeStreamControl()
{
    IPin* capture = mCapturePin->GetPin();
    if (capture == nullptr)
        return false;
    void* object = nullptr;
    if (FAILED(capture->QueryInterface(IID_IAMStreamControl, &object)) || object == nullptr)
        return false;
    // The cast from void* is exact because QueryInterface was asked for this very interface.
    mStreamControl = static_cast<IAMStreamControl*>(object);
    return true;
}

CSmartTeeFilter::CSmartTeeFilter(CDirectShowGraph* graph, const char* name) : CTeeBase(graph, name)
{
    mClsid = kClsidSmartTee;
    // Neither output is restricted by type, so the name alone tells them apart; without the tags
    // both wrappers could settle on the same pin.
    mPreviewPin->SearchTag("Preview", true);
    mCapturePin->SearchTag("Capture", true);
}

CSmartTeeFilter::~CSmartTeeFilter() = default;

bool CSmartTeeFilter::Create()
{
    // The && keeps TakeStreamControl from running when no filter was made. Either failure ends in
    // the Release below, which undoes whatever was obtained so far.
    if (CTeeBase::Create() && TakeStreamControl())
        return true;
    Release();
    return false;
}

CTeeFilter::CTeeFilter(CDirectShowGraph* graph, const char* name) : CTeeBase(graph, name)
{
    mClsid = kClsidInfTee;
    mPreviewPin->SearchTag("Output1", true);
    mCapturePin->SearchTag("Output2", true);
}

CTeeFilter::~CTeeFilter() = default;

bool CTeeFilter::Create()
{
    if (!CTeeBase::Create()) {
        Release();
        return false;
    }
    // The infinite tee adds outputs as earlier ones are connected, so "Output2" may not exist yet
    // and the stream control then stays null.
    TakeStreamControl(); // kept when answered; no failure when not
    return true;
}
