/*
 * Serves fixed lists of picture sizes and PCM formats as media types, then synthesises bars or a
 * tone in whichever type was connected. TypeAt turns a list position into a type, and both the
 * offering and the checking of types go through it, so the two cannot disagree. After connection
 * the format block in m_mt drives the buffer size and the fill code. Each run resets mNext and
 * mFrames, and each filled sample advances them until the signal length is reached.
 */
#include "platform/dshow/SysTestSources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"

namespace {

constexpr REFERENCE_TIME kPalFrame = 400000;  // 25 pictures a second
constexpr REFERENCE_TIME kNtscFrame = 333667; // 29.97 pictures a second
constexpr int kSoundChunksPerSecond = 10;     // one sample holds a tenth of a second

// Builds the type at a list position. False means a position outside the list or a type that could
// not be built; callers treat both as the end of the list.
bool TypeAt(bool video, int position, CMediaType* type)
{
    if (video) {
        const auto& sizes = SysTestPictureSizes();
        if (position < 0 || position >= static_cast<int>(sizes.size()))
            return false;
        const SSysTestPictureSize& size = sizes[static_cast<size_t>(position)];
        return SysRawVideoMediaType(av::RawVideo::Rgb24, size.width, size.height, size.frameTime,
                                    type);
    }
    const auto& formats = SysTestPcmFormats();
    if (position < 0 || position >= static_cast<int>(formats.size()))
        return false;
    const SSysTestPcmFormat& format = formats[static_cast<size_t>(position)];
    av::PcmFormat pcm;
    pcm.sampleRate = format.sampleRate;
    pcm.channels = format.channels;
    pcm.bitsPerSample = format.bitsPerSample;
    SysPcmMediaType(pcm, type);
    return type->pbFormat != nullptr;
}

} // namespace

const std::vector<SSysTestPictureSize>& SysTestPictureSizes()
{
    // Built once, on first use, so the returned reference stays valid and later calls cost
    // nothing.
    static const std::vector<SSysTestPictureSize> sizes = [] {
        std::vector<SSysTestPictureSize> list;
        // 320 and 256 are multiples of 64: the remainder is the alignment each size needs.
        for (int block : {1, 2, 4, 8, 16, 32})
            list.push_back({320 + block, 256 + block, kPalFrame});
        // 720 is 11 * 64 + 16, so these widths repeat the remainder of the 336 entry. Keeping them
        // last leaves the six graded sizes to be tried first.
        list.push_back({720, 576, kPalFrame});
        list.push_back({720, 480, kNtscFrame});
        return list;
    }();
    return sizes;
}

const std::vector<SSysTestPcmFormat>& SysTestPcmFormats()
{
    static const std::vector<SSysTestPcmFormat> formats = [] {
        std::vector<SSysTestPcmFormat> list;
        // Order decides the position: 0 is 44100 Hz stereo, 1 is 44100 Hz mono, and the 8-bit
        // formats start at 18, after nine rates in two layouts.
        for (int rate : {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000})
            for (int channels : {2, 1})
                list.push_back({rate, channels, 16});
        for (int rate : {44100, 22050, 11025, 8000})
            for (int channels : {2, 1})
                list.push_back({rate, channels, 8});
        return list;
    }();
    return formats;
}

unsigned SysTestBarColour(int x, int width)
{
    // Sized by its colours, so a colour too many or too few fails to compile.
    static constexpr auto kBars = std::to_array<unsigned>(
        {0xBFBFBF, 0xBFBF00, 0x00BFBF, 0x00BF00, 0xBF00BF, 0xBF0000, 0x0000BF});
    static_assert(kBars.size() == kSysTestBarCount, "one colour per bar");
    // At width 720 a bar is 102 columns, so column 719 gives index 7 and the clamp below returns
    // it to bar 6. The minimum of 1 avoids dividing by zero for widths under 7.
    const int barWidth = std::max(1, width / kSysTestBarCount);
    return kBars[std::clamp(x / barWidth, 0, kSysTestBarCount - 1)];
}

CSysTestSource::CSysTestSource(REFCLSID clsid, bool video, LPUNKNOWN outer, HRESULT* result)
    : CSource(video ? "Video Test" : "Audio Test", outer, clsid, result)
{
    HRESULT hr = S_OK;
    new CSysTestStream(this, video, &hr); // registers itself; the filter deletes it
}

CSysTestSource::~CSysTestSource() = default;

CSysTestStream::CSysTestStream(CSysTestSource* filter, bool video, HRESULT* result)
    : CSourceStream(video ? "Video test stream" : "Audio test stream", result, filter, u"Output"),
      mVideo(video)
{}

CSysTestStream::~CSysTestStream() = default;

HRESULT CSysTestStream::GetMediaType(int position, CMediaType* type)
{
    CheckPointer(type, E_POINTER);
    if (position < 0)
        return E_INVALIDARG;
    return TypeAt(mVideo, position, type) ? S_OK : VFW_S_NO_MORE_ITEMS;
}

HRESULT CSysTestStream::CheckMediaType(const CMediaType* type)
{
    CheckPointer(type, E_POINTER);
    // Has no bound of its own: TypeAt returning false past the last entry ends the search.
    for (int position = 0;; ++position) {
        CMediaType offered; // one per position: the type helpers start from an empty type
        if (!TypeAt(mVideo, position, &offered))
            return VFW_E_TYPE_NOT_ACCEPTED;
        if (offered == *type)
            return S_OK;
    }
}

HRESULT CSysTestStream::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    LONG size = 0;
    if (mVideo) {
        const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(m_mt.Format());
        if (!info || m_mt.FormatLength() < sizeof(VIDEOINFOHEADER))
            return E_FAIL;
        size = static_cast<LONG>(info->bmiHeader.biSizeImage);
    } else {
        const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(m_mt.Format());
        if (!wave || m_mt.FormatLength() < sizeof(WAVEFORMATEX))
            return E_FAIL;
        // The division truncates, and the extra frame leaves slack: 11025 Hz gives 1102 + 1
        // frames, or 4412 bytes in 16-bit stereo.
        size = static_cast<LONG>((wave->nSamplesPerSec / kSoundChunksPerSecond + 1) *
                                 wave->nBlockAlign);
    }
    // The caller's requests are only ever raised, so a larger demand from downstream survives.
    request->cBuffers = std::max<LONG>(request->cBuffers, 2);
    request->cbBuffer = std::max<LONG>(request->cbBuffer, size);
    request->cbAlign = std::max<LONG>(request->cbAlign, 1);
    ALLOCATOR_PROPERTIES actual{};
    HRESULT hr = allocator->SetProperties(request, &actual);
    if (FAILED(hr))
        return hr;
    // The allocator may grant something other than what was asked, so the granted size is what
    // counts.
    return actual.cbBuffer < size ? E_FAIL : S_OK;
}

HRESULT CSysTestStream::OnThreadStartPlay()
{
    mNext = 0;
    mFrames = 0;
    return S_OK;
}

HRESULT CSysTestStream::FillBuffer(IMediaSample* sample)
{
    // S_FALSE makes the base class end the stream. The test is on the next start, so the last
    // picture may overrun: at 333667 per frame the 30th starts at 9676343 and stops at 10010010.
    if (mNext >= kSysTestSignalLength)
        return S_FALSE;
    // Read before filling, because the fill advances mFrames.
    const bool first = mFrames == 0;
    const HRESULT hr = mVideo ? FillPicture(sample) : FillSound(sample);
    if (hr == S_OK) {
        sample->SetSyncPoint(TRUE);
        sample->SetDiscontinuity(first ? TRUE : FALSE);
    }
    return hr;
}

HRESULT CSysTestStream::FillPicture(IMediaSample* sample)
{
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(m_mt.Format());
    BYTE* data = nullptr;
    if (!info || FAILED(sample->GetPointer(&data)) || !data)
        return E_FAIL;
    const int width = info->bmiHeader.biWidth;
    const int height = std::abs(info->bmiHeader.biHeight);
    // Rows are padded to four bytes: a width of 321 needs 963 bytes and takes 964.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    if (static_cast<size_t>(sample->GetSize()) < stride * height)
        return E_FAIL;
    // Every row is the same, so bottom-up and top-down pictures look alike.
    for (int x = 0; x < width; ++x) {
        const unsigned colour = SysTestBarColour(x, width);
        // RGB24 stores blue first, so 0xBFBF00 is written as 00 BF BF.
        data[x * 3 + 0] = static_cast<BYTE>(colour & 0xFF);
        data[x * 3 + 1] = static_cast<BYTE>((colour >> 8) & 0xFF);
        data[x * 3 + 2] = static_cast<BYTE>((colour >> 16) & 0xFF);
    }
    std::memset(data + width * 3, 0, stride - static_cast<size_t>(width) * 3);
    for (int y = 1; y < height; ++y)
        std::memcpy(data + y * stride, data, stride);
    sample->SetActualDataLength(static_cast<LONG>(stride * height));
    // A zero frame time would leave mNext at 0 and the stream would never end.
    const REFERENCE_TIME frameTime = info->AvgTimePerFrame > 0 ? info->AvgTimePerFrame : kPalFrame;
    REFERENCE_TIME start = mFrames * frameTime;
    REFERENCE_TIME stop = start + frameTime;
    sample->SetTime(&start, &stop);
    LONGLONG mediaStart = mFrames, mediaStop = mFrames + 1;
    sample->SetMediaTime(&mediaStart, &mediaStop);
    ++mFrames;
    mNext = stop;
    return S_OK;
}

HRESULT CSysTestStream::FillSound(IMediaSample* sample)
{
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(m_mt.Format());
    BYTE* data = nullptr;
    if (!wave || wave->nBlockAlign == 0 || FAILED(sample->GetPointer(&data)) || !data)
        return E_FAIL;
    const long long rate = wave->nSamplesPerSec;
    const long long total = rate * kSysTestSignalLength / 10000000;
    const long long room = sample->GetSize() / wave->nBlockAlign;
    // At 11025 Hz ten chunks of 1102 leave 5 frames, which go out as a short eleventh sample.
    const long long frames = std::min({rate / kSoundChunksPerSecond, total - mFrames, room});
    if (frames <= 0)
        return S_FALSE;
    const double step = 2.0 * M_PI * kSysTestToneHz / static_cast<double>(rate);
    for (long long k = 0; k < frames; ++k) {
        // The phase comes from the frame count since the start of the run, so the tone continues
        // without a jump between samples.
        const double value = 0.5 * std::sin(step * static_cast<double>(mFrames + k));
        for (int c = 0; c < wave->nChannels; ++c) {
            BYTE* at = data + k * wave->nBlockAlign + c * (wave->wBitsPerSample / 8);
            // 8-bit PCM is unsigned around 128, here staying within 65 to 192; 16-bit is signed,
            // low byte first.
            if (wave->wBitsPerSample == 8) {
                *at = static_cast<BYTE>(std::lround(128.0 + 127.0 * value));
            } else {
                const auto level = static_cast<int16_t>(std::lround(32767.0 * value));
                at[0] = static_cast<BYTE>(level & 0xFF);
                at[1] = static_cast<BYTE>((level >> 8) & 0xFF);
            }
        }
    }
    sample->SetActualDataLength(static_cast<LONG>(frames * wave->nBlockAlign));
    // Both times derive from the running total, so rounding does not build up and each start
    // equals the previous stop.
    REFERENCE_TIME start = mFrames * 10000000 / rate;
    REFERENCE_TIME stop = (mFrames + frames) * 10000000 / rate;
    sample->SetTime(&start, &stop);
    LONGLONG mediaStart = mFrames, mediaStop = mFrames + frames;
    sample->SetMediaTime(&mediaStart, &mediaStop);
    mFrames += frames;
    mNext = stop;
    return S_OK;
}
