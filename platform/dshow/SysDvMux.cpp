/*
 * Joins DV video frames and optional PCM sound into interleaved DV, and translates between the
 * DVINFO format block and a plain SysDvLayout. The input checks admit only what a DV frame can
 * hold. Once the video input is connected, ConnectedLayout derives the layout from the current
 * input types, and the output type, frame size and frame rate come from it. No layout is stored,
 * so a reconnected input changes the answers at once. The splitter reads the same format block, so
 * its bits must stay the same in the writing and the reading function.
 */
#include "platform/dshow/SysDvMux.h"

#include <cstring>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"

namespace {

constexpr DWORD kNoPack = 0xFFFFFFFF;
// In the third byte of both source packs: the 50-field system.
constexpr DWORD kSystem50 = 0x20u << 16;
// In the fourth byte of the sound pack: the sampling frequency (0 48 kHz, 1 44.1 kHz, 2 32 kHz).
constexpr int kRateShift = 24 + 3;
// The mux takes sound at this rate alone, although a layout read from a media type may also say
// 44100 or 32000.
constexpr int kDvAudioRate = 48000;
const CSysStreamMux::Setup kDvSetup = {"DV mux",  &CLSID_DVMux,       av::MuxFormat::Dv,
                                       u"DV Out", &MEDIASUBTYPE_dvsd, true};

// The DV system a picture size stands for; false for any size DV does not have.
bool SystemOfPicture(int width, int height, bool* system50)
{
    if (width != 720 || (height != 576 && height != 480))
        return false;
    *system50 = height == 576;
    return true;
}

// A type without a subtype still passes when its format block carries the dvsd FOURCC, which is
// the first field of the subtype's GUID.
bool IsDvVideo(const CMediaType& type, const av::StreamInfo& stream)
{
    const bool subtypeFits = type.subtype == MEDIASUBTYPE_dvsd || type.subtype == GUID_NULL;
    return subtypeFits && stream.fourCC == MEDIASUBTYPE_dvsd.Data1;
}

} // namespace

// For 625-line video with 32000 Hz sound, the picture pack becomes 0x00200000 and the sound pack
// 0x10200000: rate code 2 shifted by 27, plus the system bit. Fields not set below keep the 0xFF
// fill, which marks a pack as absent; without sound that includes the sound pack.
void SysDvInterleavedType(const SysDvLayout& layout, CMediaType* type)
{
    DVINFO info{};
    std::memset(&info, 0xFF, sizeof info);
    info.dwDVVAuxSrc = layout.system50 ? kSystem50 : 0;
    if (layout.sampleRate > 0) {
        const DWORD rateCode = layout.sampleRate == 48000 ? 0 : layout.sampleRate == 44100 ? 1 : 2;
        info.dwDVAAuxSrc = (layout.system50 ? kSystem50 : 0) | (rateCode << kRateShift);
    }
    type->InitMediaType();
    type->SetType(&MEDIATYPE_Interleaved);
    type->SetSubtype(&MEDIASUBTYPE_dvsd);
    type->SetFormatType(&FORMAT_DvInfo);
    type->SetFormat(reinterpret_cast<BYTE*>(&info), sizeof info);
    type->SetSampleSize(static_cast<ULONG>(layout.FrameBytes()));
    type->SetTemporalCompression(FALSE);
}

// The layout is written only after the type has passed the checks, so a refused type leaves the
// caller's values alone. The block is copied out before it is read, so it needs no particular
// alignment.
bool SysDvLayoutOfType(const AM_MEDIA_TYPE& type, SysDvLayout* layout)
{
    if (type.majortype != MEDIATYPE_Interleaved || type.subtype != MEDIASUBTYPE_dvsd ||
        type.formattype != FORMAT_DvInfo || type.cbFormat < sizeof(DVINFO) || !type.pbFormat)
        return false;
    DVINFO info{};
    std::memcpy(&info, type.pbFormat, sizeof info);
    layout->system50 = (info.dwDVVAuxSrc & kSystem50) != 0;
    layout->sampleRate = 0;
    if (info.dwDVAAuxSrc != kNoPack) {
        // Three bits hold the rate code. Codes 3 to 7 have no known rate and give 0, which callers
        // treat as a stream without sound.
        const DWORD rateCode = (info.dwDVAAuxSrc >> kRateShift) & 7;
        layout->sampleRate = rateCode == 0   ? 48000
                             : rateCode == 1 ? 44100
                             : rateCode == 2 ? 32000
                                             : 0;
    }
    return true;
}

bool SysDvVideoType(const SysDvLayout& layout, CMediaType* type)
{
    av::StreamInfo stream;
    stream.kind = av::MediaKind::Video;
    stream.codecName = "dvvideo";
    stream.fourCC = MEDIASUBTYPE_dvsd.Data1;
    stream.width = 720;
    stream.height = layout.Height();
    stream.rateNumerator = layout.RateNumerator();
    stream.rateDenominator = layout.RateDenominator();
    stream.bitsPerSample = 24;
    // The product is formed in 64 bits because the 525-line case reaches 28,800,000,000 before the
    // division, which leaves 28,771,228 bits a second. The 625-line case gives exactly 28,800,000.
    stream.bitRate = static_cast<int64_t>(layout.FrameBytes()) * 8 * layout.RateNumerator() /
                     layout.RateDenominator();
    LONG buffer = 0;
    if (!SysStreamToMediaType(stream, type, &buffer))
        return false;
    type->SetSubtype(&MEDIASUBTYPE_dvsd);
    type->SetSampleSize(static_cast<ULONG>(layout.FrameBytes()));
    return true;
}

// The rate is taken as it stands, so callers must not ask for this type when the layout has no
// sound.
void SysDvAudioType(const SysDvLayout& layout, CMediaType* type)
{
    av::PcmFormat pcm;
    pcm.sampleRate = layout.sampleRate;
    pcm.channels = 2;
    pcm.bitsPerSample = 16;
    SysPcmMediaType(pcm, type);
}

CUnknown* CSysDvMux::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CSysDvMux(outer, result);
}

CSysDvMux::CSysDvMux(LPUNKNOWN outer, HRESULT* result) : CSysStreamMux(kDvSetup, outer, result)
{
    mVideo = AddInput(u"Video");
    mAudio = AddInput(u"Audio");
}

CSysDvMux::~CSysDvMux() = default;

// S_FALSE refuses a type. The frame rate is not compared here: the picture height alone decides
// the DV system, and DescribeInput later puts that system's rate in place of the declared one.
HRESULT CSysDvMux::CheckInputType(CSysStreamMuxInputPin* pin, const CMediaType* type)
{
    av::StreamInfo stream;
    if (!SysMediaTypeToStream(*type, &stream))
        return S_FALSE;
    if (pin == mVideo) {
        bool system50 = false;
        return type->majortype == MEDIATYPE_Video && IsDvVideo(*type, stream) &&
                       SystemOfPicture(stream.width, stream.height, &system50)
                   ? S_OK
                   : S_FALSE;
    }
    // DV keeps 16-bit stereo sound at the one rate FFmpeg's DV muxer writes.
    const bool pcm = (type->subtype == MEDIASUBTYPE_PCM || type->subtype == GUID_NULL) &&
                     stream.formatTag == av::kWaveFormatPcm && stream.bitsPerSample == 16 &&
                     stream.channels == 2 && stream.sampleRate == kDvAudioRate;
    return type->majortype == MEDIATYPE_Audio && pcm && SysMuxerHolds(av::MuxFormat::Dv, stream)
               ? S_OK
               : S_FALSE;
}

HRESULT CSysDvMux::GetInputType(CSysStreamMuxInputPin* pin, int position, CMediaType* type)
{
    // The offers are hints with any subtype, so that an upstream pin which checks only the
    // subtype never takes one for what it delivers and connects with its own type instead.
    SysDvLayout layout;
    layout.sampleRate = kDvAudioRate;
    if (pin == mVideo) {
        if (position > 1)
            return VFW_S_NO_MORE_ITEMS;
        layout.system50 = position == 0;
        if (!SysDvVideoType(layout, type))
            return E_FAIL;
    } else {
        if (position > 0)
            return VFW_S_NO_MORE_ITEMS;
        SysDvAudioType(layout, type);
    }
    type->SetSubtype(&GUID_NULL);
    return S_OK;
}

// Video decides the system and is required; sound only adds its rate. A connected 720x480 video
// input without sound gives system50 false and sampleRate 0, which SysDvInterleavedType writes as
// picture pack 0 and sound pack 0xFFFFFFFF.
bool CSysDvMux::ConnectedLayout(SysDvLayout* layout)
{
    av::StreamInfo video;
    if (!mVideo->IsConnected() || !SysMediaTypeToStream(mVideo->CurrentMediaType(), &video) ||
        !SystemOfPicture(video.width, video.height, &layout->system50))
        return false;
    av::StreamInfo audio;
    layout->sampleRate =
        mAudio->IsConnected() && SysMediaTypeToStream(mAudio->CurrentMediaType(), &audio)
            ? audio.sampleRate
            : 0;
    return true;
}

HRESULT CSysDvMux::GetOutputType(CMediaType* type)
{
    SysDvLayout layout;
    if (!ConnectedLayout(&layout))
        return VFW_E_NOT_CONNECTED;
    SysDvInterleavedType(layout, type);
    return S_OK;
}

bool CSysDvMux::GetFrameLayout(size_t* bytes, int* rateNumerator, int* rateDenominator)
{
    SysDvLayout layout;
    if (!ConnectedLayout(&layout))
        return false;
    *bytes = layout.FrameBytes();
    *rateNumerator = layout.RateNumerator();
    *rateDenominator = layout.RateDenominator();
    return true;
}

bool CSysDvMux::DescribeInput(CSysStreamMuxInputPin* pin, av::StreamInfo* stream)
{
    if (!CSysStreamMux::DescribeInput(pin, stream))
        return false;
    SysDvLayout layout;
    // A media type stores the frame time in whole 100 ns units, so 1001/30000 of a second
    // (333,666.67 units) cannot be held exactly. This runs after the base has filled in the
    // stream, or the base would overwrite the exact rate.
    if (pin == mVideo && ConnectedLayout(&layout)) {
        stream->rateNumerator = layout.RateNumerator();
        stream->rateDenominator = layout.RateDenominator();
    }
    return true;
}
