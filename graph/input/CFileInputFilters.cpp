/*
 * Builds a file playback chain in stages: Create runs the base sequence of allocate, create and
 * connect, then reads the stream description from the resulting pins. ConnectFilters links source
 * to splitter, then takes each wanted stream either as it is, when the pin already offers
 * uncompressed data, or through the first decoder that connects. mVideoConnected and
 * mAudioConnected record that outcome, and Create combines the video flag with the pin readings to
 * settle the final stream types. Subclasses supply the splitter and the decoder lists; the virtual
 * steps here do the rest. Disconnect comes before Release at teardown.
 */
#include "graph/input/CFileInputFilters.h"

#include <cstdint>

#include "graph/wrappers/CFileSourceFilter.h"
#include "graph/base/UDirectShowUtils.h"
#include "graph/wrappers/UFilterUtils.h"

namespace {

// A resolved pin, or null.
CFilterPin* Live(CFilterPin* pin)
{
    return pin != nullptr && pin->GetPin() != nullptr ? pin : nullptr;
}

template <typename T>
T TypeAt(const CPointerList& list, int index)
{
    // The value goes through intptr_t because a pointer cannot be cast straight to an enum type.
    return static_cast<T>(reinterpret_cast<intptr_t>(list.GetAt(index)));
}

} // namespace

CFileInputFilters::CFileInputFilters(CDirectShowGraph* graph) : CInputFilters(graph) {}

CFileInputFilters::~CFileInputFilters()
{
    // Release already deletes both decoders, so only the splitters and the source are left to
    // delete. Virtual calls made during destruction do not reach subclass overrides, hence the
    // class name is spelled out.
    CFileInputFilters::Release();
    delete mSecondSplitter;
    delete mSplitter;
    delete mSource;
}

bool CFileInputFilters::Create()
{
    // A failure in ConnectFilters leaves the source and splitter in place; they stay until Release
    // or the destructor.
    if (!CInputFilters::Create())
        return false;
    // A wanted video stream counts only when it reaches an output pin: a video stream that no
    // decoder takes is no usable video, though its splitter pin still describes it. Audio keeps
    // its type (detect, or the decoder's) while a pin describes it; an audio stream that does not
    // connect never fails the item.
    if ((mWantVideo && !mVideoConnected) || !ReadVideoInfo())
        mVideoType = kVideoNone;
    if (!ReadAudioInfo())
        mAudioType = kAudioNone;
    // One usable stream is enough. If no decoder takes a wanted video stream but audio connected
    // and can be read, mVideoType becomes kVideoNone and the result is still true.
    return !(mVideoType == kVideoNone && mAudioType == kAudioNone);
}

bool CFileInputFilters::AllocateFilters()
{
    // The path is handed over only when the wrapper is made, and Release keeps the wrapper.
    // SetFilePath must therefore come before the first call.
    if (mSource == nullptr) {
        auto* source = new CFileSourceFilter(mGraph, "File");
        source->SetFilePath(mFilePath.c_str());
        mSource = source;
    }
    return true;
}

bool CFileInputFilters::CreateFilters()
{
    // A null splitter is accepted here, since chains whose source delivers the streams have none.
    // Any other failure releases what was created before it.
    if (mSource == nullptr || !mSource->Create() ||
        (mSplitter != nullptr && !mSplitter->Create())) {
        Release();
        return false;
    }
    return true;
}

bool CFileInputFilters::ConnectFilters()
{
    // Cleared first so that a repeated or early-failing call cannot leave the result of a previous
    // one for Create to read.
    mVideoConnected = false;
    mAudioConnected = false;
    if (mSource == nullptr || mSplitter == nullptr)
        return false;
    bool linked = true;
    // The link is attempted only when both pins are resolved; otherwise linked stays true and the
    // stream pins are still examined.
    if (mSource->GetOutputPin()->GetPin() != nullptr &&
        mSplitter->GetInputPin()->GetPin() != nullptr)
        linked = mSource->GetOutputPin()->Connect(mSplitter->GetInputPin(), nullptr);
    if (!linked)
        return false;
    CFilterPin* video = mWantVideo ? GetSplitterVideoPin() : nullptr;
    // The uncompressed check comes first, and when it succeeds no decoder is made. In that case
    // mVideoType keeps its configured value, even kVideoDetect.
    if (video != nullptr && video->GetPin() != nullptr)
        mVideoConnected = PinOffersUncompressedVideo(video) || ConnectVideoDecoder(video);
    CFilterPin* audio = mWantAudio ? GetSplitterAudioPin() : nullptr;
    if (audio != nullptr && audio->GetPin() != nullptr)
        mAudioConnected = PinOffersPcm(audio) || ConnectAudioDecoder(audio);
    return mVideoConnected || mAudioConnected;
}

CFilterPin* CFileInputFilters::GetSplitterVideoPin()
{
    return mSplitter != nullptr ? Live(mSplitter->GetVideoOutPin()) : nullptr;
}

CFilterPin* CFileInputFilters::GetSplitterAudioPin()
{
    return mSplitter != nullptr ? Live(mSplitter->GetAudioOutPin()) : nullptr;
}

bool CFileInputFilters::ConnectVideoDecoder(CFilterPin* pin)
{
    // Only kVideoDetect searches: the pin's media type selects a list, and its entries are tried
    // in order. A specific compressed type is tried alone with no fallback, kVideoNone refuses the
    // stream, and kVideoUncompressed accepts it without a decoder.
    switch (mVideoType) {
    case kVideoDetect: {
        GUID major = GUID_NULL, subtype = GUID_NULL, format = GUID_NULL;
        if (pin == nullptr || !pin->GetTypes(major, subtype, format))
            return false;
        CPointerList list;
        FillVideoDecoders(list, major, subtype, format);
        return TryVideoDecoders(pin, list);
    }
    case kVideoNone:
        return false;
    case kVideoUncompressed:
        return true;
    default:
        return TryVideoDecoder(pin, mVideoType);
    }
}

bool CFileInputFilters::ConnectAudioDecoder(CFilterPin* pin)
{
    // Follows the same scheme as ConnectVideoDecoder, with kAudioPcm as the type that needs no
    // decoder.
    switch (mAudioType) {
    case kAudioDetect: {
        GUID major = GUID_NULL, subtype = GUID_NULL, format = GUID_NULL;
        if (pin == nullptr || !pin->GetTypes(major, subtype, format))
            return false;
        CPointerList list;
        FillAudioDecoders(list, major, subtype, format);
        return TryAudioDecoders(pin, list);
    }
    case kAudioNone:
        return false;
    case kAudioPcm:
        return true;
    default:
        return TryAudioDecoder(pin, mAudioType);
    }
}

// The base lists are empty, so with a detect type a compressed stream finds no decoder unless a
// subclass overrides these two.
void CFileInputFilters::FillVideoDecoders(CPointerList&, const GUID&, const GUID&, const GUID&) {}

void CFileInputFilters::FillAudioDecoders(CPointerList&, const GUID&, const GUID&, const GUID&) {}

bool CFileInputFilters::TryVideoDecoder(CFilterPin* pin, EVideoType type)
{
    // The new decoder passes straight to AttachVideoDecoder, which owns it from here and treats
    // null as a failed attempt.
    return AttachVideoDecoder(pin, UFilterUtils::CreateVideoDecoder(mGraph, type, 0));
}

bool CFileInputFilters::TryVideoDecoders(CFilterPin* pin, CPointerList& types)
{
    if (pin == nullptr)
        return false;
    // List order is preference order, because the first type that connects wins. With 11, 10,
    // 1020, if 11 fails and 10 connects, mVideoType becomes 10 and 1020 is never tried.
    for (int i = 0; i < types.GetItemCount(); ++i) {
        const EVideoType type = TypeAt<EVideoType>(types, i);
        if (TryVideoDecoder(pin, type)) {
            mVideoType = type;
            return true;
        }
    }
    return false;
}

bool CFileInputFilters::TryAudioDecoder(CFilterPin* pin, EAudioType type)
{
    return AttachAudioDecoder(pin, UFilterUtils::CreateAudioDecoder(mGraph, type, 0));
}

bool CFileInputFilters::TryAudioDecoders(CFilterPin* pin, CPointerList& types)
{
    if (pin == nullptr)
        return false;
    for (int i = 0; i < types.GetItemCount(); ++i) {
        const EAudioType type = TypeAt<EAudioType>(types, i);
        // The search ends at the first decoder that connects, even if its output turns out not to
        // be PCM; later types are not tried then.
        if (TryAudioDecoder(pin, type)) {
            mAudioType = type;
            break;
        }
    }
    // Connecting is not enough for audio: the decoder must also offer PCM at its output. When it
    // does not, the decoder and mAudioType stay set although the result is false.
    return mAudioDecoder != nullptr && PinOffersPcm(mAudioDecoder->GetOutputPin());
}

bool CFileInputFilters::AttachVideoDecoder(CFilterPin* pin, CVideoDecoderFilter* decoder)
{
    if (pin == nullptr || decoder == nullptr) {
        delete decoder;
        return false;
    }
    // The decoder must be created before its input pin can be connected. The previous decoder is
    // replaced only after the new one has connected, so a failed attempt leaves mVideoDecoder as
    // it was.
    if (decoder->Create() && pin->Connect(decoder->GetInputPin(), nullptr)) {
        delete mVideoDecoder;
        mVideoDecoder = decoder;
        return true;
    }
    decoder->Release();
    delete decoder;
    return false;
}

bool CFileInputFilters::AttachAudioDecoder(CFilterPin* pin, CAudioDecoderFilter* decoder)
{
    if (pin == nullptr || decoder == nullptr) {
        delete decoder;
        return false;
    }
    // Same ownership and replacement order as in AttachVideoDecoder.
    if (decoder->Create() && pin->Connect(decoder->GetInputPin(), nullptr)) {
        delete mAudioDecoder;
        mAudioDecoder = decoder;
        return true;
    }
    decoder->Release();
    delete decoder;
    return false;
}

CFilterPin* CFileInputFilters::GetVideoOutPin()
{
    // Searches from the end of the chain backwards, because the pin furthest downstream carries
    // the most processed stream. Once a decoder has a live output, the splitter pin that feeds it
    // is no longer offered.
    if (mVideoDecoder != nullptr && Live(mVideoDecoder->GetOutputPin()))
        return mVideoDecoder->GetOutputPin();
    if (mSecondSplitter != nullptr && Live(mSecondSplitter->GetVideoOutPin()))
        return mSecondSplitter->GetVideoOutPin();
    if (mSplitter != nullptr && Live(mSplitter->GetVideoOutPin()))
        return mSplitter->GetVideoOutPin();
    return nullptr;
}

CFilterPin* CFileInputFilters::GetAudioOutPin()
{
    if (mAudioDecoder != nullptr && Live(mAudioDecoder->GetOutputPin()))
        return mAudioDecoder->GetOutputPin();
    if (mSecondSplitter != nullptr && Live(mSecondSplitter->GetAudioOutPin()))
        return mSecondSplitter->GetAudioOutPin();
    if (mSplitter != nullptr && Live(mSplitter->GetAudioOutPin()))
        return mSplitter->GetAudioOutPin();
    return nullptr;
}

bool CFileInputFilters::ReadVideoInfo()
{
    // A decoder output that cannot be read falls through to the splitters.
    if (mVideoDecoder != nullptr && ReadPinVideoFormat(mVideoDecoder->GetOutputPin(), mWidth,
                                                       mHeight, mFrameRate, mAspectRatio))
        return true;
    // When a second splitter exists its answer is final; the first splitter is not asked.
    // ReadAudioInfo differs and does go on to the first.
    if (mSecondSplitter != nullptr)
        return ReadPinVideoFormat(mSecondSplitter->GetVideoOutPin(), mWidth, mHeight, mFrameRate,
                                  mAspectRatio);
    if (mSplitter != nullptr)
        return ReadPinVideoFormat(mSplitter->GetVideoOutPin(), mWidth, mHeight, mFrameRate,
                                  mAspectRatio);
    return false;
}

bool CFileInputFilters::ReadAudioInfo()
{
    // With a decoder present audio counts as described whatever the two readings return. Sample
    // rate and channel count come from one reading and the bit depth from another.
    if (mAudioDecoder != nullptr) {
        ReadPinFirstAudioFormat(mAudioDecoder->GetOutputPin(), mSampleRate, mChannelCount);
        ReadPinMaxAudioBits(mAudioDecoder->GetOutputPin(), mBitsPerSample);
        return true;
    }
    if (mSecondSplitter != nullptr &&
        ReadPinBestAudioFormat(mSecondSplitter->GetAudioOutPin(), mSampleRate, mChannelCount,
                               mBitsPerSample))
        return true;
    return mSplitter != nullptr && ReadPinBestAudioFormat(mSplitter->GetAudioOutPin(), mSampleRate,
                                                          mChannelCount, mBitsPerSample);
}

bool CFileInputFilters::GetPosition(double& position)
{
    // The first filter that reports a position wins, the splitter being asked first and the source
    // last. The casts give the list one common element type.
    for (CDirectShowFilter* filter :
         {static_cast<CDirectShowFilter*>(mSplitter),
          static_cast<CDirectShowFilter*>(mAudioDecoder),
          static_cast<CDirectShowFilter*>(mVideoDecoder), static_cast<CDirectShowFilter*>(mSource)})
        if (filter != nullptr && filter->GetPosition(position))
            return true;
    return false;
}

void CFileInputFilters::Disconnect()
{
    // Works from the downstream end up: decoders, then the second splitter, then the first
    // splitter that feeds it.
    if (mVideoDecoder != nullptr)
        mVideoDecoder->GetInputPin()->Disconnect();
    if (mAudioDecoder != nullptr)
        mAudioDecoder->GetInputPin()->Disconnect();
    // A splitter may remove its output pins once its input is disconnected, so the wrappers let
    // go of those pins first and never hold a pin the filter has deleted.
    for (CSplitterFilter* splitter : {mSecondSplitter, mSplitter}) {
        if (splitter == nullptr)
            continue;
        splitter->GetVideoOutPin()->Release();
        splitter->GetAudioOutPin()->Release();
        splitter->GetStreamOutPin()->Release();
        splitter->GetInputPin()->Disconnect();
    }
}

void CFileInputFilters::Release()
{
    // Decoders are deleted because each connection attempt makes new ones. The splitters and the
    // source are only released, so a later Create can reuse their wrappers; the destructor deletes
    // them.
    if (mVideoDecoder != nullptr) {
        mVideoDecoder->Release();
        delete mVideoDecoder;
        mVideoDecoder = nullptr;
    }
    if (mAudioDecoder != nullptr) {
        mAudioDecoder->Release();
        delete mAudioDecoder;
        mAudioDecoder = nullptr;
    }
    if (mSecondSplitter != nullptr)
        mSecondSplitter->Release();
    if (mSplitter != nullptr)
        mSplitter->Release();
    if (mSource != nullptr)
        mSource->Release();
}
