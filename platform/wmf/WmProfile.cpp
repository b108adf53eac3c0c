/*
 * Serves stored profile and stream data through COM-style interfaces. Profile hands out each
 * stream as a new StreamConfig built from its data, and StreamConfig answers questions about that
 * stream, up to a complete media type with its format block. Texts are held as UTF-8 and converted
 * at the interface, while GetProfileData passes the plain data out whole. Both classes count
 * references and delete themselves when the last one is released, so they must be created with
 * new.
 */
#include "platform/wmf/WmProfile.h"

#include <algorithm>
#include <cstring>

#include "platform/wmf/ProfileRules.h"

namespace wmf {

namespace {

// Must choose by the same names as VideoFourCC, because GetMediaType writes both results into one
// media type. Any name other than "msmpeg4" and "wmv1" counts as WMV2.
const GUID& VideoSubtype(const std::string& codec)
{
    if (codec == "msmpeg4")
        return WMMEDIASUBTYPE_MP43;
    return codec == "wmv1" ? WMMEDIASUBTYPE_WMV1 : WMMEDIASUBTYPE_WMV2;
}

DWORD VideoFourCC(const std::string& codec)
{
    if (codec == "msmpeg4")
        return MAKEFOURCC('M', 'P', '4', '3');
    return codec == "wmv1" ? MAKEFOURCC('W', 'M', 'V', '1') : MAKEFOURCC('W', 'M', 'V', '2');
}

// The bytes one frame of the Windows Media audio codec takes at the stream's bitrate: frames of
// 512, 1024 or 2048 samples by sample rate.
WORD AudioBlockAlign(const StreamData& stream)
{
    // At 64000 bits per second and 44100 Hz the frame is 2048 samples, giving 64000 * 2048 /
    // (44100 * 8) = 371 bytes, rounded down. The product is taken in 64 bits because it would pass
    // 32 bits from about 2 Mbit/s.
    const int64_t frame = stream.sampleRate <= 16000   ? 512
                          : stream.sampleRate <= 22050 ? 1024
                                                       : 2048;
    const int64_t bytes = int64_t(stream.bitrate) * frame / (int64_t(stream.sampleRate) * 8);
    // The clamp keeps the result at one byte or more and within what a WORD holds.
    return static_cast<WORD>(std::clamp<int64_t>(bytes, 1, 0xFFFF));
}

} // namespace

// ---- Profile ----

Profile::Profile(ProfileData data) : mData(std::move(data)) {}

Profile::~Profile() = default;

// IUnknown is answered through the IWMProfile base every time: the object has two IUnknown bases,
// and COM callers compare IUnknown pointers to tell whether two interfaces belong to one object.
HRESULT Profile::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IWMProfile)
        *ppv = static_cast<IWMProfile*>(this);
    else if (riid == IID_IKtWmProfileData)
        *ppv = static_cast<IKtWmProfileData*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG Profile::AddRef() { return ++mReferences; }

ULONG Profile::Release()
{
    // The count is kept in a local because the member is gone once the object is deleted. The
    // atomic decrement lets exactly one caller see zero.
    const ULONG left = --mReferences;
    if (left == 0)
        delete this;
    return left;
}

HRESULT Profile::GetVersion(WMT_VERSION* version)
{
    if (!version)
        return E_POINTER;
    *version = static_cast<WMT_VERSION>(mData.version);
    return S_OK;
}

HRESULT Profile::GetName(WCHAR* name, DWORD* length)
{
    return CopyTextOut(WideFromUtf8(mData.name), name, length);
}

HRESULT Profile::SetName(const WCHAR* name)
{
    if (!name)
        return E_POINTER;
    // The text is copied, so the caller's buffer may go away afterwards. An empty name is accepted
    // here; null is refused.
    mData.name = Utf8FromWide(name);
    return S_OK;
}

HRESULT Profile::GetDescription(WCHAR* description, DWORD* length)
{
    return CopyTextOut(WideFromUtf8(mData.description), description, length);
}

HRESULT Profile::SetDescription(const WCHAR* description)
{
    if (!description)
        return E_POINTER;
    mData.description = Utf8FromWide(description);
    return S_OK;
}

HRESULT Profile::GetStreamCount(DWORD* count)
{
    if (!count)
        return E_POINTER;
    *count = static_cast<DWORD>(mData.streams.size());
    return S_OK;
}

HRESULT Profile::GetStream(DWORD index, IWMStreamConfig** config)
{
    if (!config)
        return E_POINTER;
    *config = nullptr;
    if (index >= mData.streams.size())
        return E_INVALIDARG;
    *config = new StreamConfig(mData.streams[index]);
    return S_OK;
}

// Numbers stay with their streams while indexes shift: after stream 1 of two is removed, index 0
// holds stream number 2. The output is cleared before the search, so a failed call leaves null in
// it.
HRESULT Profile::GetStreamByNumber(WORD number, IWMStreamConfig** config)
{
    if (!config)
        return E_POINTER;
    *config = nullptr;
    for (const StreamData& stream : mData.streams)
        if (stream.number == number) {
            *config = new StreamConfig(stream);
            return S_OK;
        }
    return E_INVALIDARG;
}

// Only the configuration's number is used, so one obtained from another profile removes whichever
// stream has the same number here. The caller keeps its reference to the configuration.
HRESULT Profile::RemoveStream(IWMStreamConfig* config)
{
    if (!config)
        return E_POINTER;
    WORD number = 0;
    const HRESULT hr = config->GetStreamNumber(&number);
    return FAILED(hr) ? hr : RemoveStreamByNumber(number);
}

HRESULT Profile::RemoveStreamByNumber(WORD number)
{
    const auto found =
        std::find_if(mData.streams.begin(), mData.streams.end(),
                     [number](const StreamData& stream) { return stream.number == number; });
    if (found == mData.streams.end())
        return E_INVALIDARG;
    mData.streams.erase(found);
    return S_OK;
}

// Gives a full copy, including changes made through the setters and stream removals, and later
// changes to either side do not reach the other.
HRESULT Profile::GetProfileData(ProfileData* data)
{
    if (!data)
        return E_POINTER;
    *data = mData;
    return S_OK;
}

// ---- StreamConfig ----

StreamConfig::StreamConfig(StreamData stream) : mStream(std::move(stream)) {}

StreamConfig::~StreamConfig() = default;

// As in Profile, IUnknown goes through one fixed base so that the object has a single identity.
HRESULT StreamConfig::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IWMStreamConfig)
        *ppv = static_cast<IWMStreamConfig*>(this);
    else if (riid == IID_IWMMediaProps)
        *ppv = static_cast<IWMMediaProps*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG StreamConfig::AddRef() { return ++mReferences; }

ULONG StreamConfig::Release()
{
    const ULONG left = --mReferences;
    if (left == 0)
        delete this;
    return left;
}

HRESULT StreamConfig::GetStreamType(GUID* type)
{
    if (!type)
        return E_POINTER;
    *type = StreamMajorType(mStream.kind);
    return S_OK;
}

HRESULT StreamConfig::GetStreamNumber(WORD* number)
{
    if (!number)
        return E_POINTER;
    *number = mStream.number;
    return S_OK;
}

HRESULT StreamConfig::GetStreamName(WCHAR* name, WORD* length)
{
    return CopyTextOut(WideFromUtf8(mStream.name), name, length);
}

HRESULT StreamConfig::GetConnectionName(WCHAR* name, WORD* length)
{
    return CopyTextOut(WideFromUtf8(mStream.connection), name, length);
}

HRESULT StreamConfig::GetBitrate(DWORD* bitrate)
{
    if (!bitrate)
        return E_POINTER;
    *bitrate = mStream.bitrate;
    return S_OK;
}

HRESULT StreamConfig::GetType(GUID* type) { return GetStreamType(type); }

// Meant to be called twice: with a null type to learn the size, then with a buffer of that size.
// The needed size is stored on each of these paths, including success.
HRESULT StreamConfig::GetMediaType(WM_MEDIA_TYPE* type, DWORD* size)
{
    if (!size)
        return E_POINTER;
    const bool video = mStream.kind == StreamKind::Video;
    const DWORD formatSize = video ? sizeof(WMVIDEOINFOHEADER) : sizeof(WAVEFORMATEX);
    const DWORD needed = sizeof(WM_MEDIA_TYPE) + formatSize;
    if (!type) {
        *size = needed;
        return S_OK;
    }
    if (*size < needed) {
        *size = needed;
        return ASF_E_BUFFERTOOSMALL;
    }
    *size = needed;
    // The format block directly follows the media type, so pbFormat is valid only while the
    // caller's buffer stays where it is. A byte copy of the buffer would still point into the old
    // one.
    BYTE* format = reinterpret_cast<BYTE*>(type) + sizeof(WM_MEDIA_TYPE);
    // Clears both parts, so fields not set below read as zero.
    std::memset(type, 0, needed);
    type->majortype = StreamMajorType(mStream.kind);
    type->pUnk = nullptr;
    type->cbFormat = formatSize;
    type->pbFormat = format;
    if (video) {
        type->subtype = VideoSubtype(mStream.codec);
        type->bTemporalCompression = TRUE;
        type->formattype = WMFORMAT_VideoInfo;
        // Built in a local and copied, since the place behind the media type need not be aligned
        // for this structure. The audio branch does the same.
        WMVIDEOINFOHEADER info{};
        info.rcSource = {0, 0, mStream.width, mStream.height};
        info.rcTarget = info.rcSource;
        info.dwBitRate = mStream.bitrate;
        // Time per frame in units of 100 ns, rounded down: 30000/1001 gives 10000000 * 1001 /
        // 30000 = 333666, and 25/1 gives 400000. The numerator must not be zero.
        info.AvgTimePerFrame = 10000000LL * mStream.rateDenominator / mStream.rateNumerator;
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = mStream.width;
        info.bmiHeader.biHeight = mStream.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = VideoFourCC(mStream.codec);
        std::memcpy(format, &info, sizeof(info));
    } else {
        const bool first = mStream.codec == "wmav1";
        type->subtype = first ? WMMEDIASUBTYPE_WMAudioV1 : WMMEDIASUBTYPE_WMAudioV2;
        type->bFixedSizeSamples = TRUE;
        type->formattype = WMFORMAT_WaveFormatEx;
        WAVEFORMATEX wave{};
        wave.wFormatTag = first ? WAVE_FORMAT_MSAUDIO1 : WAVE_FORMAT_WMAUDIO2;
        wave.nChannels = static_cast<WORD>(mStream.channels);
        wave.nSamplesPerSec = static_cast<DWORD>(mStream.sampleRate);
        // Bits to bytes: 64000 bits per second become 8000 bytes per second.
        wave.nAvgBytesPerSec = mStream.bitrate / 8;
        wave.nBlockAlign = AudioBlockAlign(mStream);
        wave.wBitsPerSample = 16;
        wave.cbSize = 0;
        // Samples are declared as fixed in size, so the sample size has to equal the block size in
        // the format block.
        type->lSampleSize = wave.nBlockAlign;
        std::memcpy(format, &wave, sizeof(wave));
    }
    return S_OK;
}

} // namespace wmf
