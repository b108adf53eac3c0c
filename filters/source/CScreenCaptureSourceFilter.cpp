/*
 * Delivers pictures of the screen as a live video stream. The filter creates one pin and passes
 * requests for the settings and property page interfaces on to it. The pin keeps the frame rate
 * itself and hands the other settings to its capture object. On the streaming thread each
 * FillBuffer call asks NextFrameNumber for a number, which may wait, then captures, copies the
 * picture and derives the time stamps from that number. The last number and the start tick carry
 * the pacing from one frame to the next, and ending the thread makes the next run count from 1
 * again.
 */
#include "filters/source/CScreenCaptureSourceFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "filters/base/FilterFactory.h"
#include "filters/base/OutputColorSettings.h"
#include "filters/base/SettingsAnswer.h"
#include "graph/base/UDirectShowUtils.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Sleep.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Time.h"

namespace {

const AMOVIESETUP_MEDIATYPE kVideoAny[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const AMOVIESETUP_PIN kPins[] = {
    {u"Output", FALSE, TRUE, FALSE, FALSE, nullptr, nullptr, 1, kVideoAny}};

constexpr double kMaxFrameRate = 1000.0;
// A wait for the next frame looks for a stop this often, so a slow rate never holds up Stop.
constexpr DWORD kWaitStepMs = 20;

} // namespace

const AMOVIESETUP_FILTER CScreenCaptureSourceFilter::sSetup = {
    &kClsidScreenCapture, u"Halvex Screen Capture", MERIT_DO_NOT_USE, 1, kPins};

CScreenCaptureSourceFilter::CScreenCaptureSourceFilter(LPUNKNOWN outer, HRESULT* result)
    : CSource("Halvex Screen Capture", outer, kClsidScreenCapture)
{
    // The pointer is not kept here: the SDK's stream constructor adds the pin to the filter's
    // list, and the SDK's source deletes it from there.
    if (new (std::nothrow) CScreenCaptureStream(result, this) == nullptr)
        *result = E_OUTOFMEMORY;
}

CScreenCaptureSourceFilter::~CScreenCaptureSourceFilter() = default;

CUnknown* CScreenCaptureSourceFilter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return CreateCheckedFilter<CScreenCaptureSourceFilter>(outer, result);
}

HRESULT CScreenCaptureSourceFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    // The pin implements these interfaces, so a caller that holds only the filter can still reach
    // them. The state lock covers the look at the pin list.
    if (IsEqualIID(riid, kIidScreenCaptureSettings) ||
        IsEqualIID(riid, kIidScreenCaptureSettings2) ||
        IsEqualIID(riid, IID_ISpecifyPropertyPages)) {
        CAutoLock hold(&m_cStateLock);
        if (m_paStreams.empty())
            return E_NOINTERFACE;
        return m_paStreams.front()->NonDelegatingQueryInterface(riid, ppv);
    }
    return CSource::NonDelegatingQueryInterface(riid, ppv);
}

CScreenCaptureStream::CScreenCaptureStream(HRESULT* result, CSource* filter)
    : CBitmapSourceStream("Screen capture stream", result, filter, u"Video Pin")
{}

CScreenCaptureStream::~CScreenCaptureStream() = default;

HRESULT CScreenCaptureStream::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    // Both identifiers get the same pointer, since the extended interface includes the methods of
    // the plain one. The cast picks that base among the several this class has.
    if (IsEqualIID(riid, kIidScreenCaptureSettings) || IsEqualIID(riid, kIidScreenCaptureSettings2))
        return GetInterface(static_cast<IScreenCaptureSettingsEx*>(this), ppv);
    if (IsEqualIID(riid, IID_ISpecifyPropertyPages))
        return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
    return CBitmapSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CScreenCaptureStream::GetPages(CAUUID* pages)
{
    return UPropertyPageList::Fill(pages, {&kClsidScreenCapturePropertyPage});
}

HRESULT CScreenCaptureStream::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    if (type == nullptr)
        return E_POINTER;
    const unsigned short width = mCapture.GetBitmapWidth();
    const unsigned short height = mCapture.GetBitmapHeight();
    // Without a picture size there is no format to propose. The reason is traced at position 0
    // only, so walking through the positions does not repeat it.
    if (width == 0 || height == 0) {
        if (position == 0 && !mCapture.GetUnavailableReason().empty())
            OutputDebugStringA((mCapture.GetUnavailableReason() + "\n").c_str());
        return VFW_S_NO_MORE_ITEMS;
    }
    type->SetType(&MEDIATYPE_Video);
    type->SetTemporalCompression(FALSE);
    if (!UDirectShowUtils::ModifyScreenCaptureColorType(position, type, kColorNone, width, height))
        return VFW_S_NO_MORE_ITEMS;
    // The fields below exist only in a VIDEOINFOHEADER, so the format type is checked before the
    // cast. The frame time is in 100-ns units: 25 frames per second give 400000.
    if (IsEqualGUID(*type->FormatType(), FORMAT_VideoInfo)) {
        auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->Format());
        info->rcSource = {0, 0, mCapture.GetWidth(), mCapture.GetHeight()};
        info->rcTarget = info->rcSource;
        info->dwBitRate = static_cast<DWORD>(info->bmiHeader.biSizeImage * mFrameRate * 8);
        info->AvgTimePerFrame = static_cast<REFERENCE_TIME>(1e7 / mFrameRate);
    }
    return S_OK;
}

// Frame n is due (n - 1) / rate seconds after the first call. An early call sleeps until then and
// returns the next number; a late one computes the number from the clock, which drops the frames
// in between. FillBuffer must store the returned number in mLastFrame before the next call.
long CScreenCaptureStream::NextFrameNumber()
{
    const DWORD now = GetTickCount();
    if (!mStarted) {
        mStarted = true;
        mLastFrame = 0;
        mStartTick = now;
        return 1;
    }
    const double due = std::trunc(mLastFrame * 1000.0 / mFrameRate);
    // Unsigned subtraction stays right when the tick count wraps past zero between the two
    // readings.
    DWORD elapsed = now - mStartTick;
    if (elapsed < due) {
        while (elapsed < due) {
            Command command;
            // CheckRequest only looks at the pending command and leaves it for the streaming loop
            // to take and answer.
            if (CheckRequest(&command))
                break; // a stop is coming: the frame need not wait for its time
            // due is a whole number above elapsed, so the sleep is at least 1 ms and the loop does
            // not spin.
            Sleep(std::min<DWORD>(kWaitStepMs, static_cast<DWORD>(due - elapsed)));
            elapsed = GetTickCount() - mStartTick;
        }
        return mLastFrame + 1;
    }
    // At 25 frames per second, 130 ms after the start gives 1 + trunc(3.25) = 4. If frame 1 was
    // the last, frames 2 and 3 are skipped.
    return 1 + static_cast<long>(std::trunc(elapsed * mFrameRate / 1000.0));
}

HRESULT CScreenCaptureStream::FillBuffer(IMediaSample* sample)
{
    TakeSampleType(sample);
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || data == nullptr)
        return E_FAIL;
    const long number = NextFrameNumber();
    mCapture.Capture(); // a capture of no size leaves the previous picture
    const unsigned char* picture = mCapture.GetBuffer();
    // The smaller of the two sizes is copied, so neither the picture is read nor the sample
    // written past its end.
    const ULONG size =
        std::min<ULONG>(mCapture.GetBufferSize(), static_cast<ULONG>(sample->GetSize()));
    if (picture != nullptr)
        std::memcpy(data, picture, size);
    sample->SetActualDataLength(static_cast<LONG>(size));
    const double frameTime = 1.0 / mFrameRate;
    // Both times come from the frame number rather than the previous stop, so rounding errors do
    // not add up. At 25 frames per second frame 4 runs from 120 to 160 ms.
    REFERENCE_TIME start = static_cast<REFERENCE_TIME>((number - 1) * frameTime * 1e7);
    REFERENCE_TIME stop = static_cast<REFERENCE_TIME>(number * frameTime * 1e7);
    sample->SetTime(&start, &stop);
    // Compared before mLastFrame is updated below. The first frame of a run is 1 after 0 and so
    // not marked; 4 after 1 is.
    sample->SetDiscontinuity(number != mLastFrame + 1 ? TRUE : FALSE);
    sample->SetSyncPoint(TRUE);
    mLastFrame = number;
    return S_OK;
}

HRESULT CScreenCaptureStream::OnThreadCreate()
{
    // Capturing never takes the processor from the foreground.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
    // Asks for 1 ms timer resolution so the pacing sleeps end close to the due time. Each call
    // needs its matching timeEndPeriod, made in OnThreadDestroy.
    timeBeginPeriod(1);
    return S_OK;
}

HRESULT CScreenCaptureStream::OnThreadDestroy()
{
    timeEndPeriod(1);
    mCapture.ResetBuffer();
    // This flag, not the tick value, makes the next NextFrameNumber call take a new start time and
    // return 1.
    mStarted = false;
    mStartTick = 0;
    return S_OK;
}

HRESULT CScreenCaptureStream::SetCapture(EScreenCapture mode)
{
    mCapture.SetCapture(static_cast<int>(mode));
    return S_OK;
}

HRESULT CScreenCaptureStream::SetWindow(HWND window)
{
    mCapture.SetWindow(window);
    return S_OK;
}

HRESULT CScreenCaptureStream::SetX(unsigned short x)
{
    // A value beyond the limit is refused and the earlier setting stays; the other coordinate and
    // size setters work alike.
    if (x > kMaxCaptureCoordinate)
        return E_INVALIDARG;
    mCapture.SetX(x);
    return S_OK;
}

HRESULT CScreenCaptureStream::SetY(unsigned short y)
{
    if (y > kMaxCaptureCoordinate)
        return E_INVALIDARG;
    mCapture.SetY(y);
    return S_OK;
}

HRESULT CScreenCaptureStream::SetWidth(unsigned short width)
{
    if (width > kMaxCaptureCoordinate)
        return E_INVALIDARG;
    mCapture.SetWidth(width);
    return S_OK;
}

HRESULT CScreenCaptureStream::SetHeight(unsigned short height)
{
    if (height > kMaxCaptureCoordinate)
        return E_INVALIDARG;
    mCapture.SetHeight(height);
    return S_OK;
}

HRESULT CScreenCaptureStream::SetWantCursor(bool wantCursor)
{
    mCapture.SetWantCursor(wantCursor);
    return S_OK;
}

HRESULT CScreenCaptureStream::SetBlockSize(unsigned short blockSize)
{
    mCapture.SetBlockSize(blockSize);
    return S_OK;
}

// Written as a negated comparison, the lower test also refuses NaN, which would pass a plain check
// for values of 0 or less. The upper limit of 1000 makes a frame last at least 1 ms, the unit of
// the tick clock.
HRESULT CScreenCaptureStream::SetFrameRate(double framesPerSecond)
{
    // The pacing and the stamps divide by the rate.
    if (!(framesPerSecond > 0) || framesPerSecond > kMaxFrameRate)
        return E_INVALIDARG;
    mFrameRate = framesPerSecond;
    return S_OK;
}

HRESULT CScreenCaptureStream::GetCapture(EScreenCapture* mode)
{
    return AnswerSetting(mode, static_cast<EScreenCapture>(mCapture.GetCapture()));
}

HRESULT CScreenCaptureStream::GetX(unsigned short* x) { return AnswerSetting(x, mCapture.GetX()); }

HRESULT CScreenCaptureStream::GetY(unsigned short* y) { return AnswerSetting(y, mCapture.GetY()); }

HRESULT CScreenCaptureStream::GetWidth(unsigned short* width)
{
    return AnswerSetting(width, mCapture.GetWidth());
}

HRESULT CScreenCaptureStream::GetHeight(unsigned short* height)
{
    return AnswerSetting(height, mCapture.GetHeight());
}

HRESULT CScreenCaptureStream::GetWantCursor(bool* wantCursor)
{
    return AnswerSetting(wantCursor, mCapture.GetWantCursor());
}

HRESULT CScreenCaptureStream::GetBlockSize(unsigned short* blockSize)
{
    return AnswerSetting(blockSize, mCapture.GetBlockSize());
}

HRESULT CScreenCaptureStream::GetFrameRate(double* framesPerSecond)
{
    return AnswerSetting(framesPerSecond, mFrameRate);
}
