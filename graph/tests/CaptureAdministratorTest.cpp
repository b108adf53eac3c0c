// The recording, screen-capture, live-feed and web-cam administrators over stand-in devices: a
// camera and a sound input published through the device enumerator's provider hook, each the
// platform's capture filter over libavdevice's "lavfi" input (test pictures, a tone), the sound
// input with two input lines that record what they are told. First what each administrator hands
// its chains and its output chain, over stand-ins of the engine's filters; then recordings
// through the engine's own filter modules (registered into the test's user folder): a camera
// recording stopped by the user and one whose camera goes away, and a screen recording of an
// Xvfb screen with a tone, each read back by FFmpeg.
#include <gtest/gtest.h>

#include <chrono>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "graph/admin/CCaptureAdministrators.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/base/UWideText.h"
#include "graph/input/CCaptureInputFilters.h"
#include "graph/output/CVideoOutputFilters.h"
#include "platform/av/MediaFacts.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/SysCapture.h"
#include "platform/dshow/SysCaptureDevices.h"
#include "platform/dshow/SystemDeviceEnum.h"
#include "testsupport/RegisterModules.h"
#include "testsupport/TempHome.h"
#include "testsupport/XvfbServer.h"
#include "testsupport/graph/GraphTestFilters.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"

namespace graphtest {
namespace {

// The names are the lookup keys: PublishStandInDevices publishes each device under its name and
// the tests hand the same constant to the administrator, so both must stay identical.
constexpr const char* kCamera = "Lumetra Recording Camera";          // endless pictures
constexpr const char* kShortCamera = "Lumetra Vanishing Camera";     // 0.8 s, then gone
constexpr const char* kSoundInput = "Lumetra Recording Sound Input"; // an endless tone
constexpr int kCameraRate = 10;
constexpr int kSampleRate = 8000;
// Upper limit for waits on a condition.
constexpr int kTimeoutMs = 60000;

// What the "Microphone" line was last told. levelCalls tells a level never set from one set to
// 0.0, which the level alone cannot.
struct SLineState {
    bool enabled = false;
    double level = 0.0;
    int levelCalls = 0;
};

// Guards the one line state, which outlives every filter and test. Each access in this file takes
// it first.
std::mutex& LinesLock()
{
    static std::mutex lock;
    return lock;
}
// Hands out a reference without locking, so the caller must already hold LinesLock(). Locking here
// too would lock a non-recursive mutex twice on the same thread.
SLineState& Microphone()
{
    static SLineState state;
    return state;
}

SLineState MicrophoneNow()
{
    // The copy is made before the guard is destroyed, so a test compares a consistent snapshot and
    // keeps no reference to the shared state.
    std::lock_guard<std::mutex> guard(LinesLock());
    return Microphone();
}

// An input line that records instead of acting. Its state lives outside the object because the
// lines are moved into the capture filter, where a test can no longer reach them.
class CFakeLine final : public CSysInputLine {
public:
    explicit CFakeLine(std::string name) : mName(std::move(name)) {}
    virtual ~CFakeLine() = default;
    std::string Name() const override { return mName; }
    bool SetEnabled(bool enabled) override
    {
        std::lock_guard<std::mutex> guard(LinesLock());
        // Both lines share one recorded state, so without the name check a call to "Line In" would
        // overwrite what "Microphone" was told. "Line In" still reports success.
        if (mName == "Microphone")
            Microphone().enabled = enabled;
        return true;
    }
    // Constant, as is Level(): neither reflects what was set, so tests have to ask MicrophoneNow()
    // instead.
    bool IsEnabled() const override { return false; }
    bool SetLevel(double level) override
    {
        std::lock_guard<std::mutex> guard(LinesLock());
        if (mName == "Microphone") {
            // Stored exactly as passed, neither scaled nor clamped. The tests can therefore see
            // the conversion made before the line, such as volume 30 arriving as 0.30, and the
            // automatic gain constant too.
            Microphone().level = level;
            ++Microphone().levelCalls;
        }
        return true;
    }
    double Level() const override { return 0; }

private:
    std::string mName;
};

HRESULT MakeCamera(IUnknown*, REFIID riid, void** ppv)
{
    // No duration is given, so the pictures never end by themselves. The web cam test expects the
    // 64x48 size back from its file.
    const std::string url = "testsrc=size=64x48:rate=" + std::to_string(kCameraRate);
    return SysCreateCaptureFilter("lavfi", url.c_str(), true, {}, riid, ppv);
}

HRESULT MakeShortCamera(IUnknown*, REFIID riid, void** ppv)
{
    // At 10 pictures a second, 0.8 s comes to 8 pictures, after which the input ends on its own.
    const std::string url =
        "testsrc=size=64x48:rate=" + std::to_string(kCameraRate) + ":duration=0.8";
    return SysCreateCaptureFilter("lavfi", url.c_str(), true, {}, riid, ppv);
}

HRESULT MakeSoundInput(IUnknown*, REFIID riid, void** ppv)
{
    // New line objects are built for every filter created, and the filter takes ownership through
    // the move. They all write to the same shared state, so the record survives the filter's
    // release.
    SysInputLines lines;
    lines.push_back(std::make_unique<CFakeLine>("Microphone"));
    lines.push_back(std::make_unique<CFakeLine>("Line In"));
    const std::string url = "sine=frequency=440:sample_rate=" + std::to_string(kSampleRate);
    return SysCreateCaptureFilter("lavfi", url.c_str(), false, std::move(lines), riid, ppv);
}

void PublishStandInDevices()
{
    for (auto [category, name, create] :
         {std::tuple{&CLSID_VideoInputDeviceCategory, kCamera, &MakeCamera},
          std::tuple{&CLSID_VideoInputDeviceCategory, kShortCamera, &MakeShortCamera},
          std::tuple{&CLSID_AudioInputDeviceCategory, kSoundInput, &MakeSoundInput}}) {
        // A fresh entry per device. The display name is derived from the friendly name, so that
        // field has to be filled first.
        DeviceEntry entry;
        entry.friendlyName = UWideText::ToWide(name);
        entry.displayName = SysCaptureDisplayName(*category, entry.friendlyName);
        entry.create = create;
        DShowPublishDevice(*category, entry);
    }
}

long long FileSize(const std::string& path)
{
    // A file that does not exist yet gives -1, so a wait for "larger than 16384" simply goes on
    // until the multiplexer has created and filled it.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Whether the AVI file holds its index chunk: what a multiplexer writes only when it finishes.
bool HasAviIndex(const std::string& path)
{
    // The whole file is read and searched as raw bytes, without walking its chunks. A file that
    // cannot be opened yields an empty string and so false.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find("idx1") != std::string::npos;
}

// Each administrator with its chains in reach, for a test to build them one at a time.
template <typename Administrator>
class TOpen : public Administrator {
public:
    using Administrator::mInputFilters;
    using Administrator::mOutputFilters;
};

// Fixture for the chain tests and base of the recording tests. It publishes the devices, provides
// the temporary folder and starts every test with an untouched line state.
class CaptureAdministratorTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The derived fixture runs this function again for its own suite. Without the flag the
        // devices would be provided twice and sFolder would change halfway; since both suites
        // share the folder, file names in it must differ.
        static std::once_flag once;
        std::call_once(once, [] {
            DShowAddDeviceProvider(PublishStandInDevices);
            sFolder = kttest::MakeTempDir("capture");
        });
    }
    void SetUp() override
    {
        // The state is process-wide, so a level left by an earlier test would otherwise make the
        // check for zero level calls fail.
        std::lock_guard<std::mutex> guard(LinesLock());
        Microphone() = SLineState{};
    }

    // Whether the administrator's graph holds a filter of that name.
    static bool InGraph(CDirectShowAdministrator& administrator, const char* name)
    {
        // The order of the conditions matters: no graph is dereferenced before the null check, and
        // the reference that FindFilterByName adds is given back only when a filter was found.
        IBaseFilter* filter = nullptr;
        const std::u16string wide = UWideText::ToWide(name);
        if (administrator.GetGraph() == nullptr ||
            FAILED(administrator.GetGraph()->GetGraph()->FindFilterByName(wide.c_str(), &filter)) ||
            filter == nullptr)
            return false;
        filter->Release();
        return true;
    }

    static std::string sFolder;
    // A fixture member, so COM outlives the administrators that are locals of the test bodies, and
    // also the window that the derived fixture adds.
    StCom com;
};
std::string CaptureAdministratorTest::sFolder;

// The engine's own filters of the capture chains, as stand-ins.
struct SStandIns {
    // Tests declare these objects ahead of the administrator that uses them, so they are destroyed
    // after it. The output type offered here is 8000 Hz, mono, 16 bits, in line with the tone.
    StStandIn doubleBuffer{
        kClsidDoubleBuffer,
        {{{u"Input", MEDIATYPE_Audio, true},
          {u"Output", MEDIATYPE_Audio, false, false, {AudioType(kSampleRate, 1, 16)}}}}};
    // Takes sound and gives pictures: the level display travels through the graph as a video
    // stream.
    StStandIn indicator{kClsidAudioIndicator,
                        {{{u"Audio In", MEDIATYPE_Audio, true},
                          {u"Video Out", MEDIATYPE_Video, false, false, {SourceType()}}}}};
    StStandIn screen{kClsidScreenCapture, ScreenShape()};

    static SStandInShape ScreenShape()
    {
        SStandInShape shape{{{u"Video Pin", MEDIATYPE_Video, false, false, {SourceType()}}}};
        shape.screenCapture = true;
        return shape;
    }
};

// Walks through the volume before, during and after the chain's creation. TOpen and CreateGraph()
// let the input chain be built alone, without an output chain.
TEST_F(CaptureAdministratorTest, RecordingVolumeOnlyStoresBeforeTheChainThenReachesTheLineAtOnce)
{
    SStandIns standIns;
    TOpen<CAudioRecordingAdministrator> recording;
    recording.SetAudioSource(kSoundInput);
    recording.SetAudioConnector("Microphone");
    recording.SetVolume(false, 30);
    // Counts calls instead of comparing levels, since the level starts at 0.0 and would look right
    // even if something had been set.
    EXPECT_EQ(0, MicrophoneNow().levelCalls);
    ASSERT_TRUE(recording.CreateGraph());
    ASSERT_TRUE(recording.CreateInputFilters());
    EXPECT_TRUE(MicrophoneNow().enabled) << "the connector reached the device";
    EXPECT_DOUBLE_EQ(0.30, MicrophoneNow().level) << "and the volume after it";
    for (const char* name : {"Audio Capture", "Double Buffer", "Tee", "Audio Indicator"})
        EXPECT_TRUE(InGraph(recording, name)) << name;
    recording.SetVolume(false, 80);
    EXPECT_DOUBLE_EQ(0.80, MicrophoneNow().level);
    // With the first argument true the 80 is ignored and the automatic gain constant reaches the
    // line, hence the exact comparison.
    recording.SetVolume(true, 80);
    EXPECT_EQ(AMF_AUTOMATICGAIN, MicrophoneNow().level);
    recording.Release();
    EXPECT_EQ(nullptr, recording.mInputFilters);

    // A device that is not there fails the chain.
    TOpen<CAudioRecordingAdministrator> missing;
    // Tried in two ways: the input chain alone on a graph made by hand, then the complete
    // Create(), which must also leave no graph behind, not even the one made here.
    missing.SetAudioSource("No Such Input");
    ASSERT_TRUE(missing.CreateGraph());
    EXPECT_FALSE(missing.CreateInputFilters());
    EXPECT_FALSE(missing.Create());
    EXPECT_EQ(nullptr, missing.GetGraph());
}

TEST_F(CaptureAdministratorTest, ScreenSettingsAndTheWritersFrameRateReachTheScreenSource)
{
    SStandIns standIns;
    // The second pass names the same sound source but switches sound off, which shows that the
    // switch decides and not the name.
    for (bool captureAudio : {true, false}) {
        SCOPED_TRACE(captureAudio);
        StandInCalls().clear();
        TOpen<CScreenCaptureAdministrator> screen;
        screen.SetAudioSource(kSoundInput);
        screen.SetAudioConnector("Microphone");
        screen.SetVolume(false, 40);
        screen.SetCapture(kCaptureRectangle);
        screen.SetCaptureX(16);
        screen.SetCaptureY(8);
        screen.SetCaptureWidth(128);
        screen.SetCaptureHeight(96);
        screen.SetCaptureCursor(false);
        screen.SetCaptureAudio(captureAudio);
        // Set to a value other than the chain's own, so that the two can be told apart: the source
        // is told 4 while the administrator still reports 16.
        screen.SetBlockSize(16);
        screen.SetFrameRate(12.5);
        ASSERT_TRUE(screen.CreateGraph());
        ASSERT_TRUE(screen.CreateInputFilters());
        EXPECT_TRUE(InGraph(screen, "Screen Capture"));
        EXPECT_EQ(captureAudio, InGraph(screen, "Audio Capture"))
            << "no sound part unless sound is captured, whatever source is named";
        EXPECT_FALSE(InGraph(screen, "Tee"));
        // Each entry is a method name and its argument as text, so false for the cursor reads 0.
        // Only presence is checked, not the order of the calls.
        const std::vector<std::string> expected = {
            "SetCapture 100", "SetX 16",         "SetY 8",         "SetWidth 128",
            "SetHeight 96",   "SetWantCursor 0", "SetBlockSize 4", "SetFrameRate 12.5"};
        for (const std::string& call : expected)
            EXPECT_NE(std::find(StandInCalls().begin(), StandInCalls().end(), call),
                      StandInCalls().end())
                << call;
        EXPECT_EQ(16, screen.GetBlockSize()) << "kept, but the chain keeps its own";
        if (captureAudio) {
            EXPECT_DOUBLE_EQ(0.40, MicrophoneNow().level);
            screen.SetVolume(false, 70);
            EXPECT_DOUBLE_EQ(0.70, MicrophoneNow().level);
        }
        screen.Release();
    }
}

TEST_F(CaptureAdministratorTest, WebCamWithAMissingDeviceDropsItsChainAtOnce)
{
    SStandIns standIns;
    TOpen<CWebCamAdministrator> webCam;
    webCam.SetVideoDevice("No Such Camera");
    ASSERT_TRUE(webCam.CreateGraph());
    EXPECT_FALSE(webCam.CreateInputFilters());
    // Checked before Release(), so it is the failed creation itself that must have dropped the
    // chain.
    EXPECT_EQ(nullptr, webCam.mInputFilters);
    webCam.Release();
}

// Recordings through the engine's own filter modules.
class CaptureRecordingTest : public CaptureAdministratorTest {
protected:
    static void SetUpTestSuite()
    {
        // This function hides the base's, and the test framework calls only this one, so the
        // devices and the folder have to be set up explicitly here.
        CaptureAdministratorTest::SetUpTestSuite();
        sRegistered = kttest::RegisterModules({"ktfvideo.ax", "ktfpace.ax", "ktfsource.ax"});
    }
    void SetUp() override
    {
        CaptureAdministratorTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so every test reports the
        // registration problem rather than some later effect of it.
        ASSERT_TRUE(sRegistered) << "the filter modules did not register";
        ASSERT_TRUE(window.CreateEventWindow());
    }

    static bool sRegistered;
    // Receives the graph's event messages; the waits pump its handle. As a fixture member it
    // outlives the administrators attached to it.
    CDirectShowWindow window;
};
bool CaptureRecordingTest::sRegistered = false;

// Settings shared by the web cam and screen recordings. Sound matches the tone, while size and
// frame rate follow the source, so a test that wants its own rate must override them after this
// call.
void SetAviVideo(CVideoWriterAdministrator& writer, const std::string& path)
{
    writer.SetSplitterType(kSplitterAvi);
    writer.SetVideoCodecDisplayName("MJPEG Compressor");
    writer.SetAudioCodecDisplayName("PCM");
    writer.SetSampleRate(kSampleRate);
    writer.SetChannelCount(1);
    writer.SetBitsPerSample(16);
    writer.SetUseInputSize(true);
    writer.SetUseInputFrameRate(true);
    writer.SetFilePath(path.c_str());
}

// The writers' chains hold the engine's scaler and regulator, so the modules are registered.
TEST_F(CaptureRecordingTest, OutputChainFlagsOfEachAdministrator)
{
    // Web cam: timecodes not regulated, video, and sound exactly when an audio device is named.
    for (const char* audio : {"", kSoundInput}) {
        SCOPED_TRACE(audio);
        TOpen<CWebCamAdministrator> webCam;
        SetAviVideo(webCam, sFolder + "/flags.avi");
        webCam.SetVideoDevice(kCamera);
        webCam.SetAudioDevice(audio);
        // Only the output chain is built, so the flags are checked without creating a capture
        // filter.
        ASSERT_TRUE(webCam.CreateGraph());
        ASSERT_TRUE(webCam.CreateOutputFilters());
        auto* chain = static_cast<CVideoOutputFilters*>(webCam.mOutputFilters);
        EXPECT_FALSE(chain->GetRegulateTimecode());
        EXPECT_TRUE(chain->GetHasVideo());
        // Compares the first character with zero: "" expects no sound, a device name expects
        // sound.
        EXPECT_EQ(*audio != 0, chain->GetHasAudio());
        webCam.Release();
    }
    // Audio recording: the level display is rendered too.
    TOpen<CAudioRecordingAdministrator> recording;
    recording.SetSplitterType(kSplitterWav);
    recording.SetAudioCodecDisplayName("PCM");
    recording.SetFilePath((sFolder + "/flags.wav").c_str());
    ASSERT_TRUE(recording.CreateGraph());
    ASSERT_TRUE(recording.CreateOutputFilters());
    EXPECT_TRUE(static_cast<CAudioOutputFilters*>(recording.mOutputFilters)->GetShowVideo());
    recording.Release();
    // Live feed: the playback renderers.
    SStandIns standIns;
    TOpen<CLiveFeedAdministrator> live;
    live.SetVideoSource(kCamera);
    live.SetAudioSource(kSoundInput);
    ASSERT_TRUE(live.CreateGraph());
    ASSERT_TRUE(live.CreateInputFilters());
    EXPECT_TRUE(InGraph(live, "Video Capture"));
    EXPECT_TRUE(InGraph(live, "Audio Capture"));
    ASSERT_TRUE(live.CreateOutputFilters());
    // Either renderer is enough for this check.
    EXPECT_TRUE(InGraph(live, "Video") || InGraph(live, "Audio"));
    live.Release();
}

TEST_F(CaptureRecordingTest, AWebCamRecordingStoppedByTheUserIsACompleteFile)
{
    const std::string path = sFolder + "/stopped.avi";
    CWebCamAdministrator webCam;
    SetAviVideo(webCam, path);
    webCam.SetVideoDevice(kCamera);
    CRecorder recorder;
    // The recorder is declared after the administrator and so is destroyed before it, which is why
    // it is removed by hand once the graph is released.
    webCam.AddListener(&recorder);
    webCam.SetVideoWindow(&window);
    ASSERT_TRUE(webCam.Create());
    ASSERT_TRUE(webCam.Play());
    // Until some pictures are on their way into the file.
    EXPECT_TRUE(
        PumpUntil([&] { return FileSize(path) > 16384; }, kTimeoutMs, window.GetSafeHwnd()));
    EXPECT_TRUE(webCam.Stop());
    // Events arrive as window messages, so an error caused by the stop would only be counted after
    // some pumping.
    PumpFor(200, window.GetSafeHwnd());
    EXPECT_EQ(0, recorder.Count(msgGraphError)) << "a stop is no error";
    // The file is inspected only after the release, when the graph no longer has it in use.
    webCam.Release();
    webCam.RemoveListener(&recorder);

    EXPECT_TRUE(HasAviIndex(path)) << "the multiplexer finished the file";
    const auto facts = av::ReadMediaFacts(path);
    // Fatal, because the lines below dereference the result.
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ("avi", facts->container);
    EXPECT_EQ(1, facts->videoStreams);
    EXPECT_EQ(0, facts->audioStreams) << "no audio device, no sound";
    EXPECT_EQ(64, facts->width);
    EXPECT_EQ(48, facts->height);
    EXPECT_GT(facts->durationSeconds, 0.0);
}

TEST_F(CaptureRecordingTest, ACameraThatGoesAwayEndsWithAnErrorAndKeepsTheRecording)
{
    const std::string path = sFolder + "/vanished.avi";
    CWebCamAdministrator webCam;
    SetAviVideo(webCam, path);
    webCam.SetVideoDevice(kShortCamera);
    CRecorder recorder;
    webCam.AddListener(&recorder);
    webCam.SetVideoWindow(&window);
    ASSERT_TRUE(webCam.Create());
    ASSERT_TRUE(webCam.Play());
    // Waits for either outcome, so a completion in place of the error fails at the counts below at
    // once and not after a minute's timeout.
    EXPECT_TRUE(PumpUntil(
        [&] { return recorder.Count(msgGraphError) + recorder.Count(msgGraphComplete) > 0; },
        kTimeoutMs, window.GetSafeHwnd()));
    EXPECT_EQ(1, recorder.Count(msgGraphError));
    EXPECT_EQ(0, recorder.Count(msgGraphComplete));
    // Nobody called Stop(): the unhandled error stopped the graph.
    EXPECT_TRUE(webCam.IsStopped());
    webCam.Release();
    webCam.RemoveListener(&recorder);

    EXPECT_TRUE(HasAviIndex(path));
    const auto facts = av::ReadMediaFacts(path);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(1, facts->videoStreams);
    // Eight pictures of 0.1 s make 0.8 s. The tolerance accepts 0.55 to 1.05 s, about two pictures
    // either way.
    EXPECT_NEAR(0.8, facts->durationSeconds, 0.25) << "every picture the camera gave is kept";
}

TEST_F(CaptureRecordingTest, ThreeSecondsOfAnXvfbScreenWithATone)
{
    if (!kttest::HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed, so there is no X11 screen to capture";
    // Declared before the administrator, so the screen being captured is still there when the
    // capture is torn down.
    kttest::StXvfb server(320, 240);
    ASSERT_TRUE(server.Running()) << "Xvfb did not start";
    const std::string path = sFolder + "/screen.avi";
    CScreenCaptureAdministrator screen;
    SetAviVideo(screen, path);
    // Has to follow SetAviVideo, which turns the input's frame rate on; the rate of 10 set next is
    // the one expected in the file.
    screen.SetUseInputFrameRate(false);
    screen.SetFrameRate(10);
    screen.SetCapture(kCaptureFullScreen);
    screen.SetCaptureAudio(true);
    screen.SetAudioSource(kSoundInput);
    screen.SetAudioConnector("Microphone");
    CRecorder recorder;
    screen.AddListener(&recorder);
    screen.SetVideoWindow(&window);
    ASSERT_TRUE(screen.Create());
    // Taken before Play() and compared after Stop() returns, so the measured run includes start-up
    // and shutdown and is a true upper bound. A run of 3.1 s allows a file of up to 3.35 s.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(screen.Play());
    // A screen has no end of its own, so the test waits a fixed time instead of for an event.
    PumpFor(3000, window.GetSafeHwnd());
    EXPECT_TRUE(screen.Stop());
    const double ran =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(0, recorder.Count(msgGraphError));
    screen.Release();
    screen.RemoveListener(&recorder);

    EXPECT_TRUE(HasAviIndex(path));
    const auto facts = av::ReadMediaFacts(path);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ("avi", facts->container);
    EXPECT_EQ(1, facts->videoStreams);
    EXPECT_EQ(1, facts->audioStreams);
    EXPECT_EQ(320, facts->width);
    EXPECT_EQ(240, facts->height);
    EXPECT_NEAR(10.0, facts->frameRate, 0.01);
    EXPECT_EQ(kSampleRate, facts->sampleRate);
    EXPECT_EQ(1, facts->channels);
    // A live source runs in real time: the file is never longer than the run (plus a frame
    // and the sound's last block). How much of the run it holds depends on how soon the graph
    // got going, which on a loaded machine can take most of the three seconds.
    EXPECT_LE(facts->durationSeconds, ran + 0.25);
    EXPECT_GT(facts->durationSeconds, 0.0);
}

} // namespace
} // namespace graphtest
