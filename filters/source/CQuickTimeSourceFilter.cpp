/*
 * Connects the movie's track readers to DirectShow pins. Load opens the movie and makes a pin for
 * each track; each pin's streaming thread then opens its track, and FillBuffer pulls frames or
 * sound from it into samples until the track reports an end or an error. Seeks and quality notices
 * only change the position stored in a track, which its next read picks up. The colour agreed in
 * SetMediaType, or carried by a sample, also goes to the track, which draws in that layout.
 */
#include "filters/source/CQuickTimeSourceFilter.h"

#include <cstring>
#include <new>

#include "frames/UColorSpace.h"
#include "graph/base/UDirectShowUtils.h"
#include "graph/wrappers/EngineFilterInterfaces.h"
#include "filters/base/CBitmapSourceStream.h"
#include "platform/com/ComRuntime.h"
#include "platform/win32/TextConversion.h"

namespace {

const AMOVIESETUP_MEDIATYPE kVideoAny[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const AMOVIESETUP_PIN kPins[] = {
    {u"Output", FALSE, TRUE, FALSE, FALSE, nullptr, nullptr, 1, kVideoAny}};

// Sample times: seconds x 10^7 truncated, as the tracks give them in 100-ns units already.
void StampSample(IMediaSample* sample, int64_t start, int64_t stop, bool mediaTime)
{
    REFERENCE_TIME first = start;
    REFERENCE_TIME last = stop;
    sample->SetTime(&first, &last);
    if (mediaTime)
        sample->SetMediaTime(&first, &last);
}

} // namespace

const AMOVIESETUP_FILTER CQuickTimeSourceFilter::sSetup = {
    &kClsidQuickTimeDecoder, u"Halvex QuickTime Decoder", MERIT_DO_NOT_USE, 1, kPins};

CQuickTimeSourceFilter::CQuickTimeSourceFilter(LPUNKNOWN outer)
    : CSeekingSource("Halvex QuickTime Decoder", outer, kClsidQuickTimeDecoder)
{}

CQuickTimeSourceFilter::~CQuickTimeSourceFilter() = default;

CUnknown* CQuickTimeSourceFilter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    auto* filter = new (std::nothrow) CQuickTimeSourceFilter(outer);
    *result = filter != nullptr ? S_OK : E_OUTOFMEMORY;
    return filter;
}

HRESULT CQuickTimeSourceFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IFileSourceFilter))
        return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
    return CSeekingSource::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CQuickTimeSourceFilter::Load(LPCOLESTR fileName, const AM_MEDIA_TYPE*)
{
    if (fileName == nullptr)
        return E_POINTER;
    CAutoLock hold(&m_cStateLock);
    // One movie per filter: pins of a first movie must never read a second one's tracks.
    if (mLoaded)
        return E_UNEXPECTED;
    // Kept before the movie is opened, so GetCurFile names the file even when Open fails; mLoaded
    // is still false then, so another Load may follow.
    mFileName = fileName;
    // The whole path, byte for byte: never cut to a fixed buffer.
    mMovie.SetPath(WideToAnsi(mFileName));
    if (!mMovie.Open())
        return E_FAIL;
    // Set before the pins are made: if one fails for lack of memory, a repeated Load is refused
    // instead of adding a second set of pins.
    mLoaded = true;
    for (int i = 0; i < mMovie.GetTrackCount(); ++i) {
        CQuickTimeTrack* track = mMovie.GetTrack(i);
        HRESULT result = S_OK;
        // The SDK's stream constructor adds the pin to the filter, whose base class deletes it at
        // the end, so the pointer is not kept here.
        CSourceStream* pin = nullptr;
        if (auto* video = dynamic_cast<CQuickTimeVideoTrack*>(track))
            pin = new (std::nothrow) CQuickTimeVideoStream(&result, this, video);
        else if (auto* sound = dynamic_cast<CQuickTimeSoundTrack*>(track))
            pin = new (std::nothrow) CQuickTimeAudioStream(&result, this, sound);
        if (pin == nullptr)
            return E_OUTOFMEMORY; // the pins made so far stay; the filter still names the file
    }
    return S_OK;
}

HRESULT CQuickTimeSourceFilter::GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* type)
{
    if (fileName == nullptr)
        return E_POINTER;
    CAutoLock hold(&m_cStateLock);
    // Counts the terminating zero: a four-character name takes (4 + 1) x 2 = 10 bytes. The caller
    // frees the block with CoTaskMemFree. Before any Load the name is an empty string.
    const size_t bytes = (mFileName.size() + 1) * sizeof(OLECHAR);
    *fileName = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (*fileName != nullptr)
        std::memcpy(*fileName, mFileName.c_str(), bytes);
    if (type != nullptr) {
        type->majortype = MEDIATYPE_Stream;
        type->subtype = GUID_NULL;
    }
    return S_OK;
}

bool CQuickTimeSourceFilter::SetCurrentSeconds(double seconds)
{
    // Stores the position in every track without reading; each pin moves its reader at its next
    // read. Tracks turn a negative time into 0.
    mMovie.SetCurrentPosition(seconds);
    return true;
}

bool CQuickTimeSourceFilter::SetStopSeconds(double seconds)
{
    mMovie.SetStopPosition(seconds);
    return true;
}

// What both pins share.

CQuickTimeStream::CQuickTimeStream(LPCTSTR objectName, HRESULT* result,
                                   CQuickTimeSourceFilter* filter, LPCWSTR pinName,
                                   CQuickTimeTrack* track)
    : CSourceStream(objectName, result, filter, pinName), mOwner(filter), mTrack(track)
{}

// Must not use mTrack: the filter's movie, and the tracks with it, is destroyed before the SDK's
// base class deletes the pins.
CQuickTimeStream::~CQuickTimeStream() = default;

HRESULT CQuickTimeStream::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    // Every pin hands out the filter's seeking interface, so a seek made through one pin moves the
    // tracks of all.
    if (IsEqualIID(riid, IID_IMediaSeeking))
        return mOwner->NonDelegatingQueryInterface(riid, ppv);
    return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CQuickTimeStream::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    return DecideFirstTypeBufferSize(this, allocator, request);
}

HRESULT CQuickTimeStream::FillBuffer(IMediaSample* sample)
{
    CAutoLock hold(&mPinLock);
    AM_MEDIA_TYPE* changed = nullptr;
    // A downstream filter can change the format by attaching a type to the sample. It is taken
    // before the read because this same sample must be drawn in the new colour. GetMediaType
    // allocated the copy, so it is freed here.
    if (sample->GetMediaType(&changed) == S_OK && changed != nullptr) {
        TakeSampleType(changed);
        DeleteMediaType(changed);
    }
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || data == nullptr)
        return E_FAIL;
    long size = 0;
    int64_t start = 0, stop = 0;
    bool continuous = false;
    switch (mTrack->Read(data, sample->GetSize(), &size, &start, &stop, &continuous)) {
    case ETrackRead::End:
        return S_FALSE;
    case ETrackRead::Error:
        return E_FAIL; // ends the stream with EC_ERRORABORT
    case ETrackRead::Data:
        break;
    }
    sample->SetActualDataLength(size);
    sample->SetSyncPoint(TRUE);
    Stamp(sample, start, stop, continuous);
    return S_OK;
}

// Answers S_OK even when the track did not open: Read tries to open it again, and its error then
// ends the stream through FillBuffer.
HRESULT CQuickTimeStream::OnThreadCreate()
{
    CAutoLock hold(&mPinLock);
    if (!mTrack->IsOpen())
        mTrack->Open(); // a failure shows at the first read
    return S_OK;
}

HRESULT CQuickTimeStream::OnThreadDestroy()
{
    CAutoLock hold(&mPinLock);
    // Frees the reader but not the position, which stays in the track; the next run reopens the
    // movie and goes on from there.
    mTrack->Close();
    return S_OK;
}

HRESULT CQuickTimeStream::Notify(IBaseFilter*, Quality quality)
{
    CAutoLock hold(&mPinLock);
    // Late is in 100-ns units, so 500000 skips 0.05 s ahead. The changed position makes the next
    // read seek, and what lies between is not delivered. A value of 0 or below changes nothing.
    if (quality.Late > 0)
        mTrack->SetPosition(mTrack->GetPosition() + static_cast<double>(quality.Late) * 1e-7);
    return S_OK;
}

// The video pin.

CQuickTimeVideoStream::CQuickTimeVideoStream(HRESULT* result, CQuickTimeSourceFilter* filter,
                                             CQuickTimeVideoTrack* track)
    : CQuickTimeStream("QuickTime video stream", result, filter, u"Video Pin", track), mVideo(track)
{}

CQuickTimeVideoStream::~CQuickTimeVideoStream() = default;

HRESULT CQuickTimeVideoStream::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, kIidOutputColorSettings))
        return GetInterface(static_cast<IOutputColorSettings*>(this), ppv);
    return CQuickTimeStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CQuickTimeVideoStream::SetOutputColor(EColorFormat color)
{
    CAutoLock hold(&mPinLock);
    mOutputColor = color;
    return S_OK;
}

HRESULT CQuickTimeVideoStream::GetOutputColor(EColorFormat* color)
{
    if (color == nullptr)
        return E_POINTER;
    CAutoLock hold(&mPinLock);
    *color = mOutputColor;
    return S_OK;
}

HRESULT CQuickTimeVideoStream::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    if (type == nullptr)
        return E_POINTER;
    const unsigned short width = mVideo->GetWidth();
    const unsigned short height = mVideo->GetHeight();
    type->SetType(&MEDIATYPE_Video);
    type->SetTemporalCompression(FALSE);
    // Gets kColorNone rather than mOutputColor, so a fixed colour does not narrow the proposals;
    // CheckMediaType turns the other colours down.
    if (!UDirectShowUtils::ModifyQuickTimeColorType(position, type, kColorNone, width, height))
        return VFW_S_NO_MORE_ITEMS;
    // A movie that states no rate is announced at 25 frames per second, a frame time of 400000.
    // The time is truncated: 24 gives 416666.
    const double rate = mVideo->GetFrameRate() > 0 ? mVideo->GetFrameRate() : 25.0;
    const auto frameTime = static_cast<REFERENCE_TIME>(1e7 / rate);
    // The two headers differ in layout, so the fields must be reached through the one the format
    // type names. The aspect is the picture's own width to height, which means square pixels.
    if (IsEqualGUID(*type->FormatType(), FORMAT_VideoInfo2)) {
        auto* info = reinterpret_cast<VIDEOINFOHEADER2*>(type->Format());
        info->dwPictAspectRatioX = width;
        info->dwPictAspectRatioY = height;
        info->dwBitRate = static_cast<DWORD>(info->bmiHeader.biSizeImage * 8.0 * rate);
        info->AvgTimePerFrame = frameTime;
    } else {
        auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->Format());
        info->dwBitRate = static_cast<DWORD>(info->bmiHeader.biSizeImage * 8.0 * rate);
        info->AvgTimePerFrame = frameTime;
    }
    return S_OK;
}

HRESULT CQuickTimeVideoStream::CheckMediaType(const CMediaType* type)
{
    if (type == nullptr || mVideo == nullptr || type->Format() == nullptr)
        return E_FAIL;
    // The block's length is checked before the cast, so a short format block is not read past its
    // end. Other format types leave header null and are refused.
    const BITMAPINFOHEADER* header = nullptr;
    if (IsEqualGUID(*type->FormatType(), FORMAT_VideoInfo) &&
        type->FormatLength() >= sizeof(VIDEOINFOHEADER))
        header = &reinterpret_cast<const VIDEOINFOHEADER*>(type->Format())->bmiHeader;
    else if (IsEqualGUID(*type->FormatType(), FORMAT_VideoInfo2) &&
             type->FormatLength() >= sizeof(VIDEOINFOHEADER2))
        header = &reinterpret_cast<const VIDEOINFOHEADER2*>(type->Format())->bmiHeader;
    // A negative height means the rows run top-down; bottom-up pictures are refused.
    if (header == nullptr || header->biHeight >= 0)
        return E_FAIL;
    const auto width = static_cast<unsigned short>(header->biWidth);
    const auto height = static_cast<unsigned short>(-header->biHeight);
    if (header->biSizeImage != UColorSpace::GetImageSize(header->biBitCount, width, height))
        return E_FAIL;
    if (header->biWidth != mVideo->GetWidth())
        return E_FAIL;
    const EColorFormat color = UDirectShowUtils::GetColorFormat(type);
    CAutoLock hold(&mPinLock);
    // With a fixed colour just that one passes; with none, any colour that GetColorFormat
    // recognises.
    if (mOutputColor != kColorNone ? color != mOutputColor : color == kColorNone)
        return E_FAIL;
    return S_OK;
}

HRESULT CQuickTimeVideoStream::SetMediaType(const CMediaType* type)
{
    // The base goes first, so the track's colour changes only once the pin has taken the type.
    const HRESULT result = CSourceStream::SetMediaType(type);
    if (SUCCEEDED(result))
        mVideo->SetColor(UDirectShowUtils::GetColorFormat(type));
    return result;
}

void CQuickTimeVideoStream::TakeSampleType(const AM_MEDIA_TYPE* type)
{
    mVideo->SetColor(UDirectShowUtils::GetColorFormat(type));
}

void CQuickTimeVideoStream::Stamp(IMediaSample* sample, int64_t start, int64_t stop,
                                  bool continuous)
{
    StampSample(sample, start, stop, true);
    // A frame that does not start where the last one ended, as after a seek or a quality skip, is
    // marked as a break.
    sample->SetDiscontinuity(continuous ? FALSE : TRUE);
}

// The audio pin.

CQuickTimeAudioStream::CQuickTimeAudioStream(HRESULT* result, CQuickTimeSourceFilter* filter,
                                             CQuickTimeSoundTrack* track)
    : CQuickTimeStream("QuickTime audio stream", result, filter, u"Audio Pin", track), mSound(track)
{}

CQuickTimeAudioStream::~CQuickTimeAudioStream() = default;

HRESULT CQuickTimeAudioStream::GetMediaType(int position, CMediaType* type)
{
    if (position != 0)
        return VFW_S_NO_MORE_ITEMS;
    if (type == nullptr)
        return E_POINTER;
    const ULONG rate = static_cast<ULONG>(mSound->GetSampleRate());
    const auto channels = static_cast<ULONG>(mSound->GetChannelCount());
    type->SetType(&MEDIATYPE_Audio);
    type->SetSubtype(&MEDIASUBTYPE_PCM);
    type->SetTemporalCompression(FALSE);
    UDirectShowUtils::MakeAudioInfo(type, rate, static_cast<char>(channels),
                                    static_cast<char>(mSound->GetBitsPerSample()));
    type->SetFormatType(&FORMAT_WaveFormatEx);
    // One buffer holds a little more than a second of the widest samples.
    type->SetSampleSize(channels * (rate + 1000) * 4);
    return S_OK;
}

HRESULT CQuickTimeAudioStream::CheckMediaType(const CMediaType* type)
{
    if (type == nullptr)
        return VFW_E_TYPE_NOT_ACCEPTED;
    CMediaType own;
    // Compares with the pin's single proposal, format block included, so no other rate, channel
    // count or sample width connects: this pin does not convert sound.
    if (GetMediaType(0, &own) != S_OK || !(own == *type))
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

void CQuickTimeAudioStream::Stamp(IMediaSample* sample, int64_t start, int64_t stop, bool)
{
    StampSample(sample, start, stop, false);
    sample->SetDiscontinuity(FALSE);
}
