#pragma once
// What the renderer tests share: a pump for the calling thread's messages, a reference clock that
// counts from its making (a paced graph), and a graph of one source and one renderer whose events
// are drained with or without pumping. The test's thread only; the clock may be read from any.
#include <atomic>
#include <chrono>
#include <functional>

#include "platform/dshow/DShowInterfaces.h"
#include "testsupport/TestFilters.h"

namespace kttest {

// Pumps the calling thread's messages until done() or the time runs out; true if done.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// A clock that counts from its making, in 100 ns: a paced graph.
class SteadyClock final : public IReferenceClock {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IReferenceClock) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        const ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }
    // Counts from now on.
    void Restart() { mZero = std::chrono::steady_clock::now(); }
    HRESULT GetTime(REFERENCE_TIME* time) override
    {
        *time = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now() - mZero.load())
                    .count() /
                100;
        return S_OK;
    }
    HRESULT AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR*) override
    {
        return E_NOTIMPL;
    }
    HRESULT AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Unadvise(DWORD_PTR) override { return E_NOTIMPL; }
    virtual ~SteadyClock() = default;

private:
    std::atomic<ULONG> mRefs{1};
    std::atomic<std::chrono::steady_clock::time_point> mZero{std::chrono::steady_clock::now()};
};

// A graph of a source and one renderer; events are drained by WaitForEnd, with messages pumped
// when asked (the user-interface thread).
struct RenderGraph {
    Ref<IGraphBuilder> builder;
    Ref<IMediaControl> control;
    Ref<IMediaEventEx> events;
    Ref<IVideoWindow> window;
    Ref<IBaseFilter> source;
    Ref<IBaseFilter> renderer;

    // Takes over the caller's reference on sourceFilter; clock is the graph's (null: unpaced).
    RenderGraph(IBaseFilter* sourceFilter, REFCLSID rendererClsid,
                IReferenceClock* clock = nullptr);
    ~RenderGraph();
    // Connects the source's first pin to the renderer's "In".
    HRESULT Connect();
    // The completion or error event, 0 when none came in time; pumps messages meanwhile when asked.
    LONG WaitForEnd(bool pump);
    // The renderer's current position, -1 when it has none.
    LONGLONG Position();
};

} // namespace kttest
