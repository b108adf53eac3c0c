/*
 * Shows video in a window, each picture at its time on the graph's clock. On the streaming thread
 * RenderSample waits for the start time, converts the sample to RGB32 and leaves it in a slot
 * shared with the window; a posted message makes the window's thread take and paint it. Window
 * properties are stored first and then applied, so they can be set before a window exists.
 * Separate locks guard the settings, the pacing and the slot. The window is created on the
 * user-interface thread when it is first shown, given an owner or made full screen.
 */
#include "platform/dshow/SysVideoRenderer.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>

#include "platform/av/PictureConverter.h"
#include "platform/com/OleAuto.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"
#include "platform/user/Gdi.h"
#include "platform/user/GdiPainter.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowWidget.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/Threads.h"

// The hand-over between the streaming thread and the window: the latest picture waits in
// `latest` until the window takes it into `shown`. The window's procedure holds one reference
// (deleted at WM_NCDESTROY), so a window that outlives its renderer still finds its slot.
struct SVideoFrameSlot {
    std::mutex lock;      // guards the fields below
    QImage latest;        // written by the streaming thread
    bool posted = false;  // a picture message is on its way to the window
    QImage shown;         // what the window paints (user-interface thread)
    HWND drain = nullptr; // where mouse and key messages go, null: nowhere
};

namespace {

// Values from WM_USER up are private to a window class, so these two do not collide with system
// messages.
constexpr UINT kMsgPicture = WM_USER + 0x101; // a new picture waits in the slot
constexpr UINT kMsgDestroy = WM_USER + 0x102; // the renderer went away on another thread
constexpr char kWindowClass[] = "LumetraVideoRenderer";
constexpr LONG kDefaultWidth = 320, kDefaultHeight = 240; // before a picture size is known

// The window's user data points to a heap-allocated shared_ptr. The result is null for messages
// that arrive while the window is still being created, before EnsureWindow attaches the slot, and
// again after WM_NCDESTROY.
SVideoFrameSlot* SlotOf(HWND hwnd)
{
    auto* held =
        reinterpret_cast<std::shared_ptr<SVideoFrameSlot>*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    return held ? held->get() : nullptr;
}

void PaintPicture(HWND hwnd, SVideoFrameSlot* slot)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    if (hdc) {
        RECT client;
        GetClientRect(hwnd, &client);
        const QRect area(0, 0, client.right - client.left, client.bottom - client.top);
        CDcPainter painter(hdc);
        if (painter.Ok()) {
            // Black shows until the first picture has been taken over.
            painter.Painter().fillRect(area, Qt::black);
            if (slot) {
                // The lock is held while drawing, so a streaming thread that wants to store its
                // next picture waits for the paint to end. The picture is stretched to the whole
                // client area, whatever its proportions.
                std::lock_guard<std::mutex> guard(slot->lock);
                if (!slot->shown.isNull())
                    painter.Painter().drawImage(area, slot->shown);
            }
        }
    }
    // Must follow every BeginPaint, even when no device context came back.
    EndPaint(hwnd, &paint);
}

LRESULT VideoWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    SVideoFrameSlot* slot = SlotOf(hwnd);
    switch (message) {
    // Clearing posted and taking the picture happen under one lock. A picture stored afterwards
    // sees posted as false and sends its own message, so none is left waiting unannounced.
    case kMsgPicture:
        if (slot) {
            std::lock_guard<std::mutex> guard(slot->lock);
            slot->posted = false;
            if (!slot->latest.isNull())
                slot->shown = std::move(slot->latest);
            // Leaves the slot definitely empty after the move; a message that finds it empty keeps
            // the picture already shown.
            slot->latest = QImage();
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    // A window can be destroyed only by the thread that created it, so the renderer's destructor
    // posts this message when it runs elsewhere.
    case kMsgDestroy:
        DestroyWindow(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the picture covers the whole client area
    case WM_PAINT:
        PaintPicture(hwnd, slot);
        return 0;
    // The last message a window receives. Deleting the holder drops the window's share of the
    // slot, and zeroing the user data makes SlotOf return null from then on.
    case WM_NCDESTROY: {
        delete reinterpret_cast<std::shared_ptr<SVideoFrameSlot>*>(
            GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        break;
    }
    default:
        break;
    }
    // With a drain set, mouse and key messages are posted to it unchanged and go no further here;
    // without one they get default handling.
    if (slot && ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
                 (message >= WM_KEYFIRST && message <= WM_KEYLAST))) {
        HWND drain = nullptr;
        {
            // The handle is copied so that the lock is free again before the message is posted.
            std::lock_guard<std::mutex> guard(slot->lock);
            drain = slot->drain;
        }
        if (drain) {
            PostMessageA(drain, message, wParam, lParam);
            return 0;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The outcome of the registration is kept for good: if it fails, each later call returns null
// without trying again.
const char* VideoWindowClass()
{
    // Registered once, on first use.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = VideoWindowProc;
        wc.lpszClassName = kWindowClass;
        return RegisterClassA(&wc) != 0;
    }();
    return registered ? kWindowClass : nullptr;
}

// Converts in two passes, the first only measuring. The explicit length keeps the terminator out
// of the count, so three ASCII characters give a string of size 3. A failed measurement gives an
// empty string.
std::string Narrow(const std::u16string& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                            size, nullptr, nullptr);
    return out;
}

} // namespace

// Creates the slot but no window; the renderer can run without one, and EnsureWindow adds it when
// needed.
CSysVideoRenderer::CSysVideoRenderer(REFCLSID clsid, LPUNKNOWN outer, HRESULT* result)
    : CSysNullRenderer(clsid, true, outer, result), mSlot(std::make_shared<SVideoFrameSlot>())
{}

// The window holds its own share of the slot, so messages it handles between the posted request
// and its destruction still find valid data.
CSysVideoRenderer::~CSysVideoRenderer()
{
    HWND window = mWindow;
    if (window) {
        if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            DestroyWindow(window);
        else
            PostMessageA(window, kMsgDestroy, 0, 0);
    }
    // Balances the AddRef made in SetSyncSource.
    if (mPaceClock)
        mPaceClock->Release();
}

HRESULT CSysVideoRenderer::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IVideoWindow)
        return GetInterface(static_cast<IVideoWindow*>(this), ppv);
    if (riid == IID_IBasicVideo)
        return GetInterface(static_cast<IBasicVideo*>(this), ppv);
    return CSysNullRenderer::NonDelegatingQueryInterface(riid, ppv);
}

// Null until EnsureWindow has succeeded.
HWND CSysVideoRenderer::VideoWindowHandle() const
{
    std::lock_guard<std::mutex> guard(mSettingsLock);
    return mWindow;
}

// ---- State and pacing

HRESULT CSysVideoRenderer::SetSyncSource(IReferenceClock* clock)
{
    HRESULT hr = CSysNullRenderer::SetSyncSource(clock);
    std::lock_guard<std::mutex> guard(mPaceLock);
    // The new clock gains its reference before the old one loses its own, so setting the same
    // clock again cannot free it in between. A null clock ends pacing: a waiting picture is shown
    // at once.
    if (clock)
        clock->AddRef();
    if (mPaceClock)
        mPaceClock->Release();
    mPaceClock = clock;
    mPaceChanged.notify_all();
    return hr;
}

HRESULT CSysVideoRenderer::Stop()
{
    {
        // The new generation tells a waiting picture that it is obsolete. This comes before the
        // base class stops, so the streaming thread is already on its way out of the wait.
        std::lock_guard<std::mutex> guard(mPaceLock);
        mPaceRunning = false;
        ++mPaceGeneration;
        mPaceChanged.notify_all();
    }
    return CSysNullRenderer::Stop();
}

HRESULT CSysVideoRenderer::Pause()
{
    {
        // The generation stays the same, so a picture that is waiting is kept and shown after the
        // next Run. Its wait lasts 50 ms at most, after which it notices the pause.
        std::lock_guard<std::mutex> guard(mPaceLock);
        mPaceRunning = false;
    }
    return CSysNullRenderer::Pause();
}

HRESULT CSysVideoRenderer::Run(REFERENCE_TIME start)
{
    // The base pauses first when run from Stopped, so the pacing runs only once it returns.
    const HRESULT hr = CSysNullRenderer::Run(start);
    if (FAILED(hr))
        return hr;
    // Start time and running flag change under one lock, so a waiting picture cannot work out its
    // due time from the start of an earlier run.
    std::lock_guard<std::mutex> guard(mPaceLock);
    mPaceStart = start;
    mPaceRunning = true;
    mPaceChanged.notify_all();
    return hr;
}

// Drops a picture that is waiting but leaves the running flag alone, so those after the flush are
// paced as before.
void CSysVideoRenderer::FlushStarted()
{
    std::lock_guard<std::mutex> guard(mPaceLock);
    ++mPaceGeneration;
    mPaceChanged.notify_all();
}

// Returns true when the picture is to be rendered and false when it is to be dropped. A sample
// without a time is rendered at once. Both waits release mPaceLock, which lets Run, Stop, a flush
// or a new clock get in and wake this one.
bool CSysVideoRenderer::WaitForStartTime(IMediaSample* sample)
{
    REFERENCE_TIME start = 0, stop = 0;
    if (FAILED(sample->GetTime(&start, &stop)))
        return true;
    std::unique_lock<std::mutex> lock(mPaceLock);
    // Remembered so that a stop or flush during the wait is noticed even if the filter is running
    // again by the time this thread wakes.
    const unsigned generation = mPaceGeneration;
    // A picture that got in while the filter was stopping sees the stop itself: the stop's own
    // wake-up came before it.
    while (mPaceClock && mPaceGeneration == generation && !IsStopped()) {
        if (!mPaceRunning) {
            // Paused in a paced graph: the picture waits for Run.
            mPaceChanged.wait_for(lock, std::chrono::milliseconds(50));
            continue;
        }
        REFERENCE_TIME now = 0;
        if (FAILED(mPaceClock->GetTime(&now)))
            return true;
        // Sample times count from the start of the run. With mPaceStart 50,000,000 and a sample
        // start of 400,000, the picture is due at 50,400,000. A late picture is shown at once, not
        // skipped.
        const REFERENCE_TIME due = mPaceStart + start;
        if (now >= due)
            return true;
        // Dividing by 10 turns 100 ns units into microseconds: 300,000 units become 30,000 µs, or
        // 30 ms. The limit of 50 ms makes a long wait look at the clock and the filter state again
        // and again.
        const auto wait =
            std::chrono::microseconds(std::min<REFERENCE_TIME>((due - now) / 10, 50000));
        mPaceChanged.wait_for(lock, wait);
    }
    // With the generation unchanged and the filter not stopped, the loop ended because the clock
    // was taken away, and the picture is rendered without pacing.
    return mPaceGeneration == generation && !IsStopped();
}

// ---- Pictures

void CSysVideoRenderer::InputConnected(const CMediaType& type)
{
    // A type that cannot be read leaves a default SPicture, so nothing of the previous format
    // survives.
    av::StreamInfo stream;
    SPicture picture;
    if (SysMediaTypeToStream(type, &stream)) {
        picture.width = stream.width;
        picture.height = stream.height;
        picture.layout = static_cast<int>(stream.rawVideo);
        picture.bottomUp = stream.bottomUp;
        // At 30000/1001 pictures per second this gives 333,666 units of 100 ns, the fraction cut
        // off.
        if (stream.rateNumerator > 0 && stream.rateDenominator > 0)
            picture.frameTime = static_cast<REFERENCE_TIME>(10000000.0 * stream.rateDenominator /
                                                            stream.rateNumerator);
    }
    // The converter was opened for the old layout and size, so it goes together with them;
    // RenderSample opens a new one when it next has something to draw.
    std::lock_guard<std::mutex> guard(mSettingsLock);
    mPicture = picture;
    mConverter.reset();
}

HRESULT CSysVideoRenderer::RenderSample(IMediaSample* sample)
{
    if (!WaitForStartTime(sample))
        return S_OK; // stopped or flushed while it waited: dropped
    CSysNullRenderer::RenderSample(sample);

    // A changed type travels with its first sample.
    AM_MEDIA_TYPE* changed = nullptr;
    // The type returned is a copy that belongs to the caller, hence the DeleteMediaType once it
    // has been used. It must be taken over before mPicture is read below, or this sample would be
    // converted in the old format.
    if (sample->GetMediaType(&changed) == S_OK && changed) {
        InputConnected(CMediaType(*changed));
        DeleteMediaType(changed);
    }
    HWND window = nullptr;
    SPicture picture;
    {
        // Copies window and format together, so that the slow conversion runs without holding up
        // calls that change settings.
        std::lock_guard<std::mutex> guard(mSettingsLock);
        window = mWindow;
        picture = mPicture;
    }
    // Hidden or no window: nothing is drawn, as by the null sink.
    if (!window || !IsWindowVisible(window) || picture.width <= 0 || picture.height <= 0)
        return S_OK;
    // Opened on the first picture that will be drawn, so a hidden window costs no conversion. If
    // opening fails, the sample is passed over and the next one tries again.
    if (!mConverter) {
        mConverter =
            av::PictureConverter::Open(static_cast<av::RawVideo>(picture.layout), picture.bottomUp,
                                       av::RawVideo::Rgb32, false, picture.width, picture.height);
        if (!mConverter)
            return S_OK;
    }
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data)
        return S_OK;
    // Each sample gets a new image because the finished one is moved into the slot. At 4 bytes a
    // pixel, 320 by 240 takes 307,200 bytes.
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    if (image.isNull() || static_cast<size_t>(image.sizeInBytes()) < mConverter->OutputSize() ||
        !mConverter->Convert(data, static_cast<size_t>(sample->GetActualDataLength()), image.bits(),
                             static_cast<size_t>(image.sizeInBytes())))
        return S_OK; // a picture shorter than its format: not shown
    // At most one message is under way. If three pictures arrive before the window reacts, the
    // first posts, the other two only replace the waiting picture, and the window shows the third.
    bool post = false;
    {
        std::lock_guard<std::mutex> guard(mSlot->lock);
        mSlot->latest = std::move(image);
        post = !mSlot->posted;
        mSlot->posted = true;
    }
    // If the message could not be posted, the flag has to be taken back; left set, it would keep
    // all later pictures from posting.
    if (post && !PostMessageA(window, kMsgPicture, 0, 0)) {
        std::lock_guard<std::mutex> guard(mSlot->lock);
        mSlot->posted = false;
    }
    return S_OK;
}

// ---- The window

RECT CSysVideoRenderer::WantedRect(const SSettings& settings) const
{
    // The caller holds mSettingsLock, since mPicture is read here. Full screen overrides the
    // stored position without changing it.
    if (settings.fullScreen == OATRUE)
        return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    LONG width = settings.width, height = settings.height;
    // One unusable dimension replaces both: with a stored 640 by 0 and a picture of 352 by 288,
    // the result is 352 by 288.
    if (width <= 0 || height <= 0) {
        width = mPicture.width > 0 ? mPicture.width : kDefaultWidth;
        height = mPicture.height > 0 ? mPicture.height : kDefaultHeight;
    }
    return RECT{settings.left, settings.top, settings.left + width, settings.top + height};
}

// Returns true if a window exists or could be made. On failure the settings stay stored, so a
// later call on the right thread can still create it.
bool CSysVideoRenderer::EnsureWindow()
{
    if (mWindow)
        return true;
    // Only the user-interface thread may have windows that show something.
    if (!OnWidgetThread())
        return false;
    const char* windowClass = VideoWindowClass();
    if (!windowClass)
        return false;
    SSettings settings;
    RECT rect;
    {
        std::lock_guard<std::mutex> guard(mSettingsLock);
        settings = mSettings;
        rect = WantedRect(settings);
    }
    // Full screen ignores the owner, as a child window would be clipped to its parent.
    HWND parent = settings.fullScreen == OATRUE ? nullptr : settings.owner;
    // WS_CHILD and WS_POPUP exclude each other, so the latter is removed for a child. The window
    // starts hidden in all cases; ApplySettings shows it. The stored style counts only for a
    // child.
    const DWORD style =
        parent ? ((static_cast<DWORD>(settings.style) | WS_CHILD) & ~(WS_POPUP | WS_VISIBLE))
               : (settings.fullScreen == OATRUE ? WS_POPUP : WS_OVERLAPPEDWINDOW);
    HWND window = CreateWindowExA(static_cast<DWORD>(settings.styleEx), windowClass,
                                  Narrow(settings.caption).c_str(), style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                  nullptr, nullptr);
    if (!window)
        return false;
    // The slot is attached before mWindow is published. Otherwise RenderSample could post to a
    // window without a slot, which would never clear posted.
    SetWindowLongPtrA(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(new std::shared_ptr<SVideoFrameSlot>(mSlot)));
    std::lock_guard<std::mutex> guard(mSettingsLock);
    mWindow = window;
    return true;
}

// Brings the window in line with all stored settings at once. Without a window, or on a thread
// other than the window's, it does nothing; the values wait for the next call on that thread or
// for EnsureWindow.
void CSysVideoRenderer::ApplySettings()
{
    if (!mWindow || GetWindowThreadProcessId(mWindow, nullptr) != GetCurrentThreadId())
        return;
    SSettings settings;
    RECT rect;
    {
        std::lock_guard<std::mutex> guard(mSettingsLock);
        settings = mSettings;
        rect = WantedRect(settings);
    }
    HWND parent = settings.fullScreen == OATRUE ? nullptr : settings.owner;
    // The present visibility is carried through the style change, leaving it to ShowWindow below
    // to alter it.
    const DWORD visible = static_cast<DWORD>(GetWindowLongA(mWindow, GWL_STYLE)) & WS_VISIBLE;
    const DWORD style =
        parent ? ((static_cast<DWORD>(settings.style) | WS_CHILD) & ~(WS_POPUP | WS_VISIBLE))
               : (settings.fullScreen == OATRUE ? WS_POPUP : WS_OVERLAPPEDWINDOW);
    if (GetParent(mWindow) != parent)
        SetParent(mWindow, parent);
    SetWindowLongA(mWindow, GWL_STYLE, static_cast<LONG>(style | visible));
    SetWindowLongA(mWindow, GWL_EXSTYLE, settings.styleEx);
    MoveWindow(mWindow, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    SetWindowTextA(mWindow, Narrow(settings.caption).c_str());
    // SW_SHOWNA shows the window without activating it, so the keyboard focus stays where it was.
    ShowWindow(mWindow, settings.visible == OATRUE ? SW_SHOWNA : SW_HIDE);
}

// Common path of the LONG properties, with the field chosen by member pointer. The lock must be
// released before ApplySettings, which takes the same non-recursive mutex again. Callers pass
// false when the window need not change or when they apply the settings themselves.
HRESULT CSysVideoRenderer::Store(LONG SSettings::*field, LONG value, bool apply)
{
    {
        std::lock_guard<std::mutex> guard(mSettingsLock);
        mSettings.*field = value;
    }
    if (apply)
        ApplySettings();
    return S_OK;
}

HRESULT CSysVideoRenderer::Read(LONG SSettings::*field, LONG* value) const
{
    CheckPointer(value, E_POINTER);
    std::lock_guard<std::mutex> guard(mSettingsLock);
    *value = mSettings.*field;
    return S_OK;
}

// ---- IVideoWindow

HRESULT CSysVideoRenderer::put_Caption(BSTR caption)
{
    {
        std::lock_guard<std::mutex> guard(mSettingsLock);
        // A null caption counts as an empty one.
        mSettings.caption = caption ? std::u16string(caption) : std::u16string();
    }
    ApplySettings();
    return S_OK;
}

HRESULT CSysVideoRenderer::get_Caption(BSTR* caption)
{
    CheckPointer(caption, E_POINTER);
    // The caller receives its own copy of the string and has to free it.
    std::lock_guard<std::mutex> guard(mSettingsLock);
    *caption = SysAllocString(mSettings.caption.c_str());
    return *caption ? S_OK : E_OUTOFMEMORY;
}

HRESULT CSysVideoRenderer::put_WindowStyle(LONG style)
{
    // Visibility has its own call; the frame of a top-level window is ours to choose.
    return Store(&SSettings::style, style & ~static_cast<LONG>(WS_VISIBLE), true);
}
HRESULT CSysVideoRenderer::get_WindowStyle(LONG* style) { return Read(&SSettings::style, style); }
HRESULT CSysVideoRenderer::put_WindowStyleEx(LONG style)
{
    return Store(&SSettings::styleEx, style, true);
}
HRESULT CSysVideoRenderer::get_WindowStyleEx(LONG* style)
{
    return Read(&SSettings::styleEx, style);
}
// Only stored, for get_AutoShow to return; the window is not touched.
HRESULT CSysVideoRenderer::put_AutoShow(LONG autoShow)
{
    return Store(&SSettings::autoShow, autoShow, false);
}
HRESULT CSysVideoRenderer::get_AutoShow(LONG* autoShow)
{
    return Read(&SSettings::autoShow, autoShow);
}
HRESULT CSysVideoRenderer::put_WindowState(LONG state)
{
    return Store(&SSettings::windowState, state, false);
}
HRESULT CSysVideoRenderer::get_WindowState(LONG* state)
{
    return Read(&SSettings::windowState, state);
}
HRESULT CSysVideoRenderer::put_BackgroundPalette(LONG palette)
{
    return Store(&SSettings::palette, palette, false);
}
HRESULT CSysVideoRenderer::get_BackgroundPalette(LONG* palette)
{
    return Read(&SSettings::palette, palette);
}

HRESULT CSysVideoRenderer::put_Visible(LONG visible)
{
    // Any nonzero value is stored as OATRUE, which is -1. ApplySettings compares with exactly
    // that, so a plain 1 would otherwise leave the window hidden.
    Store(&SSettings::visible, visible ? OATRUE : OAFALSE, false);
    // Hiding does not create a window; showing does so before the settings are applied, because a
    // new window starts hidden.
    if (visible)
        EnsureWindow();
    ApplySettings();
    return S_OK;
}
HRESULT CSysVideoRenderer::get_Visible(LONG* visible) { return Read(&SSettings::visible, visible); }
HRESULT CSysVideoRenderer::put_Left(LONG left) { return Store(&SSettings::left, left, true); }
HRESULT CSysVideoRenderer::get_Left(LONG* left) { return Read(&SSettings::left, left); }
HRESULT CSysVideoRenderer::put_Top(LONG top) { return Store(&SSettings::top, top, true); }
HRESULT CSysVideoRenderer::get_Top(LONG* top) { return Read(&SSettings::top, top); }

// Takes effect only while the stored height is positive too; until then WantedRect uses the
// picture's size.
HRESULT CSysVideoRenderer::put_Width(LONG width) { return Store(&SSettings::width, width, true); }
HRESULT CSysVideoRenderer::put_Height(LONG height)
{
    return Store(&SSettings::height, height, true);
}

// Reports the width in effect, not the stored one: with 0 stored and a picture 352 wide it returns
// 352, and in full screen the width of the screen.
HRESULT CSysVideoRenderer::get_Width(LONG* width)
{
    CheckPointer(width, E_POINTER);
    std::lock_guard<std::mutex> guard(mSettingsLock);
    const RECT rect = WantedRect(mSettings);
    *width = rect.right - rect.left;
    return S_OK;
}

HRESULT CSysVideoRenderer::get_Height(LONG* height)
{
    CheckPointer(height, E_POINTER);
    std::lock_guard<std::mutex> guard(mSettingsLock);
    const RECT rect = WantedRect(mSettings);
    *height = rect.bottom - rect.top;
    return S_OK;
}

HRESULT CSysVideoRenderer::put_Owner(OAHWND owner)
{
    {
        std::lock_guard<std::mutex> guard(mSettingsLock);
        mSettings.owner = reinterpret_cast<HWND>(owner);
    }
    // An owner creates the window at once, though it stays hidden until made visible. A null owner
    // creates none, but turns an existing window into a top-level one.
    if (owner)
        EnsureWindow();
    ApplySettings();
    return S_OK;
}

HRESULT CSysVideoRenderer::get_Owner(OAHWND* owner)
{
    CheckPointer(owner, E_POINTER);
    std::lock_guard<std::mutex> guard(mSettingsLock);
    *owner = reinterpret_cast<OAHWND>(mSettings.owner);
    return S_OK;
}

// Kept in the slot and not in the settings, because the window's procedure reads it there. It can
// be set before the window exists.
HRESULT CSysVideoRenderer::put_MessageDrain(OAHWND drain)
{
    std::lock_guard<std::mutex> guard(mSlot->lock);
    mSlot->drain = reinterpret_cast<HWND>(drain);
    return S_OK;
}

HRESULT CSysVideoRenderer::get_MessageDrain(OAHWND* drain)
{
    CheckPointer(drain, E_POINTER);
    std::lock_guard<std::mutex> guard(mSlot->lock);
    *drain = reinterpret_cast<OAHWND>(mSlot->drain);
    return S_OK;
}

HRESULT CSysVideoRenderer::get_BorderColor(LONG* color)
{
    return Read(&SSettings::borderColor, color);
}
HRESULT CSysVideoRenderer::put_BorderColor(LONG color)
{
    return Store(&SSettings::borderColor, color, false);
}
HRESULT CSysVideoRenderer::get_FullScreenMode(LONG* mode)
{
    return Read(&SSettings::fullScreen, mode);
}

// Turning it on also makes the window visible. Turning it off brings back the windowed rectangle,
// whose stored values were not overwritten, and leaves the window visible.
HRESULT CSysVideoRenderer::put_FullScreenMode(LONG mode)
{
    Store(&SSettings::fullScreen, mode ? OATRUE : OAFALSE, false);
    if (mode) {
        Store(&SSettings::visible, OATRUE, false);
        EnsureWindow();
    }
    ApplySettings();
    return S_OK;
}

// Accepted without effect, so that a caller that checks the result carries on.
HRESULT CSysVideoRenderer::SetWindowForeground(LONG) { return S_OK; }
HRESULT CSysVideoRenderer::NotifyOwnerMessage(OAHWND, LONG, LONG_PTR, LONG_PTR) { return S_OK; }

HRESULT CSysVideoRenderer::SetWindowPosition(LONG left, LONG top, LONG width, LONG height)
{
    {
        // All four values change under one lock and are applied once, so the window moves straight
        // to its new place without intermediate steps.
        std::lock_guard<std::mutex> guard(mSettingsLock);
        mSettings.left = left;
        mSettings.top = top;
        mSettings.width = width;
        mSettings.height = height;
    }
    ApplySettings();
    return S_OK;
}

HRESULT CSysVideoRenderer::GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height)
{
    // All pointers are checked before the first is written, so a refused call leaves no partial
    // result.
    CheckPointer(left, E_POINTER);
    CheckPointer(top, E_POINTER);
    CheckPointer(width, E_POINTER);
    CheckPointer(height, E_POINTER);
    std::lock_guard<std::mutex> guard(mSettingsLock);
    const RECT rect = WantedRect(mSettings);
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
}

HRESULT CSysVideoRenderer::GetRestorePosition(LONG* left, LONG* top, LONG* width, LONG* height)
{
    CheckPointer(left, E_POINTER);
    CheckPointer(top, E_POINTER);
    CheckPointer(width, E_POINTER);
    CheckPointer(height, E_POINTER);
    std::lock_guard<std::mutex> guard(mSettingsLock);
    // Works on a copy with full screen off, which makes WantedRect return the rectangle the window
    // goes back to.
    SSettings windowed = mSettings;
    windowed.fullScreen = OAFALSE;
    const RECT rect = WantedRect(windowed);
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
}

// Both ideal sizes are the picture's own size, and fail like GetVideoSize when nothing is
// connected.
HRESULT CSysVideoRenderer::GetMinIdealImageSize(LONG* width, LONG* height)
{
    return GetVideoSize(width, height);
}
HRESULT CSysVideoRenderer::GetMaxIdealImageSize(LONG* width, LONG* height)
{
    return GetVideoSize(width, height);
}
HRESULT CSysVideoRenderer::HideCursor(LONG hide)
{
    return Store(&SSettings::hideCursor, hide ? OATRUE : OAFALSE, false);
}
HRESULT CSysVideoRenderer::IsCursorHidden(LONG* hidden)
{
    return Read(&SSettings::hideCursor, hidden);
}

// ---- IBasicVideo

HRESULT CSysVideoRenderer::get_AvgTimePerFrame(REFTIME* time)
{
    CheckPointer(time, E_POINTER);
    std::lock_guard<std::mutex> guard(mSettingsLock);
    // No known picture size means no frame time to report. Otherwise 100 ns units become seconds:
    // 400,000 gives 0.04.
    if (mPicture.width <= 0)
        return VFW_E_NOT_CONNECTED;
    *time = static_cast<REFTIME>(mPicture.frameTime) / 1e7;
    return S_OK;
}

HRESULT CSysVideoRenderer::get_VideoWidth(LONG* width)
{
    // GetVideoSize insists on two valid pointers, so the unwanted dimension goes into a local; a
    // null argument is refused there.
    LONG height = 0;
    return GetVideoSize(width, &height);
}

HRESULT CSysVideoRenderer::get_VideoHeight(LONG* height)
{
    LONG width = 0;
    return GetVideoSize(&width, height);
}

HRESULT CSysVideoRenderer::GetVideoSize(LONG* width, LONG* height)
{
    CheckPointer(width, E_POINTER);
    CheckPointer(height, E_POINTER);
    std::lock_guard<std::mutex> guard(mSettingsLock);
    // Needs both a known size and a pin that is connected at this moment; on failure the outputs
    // stay unwritten.
    if (mPicture.width <= 0 || !InputPin()->IsConnected())
        return VFW_E_NOT_CONNECTED;
    *width = mPicture.width;
    *height = mPicture.height;
    return S_OK;
}

HRESULT CSysVideoRenderer::GetCurrentImage(LONG*, LONG*) { return E_NOTIMPL; }
