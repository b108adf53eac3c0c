// The capture wrappers and the capture input chains over stand-in devices: a camera and a sound
// input published through the device enumerator's provider hook, each the platform's capture
// filter over libavdevice's "lavfi" input (moving test pictures, a sine tone), the sound input
// with two input lines that record what they are told. The engine's own filters of the chains
// (double buffer, audio indicator, screen capture) are stand-ins; the tee is the system's.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "graph/input/CCaptureInputFilters.h"
#include "graph/base/CDirectShowGraph.h"
#include "testsupport/graph/GraphTestFilters.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"
#include "graph/base/UWideText.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/SysCapture.h"
#include "platform/dshow/SysCaptureDevices.h"
#include "platform/dshow/SystemDeviceEnum.h"

namespace graphtest {
namespace {

// The tests look devices up by name, build a capture wrapper or a whole chain on the fixture's
// graph, and then check it by filter name and by what the sound lines were told. The lookup leads
// to MakeCamera or MakeSoundInput, which builds a new filter for each call. The sound filter's
// lines write into two static records that outlive every filter, so a test can read them at any
// time but has to start from a reset. Builds on one graph follow each other, so each must be
// released before the next is checked.
constexpr const char* kCamera = "Lumetra Test Camera";
constexpr const char* kSoundInput = "Lumetra Test Sound Input";
// At 25 frames a second, 5 frames make a clip of 0.2 seconds; the last test expects exactly this
// many samples at its sink.
constexpr int kFrames = 5;
constexpr int kRate = 25;
constexpr int kTimeoutMs = 20000; // generous: the runs take milliseconds

// What one stand-in line was told, shared by every filter made for the device.
struct SLineState {
    bool enabled = false;
    double level = 0.0;
    // Counts calls, not changes, so a test can tell "told the same level again" from "not told at
    // all".
    int levelCalls = 0;
};

// One lock covers both records. It is not recursive: a test must end its guard's block before it
// calls anything that reaches a line, or the thread would block on itself.
std::mutex& LinesLock()
{
    static std::mutex lock;
    return lock;
}
// Hands out the record without locking; whoever reads or writes its fields must hold LinesLock().
SLineState& Microphone()
{
    static SLineState state;
    return state;
}
SLineState& LineIn()
{
    static SLineState state;
    return state;
}

// Holds no state besides its name. Lines of successive filters with the same name share one
// record, so the record survives a Release and a later Create adds to it.
class CFakeLine final : public CSysInputLine {
public:
    CFakeLine(std::string name, SLineState* state) : mName(std::move(name)), mState(state) {}
    virtual ~CFakeLine() = default;
    std::string Name() const override { return mName; }
    bool SetEnabled(bool enabled) override
    {
        std::lock_guard<std::mutex> guard(LinesLock());
        mState->enabled = enabled;
        return true;
    }
    bool IsEnabled() const override
    {
        std::lock_guard<std::mutex> guard(LinesLock());
        return mState->enabled;
    }
    bool SetLevel(double level) override
    {
        std::lock_guard<std::mutex> guard(LinesLock());
        mState->level = level;
        // Counted even when the level equals the last one, which is what lets the volume test see
        // a redundant call.
        ++mState->levelCalls;
        return true;
    }
    double Level() const override
    {
        std::lock_guard<std::mutex> guard(LinesLock());
        return mState->level;
    }

private:
    std::string mName;
    SLineState* mState; // borrowed: a static of this file
};

void ResetLines()
{
    std::lock_guard<std::mutex> guard(LinesLock());
    // Assigned in place, so the addresses already held by existing lines stay valid.
    Microphone() = SLineState{};
    LineIn() = SLineState{};
}

HRESULT MakeCamera(IUnknown*, REFIID riid, void** ppv)
{
    // The cast matters: 5 / 25 in integers is 0, while as doubles it gives "duration=0.200000",
    // the length that yields exactly kFrames pictures.
    const std::string url = "testsrc=size=32x24:rate=" + std::to_string(kRate) +
                            ":duration=" + std::to_string(static_cast<double>(kFrames) / kRate);
    return SysCreateCaptureFilter("lavfi", url.c_str(), true, {}, riid, ppv);
}

HRESULT MakeSoundInput(IUnknown*, REFIID riid, void** ppv)
{
    // The order of the lines is the order of the connector indexes: Microphone is 0 and Line In is
    // 1.
    SysInputLines lines;
    lines.push_back(std::make_unique<CFakeLine>("Microphone", &Microphone()));
    lines.push_back(std::make_unique<CFakeLine>("Line In", &LineIn()));
    return SysCreateCaptureFilter("lavfi", "sine=frequency=440:sample_rate=8000:duration=0.2",
                                  false, std::move(lines), riid, ppv);
}

void PublishStandInDevices()
{
    // Both tuples must have the same type for the braced list to compile, so a further device
    // needs a create function with this same signature.
    for (auto [category, name, create] :
         {std::tuple{&CLSID_VideoInputDeviceCategory, kCamera, &MakeCamera},
          std::tuple{&CLSID_AudioInputDeviceCategory, kSoundInput, &MakeSoundInput}}) {
        DeviceEntry entry;
        entry.friendlyName = UWideText::ToWide(name);
        entry.displayName = SysCaptureDisplayName(*category, entry.friendlyName);
        entry.create = create;
        DShowPublishDevice(*category, entry);
    }
}

class CaptureInputFiltersTest : public testing::Test {
protected:
    void SetUp() override
    {
        static std::once_flag once;
        // The provider is registered for the whole process while SetUp runs for every test;
        // without the once flag each test would add it again.
        std::call_once(once, [] { DShowAddDeviceProvider(PublishStandInDevices); });
        ResetLines();
        // A fatal failure here keeps the test body from running on a graph that was not created.
        ASSERT_TRUE(graph.Create());
    }

    // Whether the graph holds a filter of that name.
    bool InGraph(const char* name)
    {
        IBaseFilter* filter = nullptr;
        const std::u16string wide = UWideText::ToWide(name);
        if (FAILED(graph.GetGraph()->FindFilterByName(wide.c_str(), &filter)) || filter == nullptr)
            return false;
        // FindFilterByName hands out a reference. Keeping it would hold the filter alive after its
        // chain had let it go.
        filter->Release();
        return true;
    }

    // Members are built in this order and destroyed in reverse, so com is there before the graph
    // and outlives it.
    StCom com;
    CDirectShowGraph graph;
};

// The engine's own filters of the audio chain, as stand-ins.
struct SAudioChainStandIns {
    StStandIn doubleBuffer{
        kClsidDoubleBuffer,
        {{{u"Input", MEDIATYPE_Audio, true},
          {u"Output", MEDIATYPE_Audio, false, false, {AudioType(8000, 1, 16)}}}}};
    StStandIn indicator{kClsidAudioIndicator,
                        {{{u"Audio In", MEDIATYPE_Audio, true},
                          {u"Video Out", MEDIATYPE_Video, false, false, {SourceType()}}}}};
};

TEST_F(CaptureInputFiltersTest, WrappersFindTheirDeviceByNameInTheirOwnCategory)
{
    // A named variable, because the table keeps only the pointer from c_str() and the string has
    // to live as long as the table.
    const std::string displayName = "@device:cm:{whatever}\\" + std::string(kCamera);
    const struct {
        const char* name;
        bool video;
        bool found;
    } cases[] = {
        {kCamera, true, true},
        {"lumetra test CAMERA", true, true}, // letter case does not matter
        {displayName.c_str(), true, true},   // nor a display name's part before its backslash
        {"Lumetra Test Camera 2", true, false},
        {"", true, false},
        {kSoundInput, true, false}, // a sound input is no camera
        {kSoundInput, false, true},
        {kCamera, false, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CCaptureFilter> wrapper;
        if (c.video)
            wrapper = std::make_unique<CVideoCapture>(&graph, "Capture");
        else
            wrapper = std::make_unique<CAudioCapture>(&graph, "Capture");
        wrapper->SetDeviceName(c.name);
        EXPECT_EQ(c.found, wrapper->Create()) << c.name;
        EXPECT_EQ(c.found, wrapper->GetFilter() != nullptr) << c.name;
        EXPECT_EQ(c.found, InGraph("Capture")) << c.name;
        EXPECT_EQ(c.found, wrapper->GetOutputPin()->GetPin() != nullptr) << c.name;
        if (c.found) {
            EXPECT_FALSE(wrapper->Create()) << "a second Create fails";
            EXPECT_EQ(nullptr, wrapper->GetFilter()) << "and lets the first filter go";
            EXPECT_FALSE(InGraph("Capture"));
        }
        // Release is called in every state: after a Create that found nothing, and after the
        // second Create, which has already emptied the wrapper. The next case then starts with no
        // "Capture" in the graph.
        wrapper->Release();
    }
    // A null graph makes Create return false even though the device name is a good one.
    CVideoCapture withoutGraph(nullptr, "Capture");
    withoutGraph.SetDeviceName(kCamera);
    EXPECT_FALSE(withoutGraph.Create());
}

// Only the part up to the first backslash is dropped, and on both sides. So "x\y\z" becomes "y\z"
// but "y\z" becomes "z", and they differ, while "w\y\Z" becomes "y\Z" and matches the first. Null
// counts as an empty name.
TEST_F(CaptureInputFiltersTest, NamesMatchAfterTheirFirstBackslashIgnoringCase)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Microphone", "microphone", true},
        {"a\\Mic", "Mic", true},
        {"a\\Mic", "b\\MIC", true},
        {"Mic", "Mic 2", false},
        {"x\\y\\z", "y\\z", false},
        {"x\\y\\z", "w\\y\\Z", true},
        {"", "", true},
        {nullptr, "", true},
        {"Mic", nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.same, CCaptureFilter::SameName(c.a, c.b))
            << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    // Names are compared whole, however long: two that differ only far in are not the same.
    const std::string longName(1500, 'm');
    // The second pair differs only at character 1501, so a comparison cut off at a shorter length
    // would wrongly call them equal.
    EXPECT_TRUE(CCaptureFilter::SameName(longName.c_str(), longName.c_str()));
    EXPECT_FALSE(CCaptureFilter::SameName(longName.c_str(), (longName + "2").c_str()));
}

// One wrapper is created three times, with a Release before each new Create, since a Create on a
// live wrapper fails.
TEST_F(CaptureInputFiltersTest, AudioCaptureListsItsLinesAndSwitchesOnOnlyTheOneNamedExactly)
{
    CAudioCapture capture(&graph, "Audio Capture");
    capture.SetDeviceName(kSoundInput);
    capture.SetAudioConnector("Microphone");
    ASSERT_TRUE(capture.Create());
    ASSERT_EQ(2, capture.GetAudioConnectorCount());
    EXPECT_EQ("Microphone", capture.GetAudioConnector(0)->GetName());
    EXPECT_EQ("Line In", capture.GetAudioConnector(1)->GetName());
    // An index one past the last line gives null, so callers can probe without checking the count
    // first.
    EXPECT_EQ(nullptr, capture.GetAudioConnector(2));
    EXPECT_EQ(capture.GetAudioConnector(1), capture.FindAudioConnector("line in"));
    {
        std::lock_guard<std::mutex> guard(LinesLock());
        EXPECT_TRUE(Microphone().enabled);
        EXPECT_EQ(AMF_AUTOMATICGAIN, Microphone().level) << "automatic gain by default";
        EXPECT_FALSE(LineIn().enabled);
        EXPECT_EQ(0, LineIn().levelCalls);
    }
    capture.Release();
    EXPECT_EQ(0, capture.GetAudioConnectorCount());

    // The active line is matched with its case, so this activates nothing.
    ResetLines();
    // Without the reset just above, the microphone would still read as enabled from the first
    // Create.
    capture.SetAudioConnector("microphone");
    ASSERT_TRUE(capture.Create());
    EXPECT_NE(nullptr, capture.FindAudioConnector("microphone"));
    {
        std::lock_guard<std::mutex> guard(LinesLock());
        EXPECT_FALSE(Microphone().enabled);
        EXPECT_EQ(0, Microphone().levelCalls);
    }
    capture.Release();

    // No line chosen: the lines are listed, none is touched.
    capture.SetAudioConnector("");
    ASSERT_TRUE(capture.Create());
    EXPECT_EQ(2, capture.GetAudioConnectorCount());
    // Declared after capture, so it is destroyed first and the wrapper's destructor runs with the
    // lock free.
    std::lock_guard<std::mutex> guard(LinesLock());
    EXPECT_EQ(0, Microphone().levelCalls + LineIn().levelCalls);
}

// SetVolume takes an automatic gain flag and a percentage: 30 reaches the line as 0.3 and 80 as
// 0.8, while the flag sends AMF_AUTOMATICGAIN instead.
TEST_F(CaptureInputFiltersTest, SetVolumeOnlyStoresUntilTheDeviceExistsThenReachesItAtOnce)
{
    SAudioChainStandIns standIns;
    CAudioCaptureInputFilters chain(&graph);
    chain.SetDeviceName(kSoundInput);
    chain.SetAudioConnector("Microphone");
    const unsigned char first = 30, second = 80;
    chain.SetVolume(false, first);
    {
        std::lock_guard<std::mutex> guard(LinesLock());
        EXPECT_EQ(0, Microphone().levelCalls);
    }
    ASSERT_TRUE(chain.Create());
    {
        std::lock_guard<std::mutex> guard(LinesLock());
        EXPECT_DOUBLE_EQ(first * 0.01, Microphone().level)
            << "the stored level reaches the new device";
    }
    int calls = 0;
    {
        std::lock_guard<std::mutex> guard(LinesLock());
        // Taken as a baseline, so the checks below do not depend on how often Create itself sets
        // the level.
        calls = Microphone().levelCalls;
    }
    chain.SetVolume(false, second);
    {
        std::lock_guard<std::mutex> guard(LinesLock());
        EXPECT_DOUBLE_EQ(second * 0.01, Microphone().level);
        EXPECT_EQ(calls + 1, Microphone().levelCalls);
    }
    chain.SetVolume(false, second); // unchanged: the device is not told again
    // The percentage is the same but the flag changed, so the device is told. With n calls after
    // Create, the three SetVolume calls lead to n+1, n+1 and n+2.
    chain.SetVolume(true, second);
    std::lock_guard<std::mutex> guard(LinesLock());
    EXPECT_EQ(calls + 2, Microphone().levelCalls);
    EXPECT_EQ(AMF_AUTOMATICGAIN, Microphone().level);
}

TEST_F(CaptureInputFiltersTest, TheAudioChainShowsItsLevelAsVideoAndRecordsFromTheTee)
{
    SAudioChainStandIns standIns;
    {
        CAudioCaptureInputFilters missing(&graph);
        missing.SetDeviceName("No Such Input");
        EXPECT_FALSE(missing.Create());
        // Checked while the failed chain still exists and without a Release, so Create itself must
        // leave no double buffer behind.
        EXPECT_FALSE(InGraph("Double Buffer"));
    }
    CAudioCaptureInputFilters chain(&graph);
    chain.SetDeviceName(kSoundInput);
    ASSERT_TRUE(chain.Create());
    for (const char* name : {"Audio Capture", "Double Buffer", "Tee", "Audio Indicator"})
        EXPECT_TRUE(InGraph(name)) << name;
    ASSERT_NE(nullptr, chain.GetVideoOutPin());
    EXPECT_EQ(std::string("Audio Indicator"), chain.GetVideoOutPin()->GetFilter()->GetName());
    EXPECT_EQ(std::string("Video Out"), chain.GetVideoOutPin()->GetName());
    ASSERT_NE(nullptr, chain.GetAudioOutPin());
    EXPECT_EQ(std::string("Tee"), chain.GetAudioOutPin()->GetFilter()->GetName());
    // A pin wrapper can exist with no real pin behind it, as with a device that was not found, so
    // both are checked.
    EXPECT_NE(nullptr, chain.GetAudioOutPin()->GetPin()) << "the tee's capture output exists";
    double position = 0;
    EXPECT_FALSE(chain.GetPosition(position));
    chain.Disconnect();
    // The video pin depends on the indicator being connected; code that needs it must fetch it
    // before Disconnect.
    EXPECT_EQ(nullptr, chain.GetVideoOutPin()) << "a disconnected indicator shows nothing";
    chain.Release();
    EXPECT_FALSE(InGraph("Audio Capture"));
    EXPECT_FALSE(InGraph("Tee"));
}

TEST_F(CaptureInputFiltersTest, TheScreenChainNeverBuildsATeeOrAnIndicator)
{
    SAudioChainStandIns standIns;
    SStandInShape screen{{{u"Video Pin", MEDIATYPE_Video, false, false, {SourceType()}}}};
    screen.screenCapture = true;
    StStandIn screenClass(kClsidScreenCapture, screen);
    for (bool captureAudio : {false, true}) {
        CScreenCaptureInputFilters chain(&graph);
        chain.SetDeviceName(kSoundInput);
        chain.SetCaptureAudio(captureAudio);
        ASSERT_TRUE(chain.Create()) << captureAudio;
        ASSERT_NE(nullptr, chain.GetVideoOutPin());
        EXPECT_EQ(std::string("Screen Capture"), chain.GetVideoOutPin()->GetFilter()->GetName());
        EXPECT_FALSE(InGraph("Tee"));
        EXPECT_FALSE(InGraph("Audio Indicator"));
        EXPECT_EQ(captureAudio, InGraph("Audio Capture"));
        EXPECT_EQ(captureAudio, InGraph("Double Buffer"));
        if (captureAudio) {
            ASSERT_NE(nullptr, chain.GetAudioOutPin());
            // With no tee in this chain, the sound leaves straight from the double buffer.
            EXPECT_EQ(std::string("Double Buffer"), chain.GetAudioOutPin()->GetFilter()->GetName());
        } else {
            // Without sound the chain gives a null pin, not an unconnected one, so callers must
            // test for it.
            EXPECT_EQ(nullptr, chain.GetAudioOutPin());
        }
        chain.Disconnect();
        chain.Release();
    }
    // Sound wanted from a device that is not there: the whole chain fails.
    CScreenCaptureInputFilters chain(&graph);
    // SetCaptureAudio is not called here, yet the missing sound input makes Create fail: sound is
    // wanted by default.
    chain.SetDeviceName("No Such Input");
    EXPECT_FALSE(chain.Create());
    EXPECT_FALSE(InGraph("Screen Capture"));
}

TEST_F(CaptureInputFiltersTest, AGraphFromTheVideoChainRunsItsPicturesIntoASink)
{
    SAudioChainStandIns standIns;
    {
        CVideoCaptureInputFilters missing(&graph);
        missing.SetDeviceName(kSoundInput);
        // The sound input is valid and only the camera is missing, so the failure comes from the
        // picture side.
        missing.SetVideoDeviceName("No Such Camera");
        EXPECT_FALSE(missing.Create());
        missing.Release(); // the caller's part after a failed Create
        EXPECT_FALSE(InGraph("Audio Capture"));
        EXPECT_FALSE(InGraph("Tee"));
    }
    CVideoCaptureInputFilters chain(&graph);
    chain.SetDeviceName(kSoundInput);
    chain.SetVideoDeviceName(kCamera);
    ASSERT_TRUE(chain.Create());
    ASSERT_NE(nullptr, chain.GetVideoOutPin());
    EXPECT_EQ(std::string("Video Capture"), chain.GetVideoOutPin()->GetFilter()->GetName());
    ASSERT_NE(nullptr, chain.GetAudioOutPin());
    EXPECT_EQ(std::string("Tee"), chain.GetAudioOutPin()->GetFilter()->GetName());

    CTestSinkFilter sink(&graph, "Null Renderer");
    ASSERT_TRUE(sink.Create());
    ASSERT_TRUE(chain.GetVideoOutPin()->Connect(sink.GetInputPin(), nullptr));
    // With no reference clock, filters do not hold samples back to their time stamps, so the run
    // does not wait on real time.
    graph.TurnOffReferenceClock();
    ASSERT_TRUE(graph.Play());
    // An EXPECT and not an ASSERT, so that after a timeout the graph is still stopped and the
    // chain taken down.
    EXPECT_TRUE(PumpUntil([] { return SinkCounters().endOfStreams.load() > 0; }, kTimeoutMs));
    // Stopped before the counters are compared, so no more samples arrive while they are read.
    graph.Stop();
    EXPECT_EQ(kFrames, SinkCounters().samples.load());
    EXPECT_EQ(0, SinkCounters().firstStart.load());
    chain.Disconnect();
    sink.Release();
    chain.Release();
}

} // namespace
} // namespace graphtest
