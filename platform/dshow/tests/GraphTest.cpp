/*
 * Builds small filter graphs from test sources, transforms and sinks, runs them, and checks what
 * reaches the sinks, what the event queue reports and how stopping, seeking, flushing and release
 * behave. Most tests add filters, connect them pin to pin, set a notify window and run; Pump then
 * turns each posted message into one event until the awaited code arrives. Streaming happens on
 * threads of the sources, so sink records are read under the sink's lock and waits poll against a
 * deadline. Raw filter pointers serve for inspection only, while the Ref objects and the graph
 * keep the filters alive.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/tests/FakeNotifyWindow.h"
#include "testsupport/TestFilters.h"

using namespace kttest;

namespace {

// Arbitrary values handed to SetNotifyWindow; Pump expects both back unchanged in each message,
// which shows that the message belongs to this registration.
constexpr UINT kNotifyMessage = 0x480;
constexpr LONG_PTR kInstance = 77;

// A graph made through the class table, with its control and event interfaces.
struct Graph {
    Ref<IGraphBuilder> builder;
    Ref<IMediaControl> control;
    Ref<IMediaEventEx> events;
    Ref<IMediaSeeking> seeking;

    Graph()
    {
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IGraphBuilder, builder.outVoid()));
        builder->QueryInterface(IID_IMediaControl, control.outVoid());
        builder->QueryInterface(IID_IMediaEventEx, events.outVoid());
        builder->QueryInterface(IID_IMediaSeeking, seeking.outVoid());
        Ref<IMediaFilter> filter;
        builder->QueryInterface(IID_IMediaFilter, filter.outVoid());
        // Without a reference clock nothing paces the samples, so the streams run as fast as the
        // filters can pass them on and the tests do not wait in real time.
        EXPECT_EQ(S_OK, filter->SetSyncSource(nullptr));
    }
    ~Graph()
    {
        // The destructor body runs before the members are released, so streaming ends while the
        // graph is still whole. The check for null serves a test that gives up its control
        // reference early and must not have its graph stopped here.
        if (control.get())
            control->Stop();
    }
    void Add(IBaseFilter* filter, const char16_t* name)
    {
        // Success codes other than S_OK are accepted, because adding a second filter under a name
        // already taken returns VFW_S_DUPLICATE_NAME and still adds it.
        EXPECT_TRUE(SUCCEEDED(builder->AddFilter(filter, name)));
    }
    HRESULT Connect(IBaseFilter* from, const char16_t* outId, IBaseFilter* to, const char16_t* inId,
                    const AM_MEDIA_TYPE* type = nullptr)
    {
        Ref<IPin> out(PinOf(from, outId));
        Ref<IPin> in(PinOf(to, inId));
        EXPECT_NE(nullptr, out.get());
        EXPECT_NE(nullptr, in.get());
        // A null type leaves the choice of media type to the two pins.
        return builder->ConnectDirect(out.get(), in.get(), type);
    }
};

// The two vectors run in parallel: firstParams[n] belongs to codes[n], so a parameter is found
// through the index of its code.
struct Drained {
    std::vector<LONG> codes;
    std::vector<LONG_PTR> firstParams;
    int messages = 0;
    int completes() const
    {
        return static_cast<int>(std::count(codes.begin(), codes.end(), EC_COMPLETE));
    }
};

// Serves the notify window as the user-interface thread would: each message drains one event.
// Stops once `until` is seen and the queue stays quiet for a moment, or at the deadline.
Drained Pump(FakeNotifyWindow& window, IMediaEventEx* events, LONG until,
             std::chrono::seconds deadline)
{
    Drained drained;
    const auto end = std::chrono::steady_clock::now() + deadline;
    bool seen = false;
    while (std::chrono::steady_clock::now() < end) {
        PostedMessage message{};
        // Until the awaited code is seen, a quiet second just leads to another try. Afterwards 300
        // ms of silence ends the loop, which leaves time for a surplus event, such as a second
        // completion, to be caught. The deadline is tested only between waits, so the call can
        // overrun it by up to one wait.
        if (!window.Take(&message, std::chrono::milliseconds(seen ? 300 : 1000))) {
            if (seen)
                break;
            continue;
        }
        ++drained.messages;
        EXPECT_EQ(window.Window(), message.window);
        EXPECT_EQ(kNotifyMessage, message.message);
        EXPECT_EQ(kInstance, message.lParam);
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        // The zero timeout means that the event has to be in the queue already when its message
        // arrives; a message posted ahead of its event would fail here.
        EXPECT_EQ(S_OK, events->GetEvent(&code, &p1, &p2, 0)) << "each message has its event";
        drained.codes.push_back(code);
        drained.firstParams.push_back(p1);
        // Parameters of some event codes own memory or references, so each event is given back
        // after its values are copied. The stored first parameter is therefore good as a number
        // only.
        events->FreeEventParams(code, p1, p2);
        // Once set, the flag stays set, so later events of other codes do not bring back the long
        // wait.
        seen = seen || code == until;
    }
    return drained;
}

// What the inverting transform followed by the add-one filter makes of a source byte. A pattern
// byte of 10 becomes 245 and then 246; a pattern byte of 0 becomes 255 and then 256, which the
// cast wraps to 0 just as byte arithmetic in the filters would.
BYTE ExpectedThroughChain(LONG frame, LONG offset)
{
    return static_cast<BYTE>((255 - PatternByte(frame, offset)) + 1);
}

TEST(GraphTest, RunsUnpacedToOneCompletionThroughTheNotifyWindow)
{
    FakeNotifyWindow window;
    Graph graph;
    auto* source = new TestSource(5);
    auto* transform = new TestTransform;
    auto* inPlace = new TestInPlace;
    auto* sink = new TestSink;
    Ref<IBaseFilter> s(Make(source)), t(Make(transform)), i(Make(inPlace)), k(Make(sink));
    graph.Add(s.get(), u"Source");
    graph.Add(t.get(), u"Invert");
    graph.Add(i.get(), u"Add One");
    graph.Add(k.get(), u"Sink");
    ASSERT_EQ(S_OK, graph.Connect(s.get(), u"Out", t.get(), u"XForm In"));
    ASSERT_EQ(S_OK, graph.Connect(t.get(), u"XForm Out", i.get(), u"In"));
    ASSERT_EQ(S_OK, graph.Connect(i.get(), u"Out", k.get(), u"In"));
    // The window is set before Run, so the events of the stream are posted from its first frame
    // on.
    ASSERT_EQ(S_OK, graph.events->SetNotifyWindow(reinterpret_cast<OAHWND>(window.Window()),
                                                  kNotifyMessage, kInstance));

    ASSERT_EQ(S_OK, graph.control->Run());
    Drained drained = Pump(window, graph.events.get(), EC_COMPLETE, std::chrono::seconds(20));
    EXPECT_EQ(1, drained.completes());
    EXPECT_EQ(static_cast<int>(drained.codes.size()), drained.messages) << "one message per event";
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // Pump takes one event for each message, so an event queued without a message would still be
    // here. The empty queue together with the equal counts above shows that the two match.
    EXPECT_EQ(E_ABORT, graph.events->GetEvent(&code, &p1, &p2, 0))
        << "an empty queue answers at once";

    {
        // The streaming thread fills these records, so they are read under the lock even though
        // the completion has been seen.
        std::lock_guard<std::mutex> guard(sink->lock);
        ASSERT_EQ(5u, sink->received.size());
        for (LONG f = 0; f < 5; ++f) {
            const auto& record = sink->received[static_cast<size_t>(f)];
            ASSERT_EQ(static_cast<size_t>(kFrameBytes), record.bytes.size());
            for (LONG b = 0; b < kFrameBytes; ++b)
                ASSERT_EQ(ExpectedThroughChain(f, b), record.bytes[static_cast<size_t>(b)])
                    << "frame " << f;
            // Frames follow each other without gaps: frame 2 starts at 2 * kFrameTime and stops at
            // 3 * kFrameTime, where frame 3 starts. Only the first frame of the run is marked as a
            // discontinuity.
            EXPECT_EQ(f * kFrameTime, record.start);
            EXPECT_EQ((f + 1) * kFrameTime, record.stop);
            EXPECT_EQ(f == 0, record.discontinuity);
        }
        EXPECT_EQ(1, sink->endOfStreams);
    }
    EXPECT_EQ(S_OK, graph.control->Stop());
    OAFilterState state = -1;
    EXPECT_EQ(S_OK, graph.control->GetState(10, &state));
    EXPECT_EQ(State_Stopped, state);
    // The counters are compared after Stop has returned, so a thread that was still on its way out
    // would show up as 0 destroyed.
    EXPECT_EQ(1, source->threadsCreated.load());
    EXPECT_EQ(1, source->threadsDestroyed.load()) << "Stop joins the streaming thread";
}

// A transform that turns its output top-down from the third frame on.
class FlippingTransform : public TestTransform {
public:
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override
    {
        // The counter is raised before the comparison, so the change falls on the third call, the
        // frame with index 2, and the test looks for it there. The counter is not reset between
        // runs, so one instance flips once in its life.
        if (++mFrames == 3) {
            // The current type is copied and only its height gets a new sign; a negative height
            // marks a top-down bitmap. The pin has to learn the new type before the base class
            // handles this frame, so that the change travels with the same sample.
            CMediaType flipped = OutputPin()->CurrentMediaType();
            reinterpret_cast<VIDEOINFOHEADER*>(flipped.Format())->bmiHeader.biHeight = -kHeight;
            OutputPin()->SetMediaType(&flipped);
        }
        return TestTransform::Transform(in, out);
    }
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override
    {
        // Comparing subtypes alone lets the flipped type pass, since its subtype is the same and
        // only the format block differs.
        return *input->Subtype() == *output->Subtype() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

private:
    int mFrames = 0;
};

TEST(GraphTest, TransformOutputCarriesAChangedTypeOnce)
{
    FakeNotifyWindow window;
    Graph graph;
    auto* sink = new TestSink;
    Ref<IBaseFilter> s(Make(new TestSource(5))), t(Make(new FlippingTransform)), k(Make(sink));
    graph.Add(s.get(), u"Source");
    graph.Add(t.get(), u"Flip");
    graph.Add(k.get(), u"Sink");
    ASSERT_EQ(S_OK, graph.Connect(s.get(), u"Out", t.get(), u"XForm In"));
    ASSERT_EQ(S_OK, graph.Connect(t.get(), u"XForm Out", k.get(), u"In"));
    graph.events->SetNotifyWindow(reinterpret_cast<OAHWND>(window.Window()), kNotifyMessage,
                                  kInstance);
    ASSERT_EQ(S_OK, graph.control->Run());
    Drained drained = Pump(window, graph.events.get(), EC_COMPLETE, std::chrono::seconds(20));
    EXPECT_EQ(1, drained.completes());
    std::lock_guard<std::mutex> guard(sink->lock);
    ASSERT_EQ(5u, sink->received.size());
    for (size_t f = 0; f < 5; ++f)
        EXPECT_EQ(f == 2, sink->received[f].typeChanged) << "frame " << f;
}

// Two separate chains share one graph, with 2 and 30 frames. The short one reaches its end first,
// and the single completion may come only when the long one has ended too.
TEST(GraphTest, CompletionWaitsForEverySink)
{
    FakeNotifyWindow window;
    Graph graph;
    auto* shortSource = new TestSource(2);
    auto* longSource = new TestSource(30);
    auto* firstSink = new TestSink;
    auto* secondSink = new TestSink;
    Ref<IBaseFilter> a(Make(shortSource)), b(Make(longSource)), c(Make(firstSink)),
        d(Make(secondSink));
    graph.Add(a.get(), u"Short");
    graph.Add(b.get(), u"Long");
    graph.Add(c.get(), u"Sink");
    graph.Add(d.get(), u"Sink"); // a duplicate name is made unique
    ASSERT_EQ(S_OK, graph.Connect(a.get(), u"Out", c.get(), u"In"));
    ASSERT_EQ(S_OK, graph.Connect(b.get(), u"Out", d.get(), u"In"));
    graph.events->SetNotifyWindow(reinterpret_cast<OAHWND>(window.Window()), kNotifyMessage,
                                  kInstance);
    ASSERT_EQ(S_OK, graph.control->Run());

    PostedMessage message{};
    // The first message is taken by hand rather than through Pump, so that both sinks can be
    // inspected right after the first event. A completion sent after the short chain alone would
    // show the second sink still without its end of stream.
    ASSERT_TRUE(window.Take(&message, std::chrono::seconds(20)));
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    ASSERT_EQ(S_OK, graph.events->GetEvent(&code, &p1, &p2, 0));
    EXPECT_EQ(EC_COMPLETE, code);
    {
        std::lock_guard<std::mutex> first(firstSink->lock);
        std::lock_guard<std::mutex> second(secondSink->lock);
        EXPECT_EQ(1, firstSink->endOfStreams);
        EXPECT_EQ(1, secondSink->endOfStreams) << "the graph completes only after its last sink";
        EXPECT_EQ(30u, secondSink->received.size());
    }
    // Any further message within 300 ms would be a second completion or an unexpected event.
    EXPECT_FALSE(window.Take(&message, std::chrono::milliseconds(300))) << "exactly one completion";

    // The graph's length is its longest stream's; its position, with every sink ended, the
    // furthest.
    LONGLONG duration = 0;
    ASSERT_EQ(S_OK, graph.seeking->GetDuration(&duration));
    // Of the two lengths, 2 and 30 frames, the greater one counts.
    EXPECT_EQ(30 * kFrameTime, duration);
    LONGLONG current = 0;
    ASSERT_EQ(S_OK, graph.seeking->GetCurrentPosition(&current));
    EXPECT_EQ(30 * kFrameTime, current);
}

// One chain ends after a single frame while the other stalls with two frames held. The smallest
// position over all sinks would be one frame; the expected answer is two, because a sink that has
// ended is left out as long as another is still going.
TEST(GraphTest, PositionFollowsTheSlowestSinkStillGoing)
{
    Graph graph;
    auto* ended = new TestSink;
    auto* going = new TestSink;
    going->holdSamples =
        true; // starves its source after a few frames: that stream stays unfinished
    Ref<IBaseFilter> a(Make(new TestSource(1))), b(Make(new TestSource(-1))), c(Make(ended)),
        d(Make(going));
    graph.Add(a.get(), u"Short");
    graph.Add(b.get(), u"Endless");
    graph.Add(c.get(), u"Ended");
    graph.Add(d.get(), u"Going");
    ASSERT_EQ(S_OK, graph.Connect(a.get(), u"Out", c.get(), u"In"));
    ASSERT_EQ(S_OK, graph.Connect(b.get(), u"Out", d.get(), u"In"));
    ASSERT_EQ(S_OK, graph.control->Run());
    // There is no notify window here, so the test polls the sinks themselves. It needs both
    // conditions: the ended sink must have its end of stream, and the held one at least two
    // samples, before the positions mean anything.
    for (auto waitEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);;) {
        bool ready = false;
        {
            std::lock_guard<std::mutex> first(ended->lock);
            std::lock_guard<std::mutex> second(going->lock);
            ready = ended->endOfStreams == 1 && going->held.size() >= 2;
        }
        if (ready)
            break;
        ASSERT_LT(std::chrono::steady_clock::now(), waitEnd);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    LONGLONG goingAt = 0;
    {
        std::lock_guard<std::mutex> guard(going->lock);
        // The sink's own position is read first and the graph's afterwards. The two can be
        // compared because the held stream has run out of buffers and no longer moves between the
        // reads.
        goingAt = going->position;
    }
    LONGLONG current = 0;
    ASSERT_EQ(S_OK, graph.seeking->GetCurrentPosition(&current));
    EXPECT_EQ(goingAt, current) << "an ended sink does not hold the position back";
    EXPECT_EQ(2 * kFrameTime, current)
        << "the held stream is two frames in, the ended one only one";
    // The held samples go back only after the stop. Given back earlier, they would supply the
    // endless source with buffers and set it going again.
    graph.control->Stop();
    going->ReleaseHeld();
}

// The source fails at frame index 3, so frames 0, 1 and 2 still arrive, which gives the three
// samples expected at the sink.
TEST(GraphTest, SourceErrorReachesTheQueueAsErrorAbort)
{
    constexpr HRESULT kReadFailure = static_cast<HRESULT>(0x80041234);
    FakeNotifyWindow window;
    Graph graph;
    auto* source = new TestSource(10);
    source->FailAt(3, kReadFailure);
    auto* sink = new TestSink;
    Ref<IBaseFilter> s(Make(source)), k(Make(sink));
    graph.Add(s.get(), u"Source");
    graph.Add(k.get(), u"Sink");
    ASSERT_EQ(S_OK, graph.Connect(s.get(), u"Out", k.get(), u"In"));
    graph.events->SetNotifyWindow(reinterpret_cast<OAHWND>(window.Window()), kNotifyMessage,
                                  kInstance);
    ASSERT_EQ(S_OK, graph.control->Run());
    Drained drained = Pump(window, graph.events.get(), EC_ERRORABORT, std::chrono::seconds(20));
    auto it = std::find(drained.codes.begin(), drained.codes.end(), EC_ERRORABORT);
    ASSERT_NE(drained.codes.end(), it) << "the error is not dropped";
    // The distance from the start of codes is the index of the matching parameter. The parameter
    // travels as a LONG_PTR and is narrowed back to an HRESULT, so that the comparison does not
    // depend on how the upper half was filled.
    EXPECT_EQ(
        kReadFailure,
        static_cast<HRESULT>(drained.firstParams[static_cast<size_t>(it - drained.codes.begin())]));
    std::lock_guard<std::mutex> guard(sink->lock);
    EXPECT_EQ(3u, sink->received.size());
    EXPECT_EQ(1, sink->endOfStreams) << "the failed stream still ends downstream";
}

// The seek goes to frame 4 of 10, so 6 samples are expected and received[0] holds frame 4. The
// request enters at the graph and has to pass through the transform to reach the source.
TEST(GraphTest, SeeksThroughTheChainAndStops)
{
    constexpr LONG kFrames = 10;
    constexpr LONG kStart = 4;
    FakeNotifyWindow window;
    Graph graph;
    auto* source = new TestSource(kFrames);
    auto* transform = new TestTransform;
    auto* sink = new TestSink;
    Ref<IBaseFilter> s(Make(source)), t(Make(transform)), k(Make(sink));
    graph.Add(s.get(), u"Source");
    graph.Add(t.get(), u"Invert");
    graph.Add(k.get(), u"Sink");
    ASSERT_EQ(S_OK, graph.Connect(s.get(), u"Out", t.get(), u"XForm In"));
    ASSERT_EQ(S_OK, graph.Connect(t.get(), u"XForm Out", k.get(), u"In"));
    graph.events->SetNotifyWindow(reinterpret_cast<OAHWND>(window.Window()), kNotifyMessage,
                                  kInstance);

    ASSERT_EQ(S_OK, graph.seeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME));
    EXPECT_NE(S_OK, graph.seeking->SetTimeFormat(&TIME_FORMAT_FRAME))
        << "the source seeks in media time only";
    GUID format{};
    ASSERT_EQ(S_OK, graph.seeking->GetTimeFormat(&format));
    EXPECT_EQ(TIME_FORMAT_MEDIA_TIME, format) << "a refused format changes nothing";
    LONGLONG duration = 0;
    ASSERT_EQ(S_OK, graph.seeking->GetDuration(&duration));
    EXPECT_EQ(kFrames * kFrameTime, duration)
        << "the duration comes from the source through the transform";
    LONGLONG start = kStart * kFrameTime;
    // Only the start is moved; the stop position is null and marked AM_SEEKING_NoPositioning, so
    // the stream runs to its natural end. The seek is made before Run, so no frame from the old
    // position gets to the sink.
    ASSERT_EQ(S_OK, graph.seeking->SetPositions(
                        &start, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, nullptr,
                        AM_SEEKING_NoPositioning));
    ASSERT_EQ(S_OK, graph.control->Run());
    Drained drained = Pump(window, graph.events.get(), EC_COMPLETE, std::chrono::seconds(20));
    EXPECT_EQ(1, drained.completes());
    {
        std::lock_guard<std::mutex> guard(sink->lock);
        ASSERT_EQ(static_cast<size_t>(kFrames - kStart), sink->received.size());
        for (LONG f = kStart; f < kFrames; ++f)
            EXPECT_EQ(static_cast<BYTE>(255 - PatternByte(f, 0)),
                      sink->received[static_cast<size_t>(f - kStart)].bytes[0]);
    }
    LONGLONG current = 0;
    ASSERT_EQ(S_OK, graph.seeking->GetCurrentPosition(&current));
    // The position counts from the start of the stream, not from the seek point: 10 frames,
    // although only 6 were received.
    EXPECT_EQ(kFrames * kFrameTime, current)
        << "the sink's position is the end of what it received";
    EXPECT_EQ(S_OK, graph.control->Stop());
    EXPECT_EQ(source->threadsCreated.load(), source->threadsDestroyed.load());
}

// Runs the same graph twice to show that it can be started again after a stop. Each run has a
// streaming thread of its own, so the destroyed count must be 1 after the first stop and 2 after
// the second.
TEST(GraphTest, StopEndsAnEndlessStreamPromptly)
{
    Graph graph;
    auto* source = new TestSource(-1);
    auto* inPlace = new TestInPlace;
    auto* sink = new TestSink;
    Ref<IBaseFilter> s(Make(source)), i(Make(inPlace)), k(Make(sink));
    graph.Add(s.get(), u"Source");
    graph.Add(i.get(), u"Add One");
    graph.Add(k.get(), u"Sink");
    ASSERT_EQ(S_OK, graph.Connect(s.get(), u"Out", i.get(), u"In"));
    ASSERT_EQ(S_OK, graph.Connect(i.get(), u"Out", k.get(), u"In"));
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(S_OK, graph.control->Run());
        const auto waitEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        size_t count = 0;
        while (std::chrono::steady_clock::now() < waitEnd) {
            {
                std::lock_guard<std::mutex> guard(sink->lock);
                count = sink->received.size();
            }
            // The count comes from the sink's whole list, which the test does not clear between
            // runs; the threshold therefore rises from 50 to 100.
            if (count >= static_cast<size_t>(50 * (run + 1)))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(count, static_cast<size_t>(50 * (run + 1))) << "the stream flows unpaced";
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(S_OK, graph.control->Stop());
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5))
            << "a stop is bounded";
        EXPECT_EQ(run + 1, source->threadsDestroyed.load());
    }
}

// Runs a call on a thread of its own; a call that does not return in time ends the test run
// (a hang would otherwise stall every test after it).
HRESULT WithinBound(const std::function<HRESULT()>& call, std::chrono::seconds bound)
{
    // The promise is shared with the detached thread, so it stays alive for whichever side
    // finishes last, and the call is copied into the thread for the same reason.
    auto done = std::make_shared<std::promise<HRESULT>>();
    std::future<HRESULT> result = done->get_future();
    std::thread([call, done] { done->set_value(call()); }).detach();
    if (result.wait_for(bound) != std::future_status::ready) {
        ADD_FAILURE() << "the call did not return within its bound";
        // _Exit skips destructors and need not flush streams, so the failure text is written out
        // first. A normal exit would run cleanup while the stuck thread is still using the
        // objects.
        std::fflush(stdout);
        std::_Exit(1);
    }
    return result.get();
}

TEST(GraphTest, StopFreesAStreamingThreadWaitingForABuffer)
{
    Graph graph;
    auto* source = new TestSource(-1);
    auto* sink = new TestSink;
    sink->holdSamples = true; // every buffer stays downstream: the source ends up waiting for one
    Ref<IBaseFilter> s(Make(source)), k(Make(sink));
    graph.Add(s.get(), u"Source");
    graph.Add(k.get(), u"Sink");
    ASSERT_EQ(S_OK, graph.Connect(s.get(), u"Out", k.get(), u"In"));
    // Pausing already starts the source, as the samples that collect in the sink below show; the
    // wait for a free buffer is thus reached before Run is called.
    ASSERT_EQ(S_OK, graph.control->Pause());
    for (auto waitEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);;) {
        {
            std::lock_guard<std::mutex> guard(sink->lock);
            if (sink->held.size() >= 2)
                break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), waitEnd);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The streaming thread now waits for a buffer; running the graph must still get its answer.
    IMediaControl* control = graph.control.get();
    EXPECT_EQ(S_OK, WithinBound([control] { return control->Run(); }, std::chrono::seconds(10)));
    const auto waitEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    size_t held = 0;
    while (std::chrono::steady_clock::now() < waitEnd) {
        {
            std::lock_guard<std::mutex> guard(sink->lock);
            held = sink->held.size();
        }
        if (held >= 2)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(held, 2u);
    // An equal count before and after the pause shows that the source really is stuck for want of
    // a buffer, which is the state that Stop has to break. Stop has to get the thread out without
    // help, as the sink gives nothing back until later.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        std::lock_guard<std::mutex> guard(sink->lock);
        EXPECT_EQ(held, sink->held.size()) << "no buffer is free: the stream waits";
    }
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(S_OK, graph.control->Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5))
        << "a stop is bounded";
    EXPECT_EQ(1, source->threadsDestroyed.load());
    sink->ReleaseHeld(); // buffers come back to a decommitted allocator
}

// Feeds samples to the sink's pin by hand from the test thread. A source without frames lets the
// graph stream without sending samples of its own in between.
TEST(GraphTest, SampleWithAnUnacceptableTypeIsRefusedAndReported)
{
    Graph graph;
    auto* sink = new TestSink;
    Ref<IBaseFilter> s(Make(new TestSource(0))), k(Make(sink));
    graph.Add(s.get(), u"Source");
    graph.Add(k.get(), u"Sink");
    ASSERT_EQ(S_OK, graph.Connect(s.get(), u"Out", k.get(), u"In"));
    ASSERT_EQ(S_OK, graph.control->Pause());
    Ref<IPin> sinkIn(PinOf(k.get(), u"In"));
    Ref<IMemInputPin> memInput;
    ASSERT_EQ(S_OK, sinkIn->QueryInterface(IID_IMemInputPin, memInput.outVoid()));
    Ref<IMemAllocator> allocator;
    ASSERT_EQ(S_OK, memInput->GetAllocator(allocator.out()));
    Ref<IMediaSample> sample;
    // The allocator hands out buffers only while it is committed, so the graph has to be paused
    // before this call.
    ASSERT_EQ(S_OK, allocator->GetBuffer(sample.out(), nullptr, nullptr, 0));
    // The source sends its end of stream at once (no frames): wait for it, then flush it away so
    // that the pin takes samples again.
    const auto waitEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(sink->lock);
            if (sink->endOfStreams == 1)
                break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), waitEnd);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    sinkIn->BeginFlush();
    sinkIn->EndFlush();
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // Empties the queue, so that an error found later comes from the samples sent below.
    while (graph.events->GetEvent(&code, &p1, &p2, 0) == S_OK) {}

    CMediaType same = MakeVideoType(MEDIASUBTYPE_RGB32);
    reinterpret_cast<VIDEOINFOHEADER*>(same.Format())->bmiHeader.biHeight =
        -kHeight; // top-down now
    sample->SetMediaType(&same);
    EXPECT_EQ(S_OK, memInput->Receive(sample.get())) << "an acceptable changed type passes";

    CMediaType other = MakeVideoType(MEDIASUBTYPE_RGB24, 24);
    sample->SetMediaType(&other);
    // The caller and the graph get different codes for one refusal: Receive returns
    // VFW_E_INVALIDMEDIATYPE, while the event carries VFW_E_TYPE_NOT_ACCEPTED.
    EXPECT_EQ(VFW_E_INVALIDMEDIATYPE, memInput->Receive(sample.get()));
    bool reported = false;
    while (graph.events->GetEvent(&code, &p1, &p2, 0) == S_OK)
        reported = reported ||
                   (code == EC_ERRORABORT && static_cast<HRESULT>(p1) == VFW_E_TYPE_NOT_ACCEPTED);
    EXPECT_TRUE(reported) << "the refusal reaches the graph as an error";
    // Taking the type off the sample makes it acceptable in itself, so the next refusal can only
    // come from the state the error left the pin in.
    sample->SetMediaType(nullptr);
    EXPECT_NE(S_OK, memInput->Receive(sample.get()))
        << "after a run-time error the pin takes nothing until it stops";
}

TEST(GraphTest, GraphReleasedInsideItsOwnNotificationOutlivesThePost)
{
    FakeNotifyWindow window;
    const int sinksBefore = TestSink::sLive.load();
    IMediaEventSink* eventSink = nullptr;
    IMediaEventEx* events = nullptr;
    {
        Graph graph;
        Ref<IBaseFilter> k(Make(new TestSink));
        graph.Add(k.get(), u"Sink");
        // This reference outlives the Graph helper and becomes the last one when the inner scope
        // ends. The events pointer adds none, so it is good only until eventSink is released.
        graph.builder->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&eventSink));
        events = graph.events.get(); // borrowed through eventSink's reference below
        events->SetNotifyWindow(reinterpret_cast<OAHWND>(window.Window()), kNotifyMessage,
                                kInstance);
    }
    ASSERT_EQ(sinksBefore + 1, TestSink::sLive.load()) << "the graph holds its sink";
    bool handled = false;
    int sinksInsideHandler = -1;
    window.SetDirectHandler([&](const PostedMessage&) {
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        EXPECT_EQ(S_OK, events->GetEvent(&code, &p1, &p2, 0));
        EXPECT_EQ(EC_USER, code);
        eventSink->Release(); // the last reference
        // The live count of sinks tells whether the graph still exists, because the graph holds
        // the only remaining reference to its sink. Starting from 0, it has to be 1 here and 0
        // once Notify has returned.
        sinksInsideHandler = TestSink::sLive.load();
        handled = true;
    });
    eventSink->Notify(EC_USER, 1, 2); // the post runs the handler on this thread
    EXPECT_TRUE(handled);
    EXPECT_EQ(sinksBefore + 1, sinksInsideHandler) << "the graph is not torn down under the post";
    EXPECT_EQ(sinksBefore, TestSink::sLive.load()) << "it goes once the post has returned";
}

TEST(GraphTest, GraphReleasedFromAStreamingThreadNotificationEndsCleanly)
{
    FakeNotifyWindow window;
    const int sinksBefore = TestSink::sLive.load();
    IMediaEventEx* events = nullptr;
    IMediaControl* control = nullptr;
    {
        Graph graph;
        Ref<IBaseFilter> s(Make(new TestSource(2))), k(Make(new TestSink));
        graph.Add(s.get(), u"Source");
        graph.Add(k.get(), u"Sink");
        ASSERT_EQ(S_OK, graph.Connect(s.get(), u"Out", k.get(), u"In"));
        graph.events->SetNotifyWindow(reinterpret_cast<OAHWND>(window.Window()), kNotifyMessage,
                                      kInstance);
        events = graph.events.get();
        graph.builder->QueryInterface(IID_IMediaControl,
                                      reinterpret_cast<void**>(&control)); // kept: the last one
        // The helper's reference is dropped by hand and its pointer cleared, so the release is not
        // repeated at the end of the scope. The separately queried control pointer then keeps the
        // graph alive alone, and events is borrowed through it.
        graph.control.p->Release();
        graph.control.p = nullptr; // the graph's destructor helper must not stop it
    }
    std::atomic<bool> released{false};
    window.SetDirectHandler([&](const PostedMessage&) {
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        while (events->GetEvent(&code, &p1, &p2, 0) == S_OK)
            if (code == EC_COMPLETE && !released.exchange(true))
                control->Release(); // from the sink's streaming thread, inside the post
    });
    ASSERT_EQ(S_OK, control->Run());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The last release happens on a streaming thread, which cannot wait for its own end, so the
    // teardown may finish later and is awaited by polling the live count.
    while (TestSink::sLive.load() != sinksBefore && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(released.load());
    EXPECT_EQ(sinksBefore, TestSink::sLive.load()) << "the graph and its filters are gone";
    // The handler refers to local variables that are destroyed before the window, so it is taken
    // out while they still exist.
    window.SetDirectHandler(nullptr);
}

TEST(GraphTest, FlushTravelsDownstreamAndHoldsSamplesBack)
{
    Graph graph;
    auto* transform = new TestTransform;
    auto* sink = new TestSink;
    Ref<IBaseFilter> s(Make(new TestSource(1))), t(Make(transform)), k(Make(sink));
    graph.Add(s.get(), u"Source");
    graph.Add(t.get(), u"Invert");
    graph.Add(k.get(), u"Sink");
    ASSERT_EQ(S_OK, graph.Connect(s.get(), u"Out", t.get(), u"XForm In"));
    ASSERT_EQ(S_OK, graph.Connect(t.get(), u"XForm Out", k.get(), u"In"));
    ASSERT_EQ(S_OK, graph.control->Pause());
    Ref<IPin> transformIn(PinOf(t.get(), u"XForm In"));
    ASSERT_EQ(S_OK, transformIn->BeginFlush());
    // The flags are read straight after BeginFlush, without waiting, so the flush must have gone
    // through the transform to the sink by the time the call returns.
    EXPECT_EQ(1, transform->flushes.load());
    EXPECT_TRUE(sink->inFlush.load());

    // A sample that arrives while flushing is refused without error.
    Ref<IPin> sinkIn(PinOf(k.get(), u"In"));
    Ref<IMemInputPin> memInput;
    ASSERT_EQ(S_OK, sinkIn->QueryInterface(IID_IMemInputPin, memInput.outVoid()));
    Ref<IMemAllocator> allocator;
    ASSERT_EQ(S_OK, memInput->GetAllocator(allocator.out()));
    Ref<IMediaSample> sample;
    ASSERT_EQ(S_OK, allocator->GetBuffer(sample.out(), nullptr, nullptr, 0));
    size_t before = 0;
    {
        std::lock_guard<std::mutex> guard(sink->lock);
        // The count is taken while the pin refuses samples. The final count of before + 1 then
        // shows that the refused delivery left nothing behind and the repeated one was stored.
        before = sink->received.size();
    }
    EXPECT_EQ(S_FALSE, memInput->Receive(sample.get()));
    ASSERT_EQ(S_OK, transformIn->EndFlush());
    EXPECT_FALSE(sink->inFlush.load());
    EXPECT_EQ(S_OK, memInput->Receive(sample.get()))
        << "after the flush the pin takes samples again";
    std::lock_guard<std::mutex> guard(sink->lock);
    EXPECT_EQ(before + 1, sink->received.size());
}

TEST(GraphTest, MembershipAndDirectConnectionRules)
{
    Graph graph;
    Ref<IBaseFilter> s(Make(new TestSource(1))), k(Make(new TestSink)), other(Make(new TestSink));
    ASSERT_EQ(S_OK, graph.builder->AddFilter(s.get(), u"Same"));
    EXPECT_EQ(VFW_S_DUPLICATE_NAME, graph.builder->AddFilter(k.get(), u"Same"));
    FILTER_INFO info{};
    ASSERT_EQ(S_OK, k->QueryFilterInfo(&info));
    EXPECT_NE(std::u16string(u"Same"), std::u16string(info.achName));
    Ref<IBaseFilter> found;
    // The graph changed the second name, so the filter is looked up under the name it reports for
    // itself.
    ASSERT_EQ(S_OK, graph.builder->FindFilterByName(info.achName, found.out()));
    EXPECT_EQ(k.get(), found.get());
    EXPECT_EQ(graph.builder.get(),
              static_cast<IGraphBuilder*>(static_cast<IFilterGraph*>(info.pGraph)));
    // QueryFilterInfo returns the graph with a reference added, which the caller has to give back.
    info.pGraph->Release();

    Ref<IPin> out(PinOf(s.get(), u"Out"));
    Ref<IPin> otherIn(PinOf(other.get(), u"In"));
    // The other sink was not added to the graph, so a direct connection to it is refused even
    // though its pin would suit.
    EXPECT_EQ(VFW_E_NOT_IN_GRAPH, graph.builder->ConnectDirect(out.get(), otherIn.get(), nullptr));
    EXPECT_EQ(VFW_E_CANNOT_RENDER, graph.builder->Render(out.get()));

    ASSERT_EQ(S_OK, graph.Connect(s.get(), u"Out", k.get(), u"In"));
    ASSERT_EQ(S_OK, graph.builder->RemoveFilter(k.get()));
    Ref<IPin> peer;
    EXPECT_EQ(VFW_E_NOT_CONNECTED, out->ConnectedTo(peer.out()))
        << "removing a filter breaks its connections";

    Ref<IVideoWindow> video;
    // The graph itself provides the interface whether or not a renderer is there; only the calls
    // made on it fail.
    ASSERT_EQ(S_OK, graph.builder->QueryInterface(IID_IVideoWindow, video.outVoid()));
    EXPECT_EQ(E_NOINTERFACE, video->put_Visible(OATRUE)) << "no renderer in the graph";
}

} // namespace
