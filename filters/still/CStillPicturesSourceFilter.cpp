/*
 * Turns a list of picture files into video samples, with a source filter that hands nearly all the
 * work to its one pin. Setters write straight into the pin's slide feeder; once the graph runs,
 * FillBuffer has the feeder render one slide per call and copies the result into the downstream
 * sample. mSlide is the cursor between calls, put before the first slide when the streaming thread
 * starts. A failed render keeps its path past the end of the run, so GetFailedFile can answer
 * until the next run clears it.
 */
#include "filters/still/CStillPicturesSourceFilter.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "filters/base/FilterFactory.h"
#include "filters/base/SettingsAnswer.h"
#include "graph/base/UDirectShowUtils.h"
#include "platform/win32/DebugOutput.h"

namespace {

const AMOVIESETUP_MEDIATYPE kVideoAny[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const AMOVIESETUP_PIN kPins[] = {
    {u"Output", FALSE, TRUE, FALSE, FALSE, nullptr, nullptr, 1, kVideoAny}};

// The frame rate that only describes the type: one slide is one sample of its own length.
constexpr double kDescribedFrameRate = 10.0;

// A whole text into a caller's buffer; E_INVALIDARG, with nothing copied, when it does not fit.
HRESULT CopyText(const std::string& text, char* target, ULONG capacity, ULONG* needed)
{
    if (target == nullptr || needed == nullptr)
        return E_POINTER;
    *needed = static_cast<ULONG>(text.size() + 1);
    // The size is stored before this test, so a caller can pass a small buffer, read *needed and
    // call again. For a.bmp it is 6: five characters and the terminator.
    if (capacity < *needed)
        return E_INVALIDARG;
    std::memcpy(target, text.c_str(), text.size() + 1);
    return S_OK;
}

} // namespace

// MERIT_DO_NOT_USE keeps automatic graph building from choosing this filter; it has to be created
// by its class id.
const AMOVIESETUP_FILTER CStillPicturesSourceFilter::sSetup = {
    &kClsidStillPictures, u"Halvex Still Pictures", MERIT_DO_NOT_USE, 1, kPins};

CStillPicturesSourceFilter::CStillPicturesSourceFilter(LPUNKNOWN outer, HRESULT* result)
    : CSource("Halvex Still Pictures", outer, kClsidStillPictures)
{
    // The pointer is not kept, because the SDK's stream constructor adds the pin to the filter's
    // own list, m_paStreams, and the SDK's source deletes the pins in it.
    if (new (std::nothrow) CStillPicturesStream(result, this) == nullptr)
        *result = E_OUTOFMEMORY;
}

CStillPicturesSourceFilter::~CStillPicturesSourceFilter() = default;

CUnknown* CStillPicturesSourceFilter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return CreateCheckedFilter<CStillPicturesSourceFilter>(outer, result);
}

HRESULT CStillPicturesSourceFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, kIidStillPicturesSettings) ||
        IsEqualIID(riid, IID_ISpecifyPropertyPages)) {
        // The SDK's source changes its pin list under this lock, so the pin cannot go between the
        // empty check and the call.
        CAutoLock hold(&m_cStateLock);
        if (m_paStreams.empty())
            return E_NOINTERFACE;
        return m_paStreams.front()->NonDelegatingQueryInterface(riid, ppv);
    }
    return CSource::NonDelegatingQueryInterface(riid, ppv);
}

CStillPicturesStream::CStillPicturesStream(HRESULT* result, CSource* filter)
    : CBitmapSourceStream("Still pictures stream", result, filter, u"Video Pin")
{
    mFeeder.SetBitmapWidth(640);
    mFeeder.SetBitmapHeight(480);
    mFeeder.SetColor(kColorRgb32);
    mFeeder.SetAspectRatio(4.0 / 3.0);
}

CStillPicturesStream::~CStillPicturesStream() = default;

HRESULT CStillPicturesStream::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    // The extended interface derives from the basic one, so a client that knows just the first
    // three methods can use the same pointer.
    if (IsEqualIID(riid, kIidStillPicturesSettings))
        return GetInterface(static_cast<IStillPicturesSettingsEx*>(this), ppv);
    return CBitmapSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CStillPicturesStream::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    if (type == nullptr)
        return E_POINTER;
    type->SetType(&MEDIATYPE_Video);
    type->SetTemporalCompression(FALSE);
    if (!UDirectShowUtils::ModifyScreenCaptureColorType(
            position, type, kColorNone, mFeeder.GetBitmapWidth(), mFeeder.GetBitmapHeight()))
        return VFW_S_NO_MORE_ITEMS;
    if (IsEqualGUID(*type->FormatType(), FORMAT_VideoInfo)) {
        auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->Format());
        // For 640 x 480 at 4 bytes a pixel this gives 1228800 * 10 * 8 = 98304000 bits a second,
        // and the frame time below is 1000000 units of 100 ns, a tenth of a second.
        info->dwBitRate = static_cast<DWORD>(info->bmiHeader.biSizeImage * kDescribedFrameRate * 8);
        info->AvgTimePerFrame = static_cast<REFERENCE_TIME>(1e7 / kDescribedFrameRate);
    }
    return S_OK;
}

HRESULT CStillPicturesStream::FillBuffer(IMediaSample* sample)
{
    TakeSampleType(sample);
    ++mSlide;
    BYTE* data = nullptr;
    // S_FALSE makes the SDK's streaming loop send the end of the stream and finish without an
    // error event.
    if (FAILED(sample->GetPointer(&data)) || data == nullptr)
        return S_FALSE;
    // The end of the list, or a picture of no size: the stream ends.
    if (mSlide >= mFeeder.GetFileCount() || mFeeder.GetBitmapWidth() == 0 ||
        mFeeder.GetBitmapHeight() == 0)
        return S_FALSE;
    double start = 0, stop = 0;
    if (!mFeeder.Render(mSlide, start, stop)) {
        const SSlideFile* slide = mFeeder.GetFile(mSlide);
        mFailedPath = slide != nullptr ? slide->path : "";
        OutputDebugStringA(("Still pictures: the picture \"" + mFailedPath +
                            "\" cannot be loaded; the slide show ends with an error.\n")
                               .c_str());
        return E_FAIL; // the stream ends with EC_ERRORABORT
    }
    // The smaller of the two sizes, so the copy cannot run past the downstream buffer.
    const ULONG size =
        std::min<ULONG>(mFeeder.GetBufferSize(), static_cast<ULONG>(sample->GetSize()));
    std::memcpy(data, mFeeder.GetBuffer(), size);
    sample->SetActualDataLength(static_cast<LONG>(size));
    // Sample times count units of 100 ns: a slide from 2.5 s to 5 s gets 25000000 and 50000000.
    REFERENCE_TIME first = static_cast<REFERENCE_TIME>(start * 1e7);
    REFERENCE_TIME last = static_cast<REFERENCE_TIME>(stop * 1e7);
    sample->SetTime(&first, &last);
    sample->SetDiscontinuity(FALSE);
    sample->SetSyncPoint(TRUE);
    return S_OK;
}

HRESULT CStillPicturesStream::OnThreadCreate()
{
    // FillBuffer advances before it renders, so -1 makes its first call take slide 0.
    mSlide = -1;
    mFailedPath.clear();
    return S_OK;
}

HRESULT CStillPicturesStream::OnThreadDestroy()
{
    mSlide = -1;
    return S_OK;
}

HRESULT CStillPicturesStream::SetWidth(unsigned short width)
{
    mFeeder.SetBitmapWidth(width);
    // Width, height and colour fix the byte size of the picture, so each of their setters also
    // resets the feeder's buffer.
    mFeeder.ResetBuffer();
    return S_OK;
}

HRESULT CStillPicturesStream::SetHeight(unsigned short height)
{
    mFeeder.SetBitmapHeight(height);
    mFeeder.ResetBuffer();
    return S_OK;
}

HRESULT CStillPicturesStream::AddFile(const char* path, double durationSeconds, double aspectRatio)
{
    mFeeder.AddFile(path, durationSeconds, aspectRatio);
    return S_OK;
}

HRESULT CStillPicturesStream::Reset()
{
    mFeeder.Reset();
    return S_OK;
}

HRESULT CStillPicturesStream::SetColor(EColorFormat color)
{
    mFeeder.SetColor(color);
    mFeeder.ResetBuffer();
    return S_OK;
}

HRESULT CStillPicturesStream::SetAspectRatio(double ratio)
{
    mFeeder.SetAspectRatio(ratio);
    return S_OK;
}

HRESULT CStillPicturesStream::GetFileCount(int* count)
{
    return AnswerSetting(count, mFeeder.GetFileCount());
}

HRESULT CStillPicturesStream::GetFile(int index, char* path, ULONG capacity, ULONG* needed,
                                      double* duration, double* aspectRatio)
{
    if (path == nullptr || needed == nullptr || duration == nullptr || aspectRatio == nullptr)
        return E_POINTER;
    const SSlideFile* slide = mFeeder.GetFile(index);
    if (slide == nullptr)
        return E_FAIL;
    // The text goes first: when it does not fit, duration and aspectRatio stay untouched and
    // *needed tells the size to retry with.
    const HRESULT copied = CopyText(slide->path, path, capacity, needed);
    if (FAILED(copied))
        return copied;
    *duration = slide->duration;
    *aspectRatio = slide->aspectRatio;
    return S_OK;
}

HRESULT CStillPicturesStream::GetColor(EColorFormat* color)
{
    return AnswerSetting(color, mFeeder.GetColor());
}

HRESULT CStillPicturesStream::GetWidth(unsigned short* width)
{
    return AnswerSetting(width, mFeeder.GetBitmapWidth());
}

HRESULT CStillPicturesStream::GetHeight(unsigned short* height)
{
    return AnswerSetting(height, mFeeder.GetBitmapHeight());
}

HRESULT CStillPicturesStream::GetAspectRatio(double* ratio)
{
    return AnswerSetting(ratio, mFeeder.GetAspectRatio());
}

HRESULT CStillPicturesStream::GetFailedFile(char* path, ULONG capacity, ULONG* needed)
{
    // With no failure the text is empty, so *needed is 1 and the caller gets just the terminator.
    return CopyText(mFailedPath, path, capacity, needed);
}
