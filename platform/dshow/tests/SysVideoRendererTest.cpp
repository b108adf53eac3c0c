// The video renderer's window on the user-interface thread and its null-sink fall-back.
#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/CMemAllocator.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/FilterGraph.h"
#include "platform/dshow/SysFilters.h"
#include "platform/dshow/SysTestSources.h"
#include "platform/dshow/tests/RenderTestGraph.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/user/WindowImage.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestFilters.h"

using kttest::PumpUntil;
using kttest::Ref;
using kttest::RenderGraph;
using kttest::SteadyClock;

namespace {

// The tests build small filter graphs around the video renderer and check what reaches its window,
// when, and on which thread. Most feed it from a test source through RenderGraph, then read back
// the window's pixels, the graph's position or the time taken. The last two run the renderer by
// itself and hand it one sample from a separate thread, so that run and stop can be set against an
// arriving picture. The click counter is shared by the whole process, so a test that reads it has
// to reset it first. A window that was given an owner is detached before that owner is destroyed.
std::atomic<int> gClicksSeen{0}; // left-button presses the owner has received

// Counts the press and still passes it on, so the owner otherwise behaves as a plain window.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN)
        ++gClicksSeen;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A visible top-level window of the tests' own to hold the video.
HWND MakeOwner()
{
    // A class name can be registered only once per process, and several tests call this function.
    // The static runs the registration on the first call and keeps its result, which each later
    // call checks again.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "KtRendererTestOwner";
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    // WS_VISIBLE matters here: IsWindowVisible is true for a child only while its parents are
    // visible too. The 200 x 120 is the outer size, so the client area is smaller. A failed
    // creation gives null, which the callers assert against.
    return CreateWindowExA(0, "KtRendererTestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                           0, 200, 120, nullptr, nullptr, nullptr, nullptr);
}

// The colour (0xRRGGBB) the test source gives the pixel at column x, row y from the top of
// frame: its RGB32 pictures are bottom-up rows of B, G, R, X bytes.
unsigned SourcePixel(LONG frame, LONG x, LONG y)
{
    // Rows are counted from the bottom, so y is flipped first. For the bottom row, y = kHeight - 1
    // and the row term is 0: the pixel at x = 2 starts at byte 8, with blue at 8, green at 9 and
    // red at 10.
    const LONG offset = ((kttest::kHeight - 1 - y) * kttest::kWidth + x) * 4;
    return (unsigned(kttest::PatternByte(frame, offset + 2)) << 16) |
           (unsigned(kttest::PatternByte(frame, offset + 1)) << 8) |
           kttest::PatternByte(frame, offset);
}

class SysVideoRendererTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to create
    // windows without the Qt application.
    void SetUp() override { ASSERT_TRUE(kttest::EnsureQtApp()); }
};

} // namespace

// Covers the whole path from source to screen: connect, place the window in an owner, run to the
// end, then compare each source pixel with the window's content.
TEST_F(SysVideoRendererTest, ShowsTheLatestPictureInAChildOfItsOwner)
{
    constexpr LONG kFrames = 3, kScale = 10;
    HWND owner = MakeOwner();
    ASSERT_NE(nullptr, owner);
    RenderGraph graph(kttest::Make(new kttest::TestSource(kFrames)), CLSID_VideoRendererDefault);
    ASSERT_EQ(S_OK, graph.Connect());
    // The window calls below go straight through this pointer, so the test must end here if the
    // renderer gave none.
    ASSERT_NE(nullptr, graph.window.get());
    // What the graph engine's display window hand-over does.
    EXPECT_EQ(S_OK, graph.window->put_Owner(reinterpret_cast<OAHWND>(owner)));
    EXPECT_EQ(S_OK, graph.window->put_Left(0));
    EXPECT_EQ(S_OK, graph.window->put_Top(0));
    EXPECT_EQ(S_OK, graph.window->put_Width(kttest::kWidth * kScale));
    EXPECT_EQ(S_OK, graph.window->put_Height(kttest::kHeight * kScale));
    // The style has WS_CHILD but not WS_VISIBLE, so showing the window is left to put_Visible.
    EXPECT_EQ(S_OK, graph.window->put_WindowStyle(
                        static_cast<LONG>(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)));
    EXPECT_EQ(S_OK, graph.window->put_Visible(OATRUE));
    // The owner is new and has no other children, so its first child can only be the video window.
    HWND video = GetWindow(owner, GW_CHILD);
    ASSERT_NE(nullptr, video) << "the video window is a child of the owner";
    EXPECT_TRUE(IsWindowVisible(video));

    // Run may answer S_FALSE while the change of state is still going on, which is a success too;
    // comparing with S_OK would be too strict.
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd(true));
    // The position ends at the stop time of the last picture, not its start: three pictures give 3
    // * kFrameTime.
    EXPECT_EQ(kFrames * kttest::kFrameTime, graph.Position());
    // The last picture reaches the window through its queue; each source pixel covers a
    // kScale x kScale block of the window.
    auto showsLastFrame = [&] {
        const QImage image = RenderWindowToImage(video);
        // The size is checked before any pixel is read, because the samples must lie inside the
        // image. A null image has width 0 and so counts as not ready yet.
        if (image.width() < kttest::kWidth * kScale || image.height() < kttest::kHeight * kScale)
            return false;
        for (LONG y = 0; y < kttest::kHeight; ++y)
            for (LONG x = 0; x < kttest::kWidth; ++x)
                if ((image.pixel(x * kScale + kScale / 2, y * kScale + kScale / 2) & 0xFFFFFF) !=
                    SourcePixel(kFrames - 1, x, y))
                    return false;
        return true;
    };
    // The end of the stream can be reported before the window has painted, so the comparison is
    // repeated while messages are pumped.
    EXPECT_TRUE(PumpUntil(showsLastFrame));
    graph.control->Stop();
    graph.window->put_Visible(OAFALSE);
    // Destroying a window destroys its children as well, so the video window is taken out of the
    // owner first.
    graph.window->put_Owner(0);
    DestroyWindow(owner);
}

// Drives the window interfaces without running the graph, and checks each setting against the real
// window as well as against the matching getter.
TEST_F(SysVideoRendererTest, OwnerPlacementAndVisibilityReachTheWindow)
{
    HWND owner = MakeOwner();
    ASSERT_NE(nullptr, owner);
    RenderGraph graph(kttest::Make(new kttest::TestSource(1)), CLSID_VideoRenderer);
    ASSERT_EQ(S_OK, graph.Connect());
    Ref<IVideoWindow> window;
    ASSERT_EQ(S_OK, graph.renderer->QueryInterface(IID_IVideoWindow, window.outVoid()));
    Ref<IBasicVideo> basic;
    ASSERT_EQ(S_OK, graph.renderer->QueryInterface(IID_IBasicVideo, basic.outVoid()));
    LONG width = 0, height = 0;
    // The size comes from the connected media type: no picture has been delivered at this point.
    EXPECT_EQ(S_OK, basic->GetVideoSize(&width, &height));
    EXPECT_EQ(kttest::kWidth, width);
    EXPECT_EQ(kttest::kHeight, height);

    EXPECT_EQ(S_OK, window->put_Owner(reinterpret_cast<OAHWND>(owner)));
    HWND video = GetWindow(owner, GW_CHILD);
    ASSERT_NE(nullptr, video);
    EXPECT_EQ(owner, GetParent(video));
    EXPECT_FALSE(IsWindowVisible(video)) << "hidden until made visible";
    OAHWND held = 0;
    EXPECT_EQ(S_OK, window->get_Owner(&held));
    EXPECT_EQ(reinterpret_cast<OAHWND>(owner), held);

    struct Placement {
        LONG left, top, width, height;
    };
    // The cases are an ordinary rectangle, one as large as the owner's outer size and so larger
    // than its client area, and a one-pixel window partly left of the owner's edge. Neither the
    // negative position nor the tiny size may be clamped.
    for (const Placement& place :
         {Placement{5, 7, 60, 30}, Placement{0, 0, 200, 120}, Placement{-10, 20, 1, 1}}) {
        EXPECT_EQ(S_OK,
                  window->SetWindowPosition(place.left, place.top, place.width, place.height));
        RECT rect{};
        GetWindowRect(video, &rect);
        POINT corner{rect.left, rect.top};
        // GetWindowRect answers in screen coordinates while a child is placed relative to its
        // parent's client area, so the corner is converted before it is compared.
        ScreenToClient(owner, &corner);
        EXPECT_EQ(place.left, corner.x);
        EXPECT_EQ(place.top, corner.y);
        EXPECT_EQ(place.width, rect.right - rect.left);
        EXPECT_EQ(place.height, rect.bottom - rect.top);
        LONG l = 0, t = 0, w = 0, h = 0;
        EXPECT_EQ(S_OK, window->GetWindowPosition(&l, &t, &w, &h));
        EXPECT_EQ(place.left, l);
        EXPECT_EQ(place.width, w);
    }
    EXPECT_EQ(S_OK, window->put_Visible(OATRUE));
    EXPECT_TRUE(IsWindowVisible(video));
    LONG visible = 0;
    EXPECT_EQ(S_OK, window->get_Visible(&visible));
    EXPECT_EQ(OATRUE, visible);
    EXPECT_EQ(S_OK, window->put_Visible(OAFALSE));
    EXPECT_FALSE(IsWindowVisible(video));

    // With a drain, the window's mouse messages go there; without one, nowhere but itself.
    gClicksSeen = 0;
    EXPECT_EQ(S_OK, window->put_MessageDrain(reinterpret_cast<OAHWND>(owner)));
    // MAKELPARAM puts x in the low word and y in the high word, so (3, 4) travels as 0x00040003.
    SendMessageA(video, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4));
    // The press may reach the owner after SendMessage has returned, so the count is waited for.
    EXPECT_TRUE(PumpUntil([] { return gClicksSeen == 1; }, 5000));
    EXPECT_EQ(S_OK, window->put_MessageDrain(0));
    SendMessageA(video, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4));
    // The condition is never true, so this pumps for its full limit and gives a wrongly forwarded
    // press time to show up in the count.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(1, gClicksSeen.load());

    // Full screen covers the screen outside the owner, and comes back into it.
    EXPECT_EQ(S_OK, window->put_FullScreenMode(OATRUE));
    // Having no parent makes it a top-level window, which the owner's client area cannot clip.
    EXPECT_EQ(nullptr, GetParent(video));
    RECT screen{};
    GetWindowRect(video, &screen);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.right - screen.left);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.bottom - screen.top);
    EXPECT_EQ(S_OK, window->put_FullScreenMode(OAFALSE));
    EXPECT_EQ(owner, GetParent(video));

    // Detaching, as a graph's release does.
    EXPECT_EQ(S_OK, window->put_Visible(OAFALSE));
    EXPECT_EQ(S_OK, window->put_MessageDrain(0));
    EXPECT_EQ(S_OK, window->put_Owner(0));
    EXPECT_EQ(nullptr, GetWindow(owner, GW_CHILD));
    EXPECT_FALSE(IsWindowVisible(video));
    DestroyWindow(owner);
}

// Two cases in which nothing is shown, yet the stream must still run to its end and the position
// must advance as usual.
TEST_F(SysVideoRendererTest, OffTheInterfaceThreadOrHiddenItIsANullSink)
{
    constexpr LONG kFrames = 5;
    // Built and run on a thread without widgets: no window, however it is asked.
    HWND owner = MakeOwner();
    ASSERT_NE(nullptr, owner);
    LONG code = 0;
    // Starts at -1 so that a worker that returned early cannot be taken for one that stopped at
    // position 0.
    LONGLONG position = -1;
    std::thread worker([&] {
        RenderGraph graph(kttest::Make(new kttest::TestSource(kFrames)),
                          CLSID_VideoRendererDefault);
        // A plain return leaves code and position at their starting values, and the checks after
        // the join then fail.
        if (graph.Connect() != S_OK)
            return;
        graph.window->put_Owner(reinterpret_cast<OAHWND>(owner));
        graph.window->put_Visible(OATRUE);
        if (SUCCEEDED(graph.control->Run()))
            code = graph.WaitForEnd(false);
        position = graph.Position();
        graph.window->put_Owner(0);
    });
    // Both results are plain variables written by the worker, so they may be read only after the
    // join.
    worker.join();
    EXPECT_EQ(EC_COMPLETE, code);
    EXPECT_EQ(kFrames * kttest::kFrameTime, position);
    EXPECT_EQ(nullptr, GetWindow(owner, GW_CHILD));

    // On the interface thread, but never made visible: the window stays black.
    RenderGraph graph(kttest::Make(new kttest::TestSource(kFrames)), CLSID_VideoRendererDefault);
    ASSERT_EQ(S_OK, graph.Connect());
    graph.window->put_Owner(reinterpret_cast<OAHWND>(owner));
    graph.window->SetWindowPosition(0, 0, 40, 20);
    HWND video = GetWindow(owner, GW_CHILD);
    ASSERT_NE(nullptr, video);
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd(true));
    EXPECT_EQ(kFrames * kttest::kFrameTime, graph.Position());
    // Lets a picture that might still be queued arrive; otherwise black could merely mean that it
    // had not been painted yet.
    PumpUntil([] { return false; }, 100);
    const QImage image = RenderWindowToImage(video);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(0u, image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF);
    graph.control->Stop();
    graph.window->put_Owner(0);
    DestroyWindow(owner);
}

// Checks pacing from both sides: no picture is rendered while paused, and the run takes no less
// time than the pictures' start times demand.
TEST_F(SysVideoRendererTest, APacedGraphHoldsEachPictureUntilItsTime)
{
    constexpr LONG kFrames = 6;
    // The test keeps its own reference, since it still calls Restart through this pointer after
    // the graph has been given the clock. That reference is dropped at the end.
    auto* clock = new SteadyClock;
    RenderGraph graph(kttest::Make(new kttest::TestSource(kFrames)), CLSID_VideoRendererDefault,
                      clock);
    ASSERT_EQ(S_OK, graph.Connect());
    // Paused, nothing is rendered: the first picture waits for Run.
    ASSERT_TRUE(SUCCEEDED(graph.control->Pause()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(0, graph.Position());
    clock->Restart();
    // Read before Run, so the measured time covers the entire run and cannot come out too short.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd(true));
    // The last picture starts (kFrames - 1) frame times after the run began on the clock.
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // Microseconds times 10 gives the 100-nanosecond units of reference time: 1 ms is 1000
    // microseconds, or 10000 units. Six pictures need at least five frame times. Only a lower
    // bound is checked, as a busy machine may take longer.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * 10,
              (kFrames - 1) * kttest::kFrameTime);
    EXPECT_EQ(kFrames * kttest::kFrameTime, graph.Position());
    graph.control->Stop();
    clock->Release();
}

TEST_F(SysVideoRendererTest, RunFromStoppedRendersEachPictureAtItsTime)
{
    // Run straight from Stopped (the filter pauses on the way): a picture already due is shown
    // at once, not held as if the renderer were still paused.
    auto* clock = new SteadyClock;
    RenderGraph graph(kttest::Make(new kttest::TestSource(-1)), CLSID_VideoRendererDefault);
    ASSERT_EQ(S_OK, graph.Connect());
    ASSERT_EQ(S_OK, graph.renderer->SetSyncSource(clock));
    clock->Release(); // the renderer holds it
    // Only the renderer is run, not the graph, so the one picture it gets is the one delivered by
    // hand below. With a start of 0, stream time is the clock's own time, and a picture stamped 0
    // is due as soon as it arrives.
    ASSERT_EQ(S_OK, graph.renderer->Run(0));

    Ref<IMemAllocator> allocator;
    HRESULT made = S_OK;
    CMemAllocator::CreateInstance(nullptr, &made)
        ->NonDelegatingQueryInterface(IID_IMemAllocator, allocator.outVoid());
    // One buffer the size of a frame, alignment 1, no prefix. The order is fixed: properties are
    // set before Commit, and GetBuffer hands out samples only after it.
    ALLOCATOR_PROPERTIES request{1, kttest::kFrameBytes, 1, 0}, actual{};
    ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
    ASSERT_EQ(S_OK, allocator->Commit());
    IMediaSample* sample = nullptr;
    ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
    sample->SetActualDataLength(kttest::kFrameBytes);
    REFERENCE_TIME start = 0, stop = kttest::kFrameTime;
    sample->SetTime(&start, &stop);

    Ref<IPin> in(kttest::PinOf(graph.renderer.get(), u"In"));
    Ref<IMemInputPin> input;
    ASSERT_EQ(S_OK, in->QueryInterface(IID_IMemInputPin, input.outVoid()));
    std::atomic<bool> done{false};
    // Starts as a failure so that a Receive that never returned cannot pass for S_OK. It is
    // written before done, so whoever sees done set also sees the result.
    std::atomic<HRESULT> received{E_FAIL};
    // Receive blocks for as long as the renderer holds the picture, so it gets a thread of its own
    // and the test can give up waiting.
    std::thread streaming([&] {
        received = input->Receive(sample);
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A picture still held is let go by the stop.
    EXPECT_TRUE(done.load()) << "a due picture was held after Run";
    // Read before Stop, so it shows what was rendered while running.
    const LONGLONG position = graph.Position();
    EXPECT_EQ(S_OK, graph.renderer->Stop());
    streaming.join();
    EXPECT_EQ(S_OK, received.load());
    EXPECT_EQ(kttest::kFrameTime, position) << "the picture was rendered while running";
    sample->Release();
    allocator->Decommit();
}

// An allocator whose Decommit waits until the test lets it go: a renderer's stop is held
// between its pacing's stop and its state's, as a slow stop may be.
class HeldDecommitAllocator final : public CMemAllocator {
public:
    explicit HeldDecommitAllocator(HRESULT* result)
        : CMemAllocator("held decommit", nullptr, result)
    {}
    virtual ~HeldDecommitAllocator() = default;
    HRESULT Decommit() override
    {
        {
            // The lock covers only the wait and is released before the base class does the real
            // decommit.
            std::unique_lock<std::mutex> lock(mHold);
            entered = true;
            // The condition is tested before sleeping, so a LetGo that came first is not missed.
            // As released is never reset, later calls to Decommit pass straight through.
            mGo.wait(lock, [this] { return released; });
        }
        return CMemAllocator::Decommit();
    }
    void LetGo()
    {
        std::lock_guard<std::mutex> lock(mHold);
        released = true;
        mGo.notify_all();
    }
    // Tells the test that a stop has got as far as Decommit. It is atomic because the test polls
    // it without taking mHold.
    std::atomic<bool> entered{false};

private:
    std::mutex mHold;
    std::condition_variable mGo;
    bool released = false; // mHold
};

TEST_F(SysVideoRendererTest, APictureArrivingWhileItStopsIsDroppedNotHeldForGood)
{
    auto* clock = new SteadyClock;
    RenderGraph graph(kttest::Make(new kttest::TestSource(-1)), CLSID_VideoRendererDefault);
    ASSERT_EQ(S_OK, graph.Connect());
    ASSERT_EQ(S_OK, graph.renderer->SetSyncSource(clock));
    clock->Release(); // the renderer holds it
    Ref<IPin> in(kttest::PinOf(graph.renderer.get(), u"In"));
    Ref<IMemInputPin> input;
    ASSERT_EQ(S_OK, in->QueryInterface(IID_IMemInputPin, input.outVoid()));
    HRESULT made = S_OK;
    auto* held = new HeldDecommitAllocator(&made);
    Ref<IMemAllocator> heldAllocator;
    held->NonDelegatingQueryInterface(IID_IMemAllocator, heldAllocator.outVoid());
    // The renderer decommits the allocator it was given here when it stops, which is where the
    // test holds it. The sample comes from a second, ordinary allocator, which the hold does not
    // affect.
    ASSERT_EQ(S_OK, input->NotifyAllocator(heldAllocator.get(), FALSE));
    ASSERT_EQ(S_OK, graph.renderer->Run(0));

    Ref<IMemAllocator> allocator;
    CMemAllocator::CreateInstance(nullptr, &made)
        ->NonDelegatingQueryInterface(IID_IMemAllocator, allocator.outVoid());
    ALLOCATOR_PROPERTIES request{1, kttest::kFrameBytes, 1, 0}, actual{};
    ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
    ASSERT_EQ(S_OK, allocator->Commit());
    IMediaSample* sample = nullptr;
    ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
    sample->SetActualDataLength(kttest::kFrameBytes);
    REFERENCE_TIME start = 0, stop = kttest::kFrameTime;
    sample->SetTime(&start, &stop);

    // Stop blocks inside the held Decommit, so it cannot be called on the test's own thread, which
    // has to let it go.
    std::thread stopping([&] { graph.renderer->Stop(); });
    const auto waitFor = [](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return held->entered.load(); }));
    // The stop is under way but the filter not yet stopped: the picture gets in.
    std::atomic<bool> done{false};
    std::atomic<HRESULT> received{E_FAIL};
    std::thread streaming([&] {
        received = input->Receive(sample);
        done = true;
    });
    // Gives the streaming thread time to get into Receive while the stop is still held. Letting go
    // sooner could finish the stop first, and the picture would then meet a filter already
    // stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    held->LetGo();
    stopping.join();
    if (!waitFor([&] { return done.load(); })) {
        // The picture waits for good: leave it and everything it uses behind.
        streaming.detach();
        // These extra references keep the renderer and the sample's allocator alive after the
        // local holders release theirs, because the detached thread may still be inside Receive.
        graph.renderer->AddRef();
        allocator->AddRef();
        FAIL() << "a picture that arrived while the renderer stopped is still held after the stop";
    }
    streaming.join();
    // A dropped picture still answers S_OK, so only the position, still 0, tells it from a
    // rendered one.
    EXPECT_EQ(S_OK, received.load());
    EXPECT_EQ(0, graph.Position()) << "the picture was dropped, not rendered";
    sample->Release();
    allocator->Decommit();
}
