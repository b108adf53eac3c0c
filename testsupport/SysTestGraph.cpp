/*
 * Makes a graph manager, puts filters into it, joins their pins and waits for the run to finish.
 * The constructor takes builder, control and events from one graph object. The Add methods fill
 * the graph and keep a reference to each filter, Connect then joins two of them, and RunToEnd
 * starts the graph while WaitForEnd polls its event queue on the calling thread.
 */
#include "testsupport/SysTestGraph.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/av/TestClips.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowGuids.h"
#include "platform/dshow/DShowResults.h"

namespace kttest {

std::string WriteNamedClip(const std::string& folder, const std::string& name)
{
    for (const auto& clip : av::testing::StandardClips())
        if (clip.name == name) {
            const std::string path = folder + "/" + name;
            EXPECT_TRUE(av::testing::WriteClip(clip.recipe, path));
            return path;
        }
    ADD_FAILURE() << "no clip " << name;
    return {};
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

SysTestGraph::SysTestGraph()
{
    EXPECT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IGraphBuilder, builder.outVoid()));
    builder->QueryInterface(IID_IMediaControl, control.outVoid());
    builder->QueryInterface(IID_IMediaEventEx, events.outVoid());
    Ref<IMediaFilter> clock;
    builder->QueryInterface(IID_IMediaFilter, clock.outVoid());
    // Set explicitly, because a graph left alone picks a default clock when it runs.
    clock->SetSyncSource(nullptr);
}

SysTestGraph::~SysTestGraph()
{
    if (control.get())
        control->Stop();
}

IBaseFilter* SysTestGraph::Add(REFCLSID clsid, const char16_t* name)
{
    Ref<IBaseFilter> filter;
    EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                     filter.outVoid()));
    builder->AddFilter(filter.get(), name);
    filters.push_back(std::move(filter));
    // The pointer is to the filter, not to the vector's element, so it survives later growth of
    // filters.
    return filters.back().get();
}

IBaseFilter* SysTestGraph::AddSink(TestSink* sink)
{
    filters.emplace_back(Make(sink));
    builder->AddFilter(filters.back().get(), u"Sink");
    return filters.back().get();
}

IBaseFilter* SysTestGraph::AddSource(const std::string& path)
{
    Ref<IBaseFilter> source;
    EXPECT_EQ(S_OK, builder->AddSourceFilter(Wide(path).c_str(), u"File", source.out()));
    filters.push_back(std::move(source));
    return filters.back().get();
}

HRESULT SysTestGraph::Connect(IBaseFilter* from, const char16_t* outId, IBaseFilter* to,
                              const char16_t* inId)
{
    Ref<IPin> out(PinOf(from, outId));
    Ref<IPin> in(PinOf(to, inId));
    // The null type leaves the two pins to agree on one; no converting filter is put between them.
    return out.get() && in.get() ? builder->ConnectDirect(out.get(), in.get(), nullptr) : E_FAIL;
}

LONG SysTestGraph::WaitForEnd(int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        // The zero timeout drains what is queued without blocking; events before the ending one
        // are freed and dropped, later ones stay queued.
        while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
            events->FreeEventParams(code, p1, p2);
            if (code == EC_COMPLETE || code == EC_ERRORABORT)
                return code;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

LONG SysTestGraph::RunToEnd(int seconds)
{
    // A graph that fails to start answers 0, the same as a time-out.
    if (FAILED(control->Run()))
        return 0;
    const LONG code = WaitForEnd(seconds);
    control->Stop();
    return code;
}

} // namespace kttest
