/*
 * Builds the audio path of a writer chain: source pin, optional ACM converter, optional
 * compressor, optional multiplexer, writer. Connect drives it through PrepareAudio, ConnectAudio
 * and ConnectWriter, and each link asks FindAudioType for a media type to impose. When that search
 * finds nothing the link is made with a null type instead of being given up. The video view is a
 * side branch whose wrappers are made on first need and whose failure does not affect the result.
 */
#include "graph/output/CAudioOutputFilters.h"

#include "graph/base/CFilterPin.h"
#include "graph/output/UOfferedTypes.h"

namespace {

// Whether an offered type is the wanted format at that rate.
bool MatchesWanted(const AM_MEDIA_TYPE& type, ULONG rate, unsigned short channels,
                   unsigned short bits, bool checkBitrate, ULONG bitrate)
{
    const WAVEFORMATEX* format = UOfferedTypes::WaveFormatOf(type);
    if (format == nullptr)
        return false;
    if (format->nSamplesPerSec != rate || format->nChannels != channels)
        return false;
    // With 16 wanted only 16-bit formats pass, while a setting such as 0 or 24 accepts every
    // width.
    const bool anyWidth = bits != 8 && bits != 16;
    if (!anyWidth && format->wBitsPerSample != bits)
        return false;
    // The format states bytes per second and the setting bits: 16000 bytes give 128000 bits. The
    // product is widened to 64 bits so that a large byte rate cannot wrap into a false match. A
    // byte rate of 0 is accepted as unstated.
    if (checkBitrate && format->nAvgBytesPerSec != 0 &&
        static_cast<unsigned long long>(format->nAvgBytesPerSec) * 8 != bitrate)
        return false;
    return true;
}

} // namespace

CAudioOutputFilters::CAudioOutputFilters(CDirectShowGraph* graph)
    : CWriterFilters(graph), mAcmConverter(new CAcmAudioDecoder(graph, "Acm Converter"))
{}

CAudioOutputFilters::~CAudioOutputFilters()
{
    delete mViewRenderer;
    delete mViewScaler;
    delete mAcmConverter;
}

void CAudioOutputFilters::Release()
{
    CWriterFilters::Release();
    // The view wrappers are deleted and nulled so that ConnectVideoView makes them afresh, whereas
    // the converter wrapper must survive because other methods use it without a null check.
    if (mViewRenderer != nullptr) {
        mViewRenderer->Release();
        delete mViewRenderer;
        mViewRenderer = nullptr;
    }
    if (mViewScaler != nullptr) {
        mViewScaler->Release();
        delete mViewScaler;
        mViewScaler = nullptr;
    }
    mAcmConverter->Release();
}

void CAudioOutputFilters::Disconnect()
{
    CWriterFilters::Disconnect();
    mAcmConverter->GetInputPin()->Disconnect();
    if (mViewRenderer != nullptr)
        mViewRenderer->GetInputPin()->Disconnect();
    if (mViewScaler != nullptr)
        mViewScaler->GetInputPin()->Disconnect();
}

std::unique_ptr<CMediaType> CAudioOutputFilters::FindAudioTypeAtRate(CFilterPin* pin, ULONG rate,
                                                                     bool checkBitrate)
{
    for (const CMediaType& type : UOfferedTypes::Of(pin != nullptr ? pin->GetPin() : nullptr))
        if (MatchesWanted(type, rate, mChannelCount, mBitsPerSample, checkBitrate, mBitrate))
            return std::make_unique<CMediaType>(type);
    return nullptr;
}

std::unique_ptr<CMediaType> CAudioOutputFilters::FindAudioType(CFilterPin* pin, bool checkBitrate,
                                                               bool exactRateOnly)
{
    // A null result makes the callers connect without imposing a type, which leaves the source's
    // own format in place.
    if (mUseOriginal)
        return nullptr;
    const int tries = exactRateOnly ? 1 : 12;
    for (int i = 0; i < tries; ++i) {
        // The test looks at the preceding multiple, so one rate above 96000 can still be tried. At
        // 44100 the rates are 44100, 88200 and 132300; the fourth is skipped because 132300
        // exceeds the limit. At 8000 all twelve are tried, up to 96000. The check also keeps the
        // 32-bit product below from overflowing for later multiples.
        if (static_cast<unsigned long long>(mSampleRate) * i > 96000)
            continue;
        const ULONG rate = mSampleRate * static_cast<ULONG>(i + 1);
        if (auto type = FindAudioTypeAtRate(pin, rate, checkBitrate))
            return type;
    }
    return nullptr;
}

CFilterPin* CAudioOutputFilters::PrepareAudio(CFilterPin* pin) { return InsertAudioConverter(pin); }

CFilterPin* CAudioOutputFilters::InsertAudioConverter(CFilterPin* pin)
{
    if (pin == nullptr)
        return nullptr;
    // With use-original set this search returns null, so the converter is tried whatever the pin
    // offers.
    if (FindAudioType(pin, false, true) != nullptr)
        return pin; // already the wanted format
    // The converter's filter is created only when first needed and reused while it exists; success
    // is judged by the filter being there.
    if (mAcmConverter->GetFilter() == nullptr)
        mAcmConverter->Create();
    if (mAcmConverter->GetFilter() != nullptr &&
        mAcmConverter->GetInputPin()->Connect(pin, nullptr))
        return mAcmConverter->GetOutputPin();
    // Without a usable converter the caller still gets a pin to try directly.
    return pin;
}

bool CAudioOutputFilters::ConnectMultiplexerAudio(CFilterPin* pin)
{
    if (mMultiplexer == nullptr)
        return false;
    std::unique_ptr<CMediaType> type = FindAudioType(pin, false, true);
    return mMultiplexer->GetAudioInPin()->Connect(pin, type.get());
}

bool CAudioOutputFilters::ConnectAudio(CFilterPin* pin)
{
    if (pin == nullptr)
        return false;
    if (mAudioEncoder == nullptr)
        return ConnectMultiplexerAudio(pin);
    // The compressor may be fed at a multiple of the wanted rate, but its output is then searched
    // at the exact rate and with the bitrate checked.
    std::unique_ptr<CMediaType> type = FindAudioType(pin, false, false);
    if (!mAudioEncoder->GetInputPin()->Connect(pin, type.get()))
        return false;
    // Without a multiplexer the compressor's output is left for ConnectWriter to join to the
    // writer.
    if (mMultiplexer == nullptr)
        return true;
    CFilterPin* encoded = mAudioEncoder->GetOutputPin();
    std::unique_ptr<CMediaType> encodedType = FindAudioType(encoded, true, true);
    return mMultiplexer->GetAudioInPin()->Connect(encoded, encodedType.get());
}

bool CAudioOutputFilters::ConnectWriter()
{
    if (mWriter == nullptr)
        return false;
    if (mMultiplexer != nullptr)
        return mWriter->GetInputPin()->Connect(mMultiplexer->GetOutputPin(), nullptr);
    if (mAudioEncoder == nullptr)
        return false;
    CFilterPin* encoded = mAudioEncoder->GetOutputPin();
    std::unique_ptr<CMediaType> type = FindAudioType(encoded, true, true);
    return mWriter->GetInputPin()->Connect(encoded, type.get());
}

void CAudioOutputFilters::DropAudio()
{
    // Both sides of the compressor are freed, its output first, before the converter that may feed
    // it is released.
    if (mAudioEncoder != nullptr) {
        mAudioEncoder->GetOutputPin()->Disconnect();
        mAudioEncoder->GetInputPin()->Disconnect();
    }
    if (mMultiplexer != nullptr)
        mMultiplexer->GetAudioInPin()->Disconnect();
    mAcmConverter->GetInputPin()->Disconnect();
    mAcmConverter->Release();
}

void CAudioOutputFilters::ConnectVideoView(CFilterPin* videoPin)
{
    if (videoPin == nullptr || !mShowVideo)
        return;
    if (mViewRenderer == nullptr) {
        mViewRenderer = new CVideoRenderer(mGraph, "Video Renderer");
        // A renderer that cannot be created is removed at once, so Disconnect and Release never
        // meet a half-made one.
        if (!mViewRenderer->Create()) {
            delete mViewRenderer;
            mViewRenderer = nullptr;
            return;
        }
    }
    // The direct link is preferred; the scaler goes between only after the renderer has refused
    // the pin.
    if (mViewRenderer->GetInputPin()->Connect(videoPin, nullptr))
        return;
    if (mViewScaler == nullptr) {
        mViewScaler = new CColorConverterFilter(mGraph, "Video Scaler");
        if (!mViewScaler->Create()) {
            mViewScaler->Release();
            delete mViewScaler;
            mViewScaler = nullptr;
            return;
        }
    }
    if (mViewScaler->GetInputPin()->Connect(videoPin, nullptr))
        mViewRenderer->GetInputPin()->Connect(mViewScaler->GetOutputPin(), nullptr);
}

bool CAudioOutputFilters::Connect(CFilterPin* videoPin, CFilterPin* audioPin)
{
    ConnectVideoView(videoPin);
    // Once the original audio connects, the writer's result is final. The converter route is taken
    // only if that audio connection fails.
    if (mUseOriginal && ConnectAudio(audioPin))
        return ConnectWriter();
    CFilterPin* prepared = PrepareAudio(audioPin);
    if (ConnectAudio(prepared))
        return ConnectWriter();
    return false;
}
