/*
 * Runs one source and one renderer in a filter graph and waits for the run to end, with a
 * time-limited message pump for waits on a thread that owns windows. The constructor only builds
 * the graph and sets its clock, so Connect must succeed before control is run. WaitForEnd then
 * takes events off the graph's queue, either as PumpUntil's condition or by polling between short
 * sleeps.
 */
#include "platform/dshow/tests/RenderTestGraph.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowResults.h"
#include "platform/user/MessageFunctions.h"

namespace kttest {

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const UINT_PTR tick =
        SetTimer(nullptr, 0, 10, nullptr); // GetMessage never sleeps past the deadline
    bool ok = done();
    while (!ok && std::chrono::steady_clock::now() < deadline) {
        MSG msg;
        // GetMessage returns 0 for WM_QUIT, so a quit message ends the wait early with ok still
        // false.
        if (!GetMessageA(&msg, nullptr, 0, 0))
            break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ok = done();
    }
    KillTimer(nullptr, tick);
    return ok;
}

RenderGraph::RenderGraph(IBaseFilter* sourceFilter, REFCLSID rendererClsid, IReferenceClock* clock)
{
    EXPECT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IGraphBuilder, builder.outVoid()));
    builder->QueryInterface(IID_IMediaControl, control.outVoid());
    builder->QueryInterface(IID_IMediaEventEx, events.outVoid());
    builder->QueryInterface(IID_IVideoWindow, window.outVoid());
    Ref<IMediaFilter> filter;
    builder->QueryInterface(IID_IMediaFilter, filter.outVoid());
    // Called for a null clock too: the explicit call is what keeps a run from picking a default
    // clock.
    filter->SetSyncSource(clock);
    source.p = sourceFilter;
    EXPECT_EQ(S_OK, CoCreateInstance(rendererClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                     renderer.outVoid()));
    builder->AddFilter(source.get(), u"Source");
    builder->AddFilter(renderer.get(), u"Renderer");
}

RenderGraph::~RenderGraph()
{
    if (control.get())
        control->Stop();
}

HRESULT RenderGraph::Connect()
{
    Ref<IEnumPins> pins;
    source->EnumPins(pins.out());
    Ref<IPin> out;
    pins->Next(1, out.out(), nullptr);
    Ref<IPin> in(kttest::PinOf(renderer.get(), u"In"));
    return out.get() && in.get() ? builder->ConnectDirect(out.get(), in.get(), nullptr) : E_FAIL;
}

LONG RenderGraph::WaitForEnd(bool pump)
{
    LONG ended = 0;
    auto drain = [&] {
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        // Other events are freed and dropped; the loop stops at the first end event, leaving later
        // ones queued.
        while (!ended && events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
            events->FreeEventParams(code, p1, p2);
            if (code == EC_COMPLETE || code == EC_ERRORABORT)
                ended = code;
        }
        return ended != 0;
    };
    // Both ways give up after about 30 seconds: 30000 ms in the pump, or 6000 sleeps of 5 ms.
    if (pump)
        PumpUntil(drain, 30000);
    else
        for (int k = 0; k < 6000 && !drain(); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ended;
}

LONGLONG RenderGraph::Position()
{
    Ref<IMediaSeeking> seeking;
    renderer->QueryInterface(IID_IMediaSeeking, seeking.outVoid());
    LONGLONG position = -1;
    if (seeking.get())
        seeking->GetCurrentPosition(&position);
    return position;
}

} // namespace kttest
