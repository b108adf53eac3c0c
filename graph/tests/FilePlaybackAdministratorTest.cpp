// The file playback administrators: the container types tried for a file's extension, and what
// they report of fixture clips the test makes (streams, picture, sound, duration), a sound-only
// file, a file whose video is not wanted, and a paced playback to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CPointerList.h"
#include "graph/admin/CFilePlaybackAdministrator.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "platform/av/TestClips.h"
#include "platform/audio/WaveOut.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace graphtest {
namespace {

// Only the text of the path is looked at, so the files named in these cases need not exist.
std::vector<int> TypesFor(const char* path)
{
    CPointerList list;
    CFilePlaybackAdministrator::FillSplitterTypes(path, list);
    std::vector<int> types;
    for (int i = 0; i < list.GetItemCount(); ++i)
        types.push_back(static_cast<int>(reinterpret_cast<intptr_t>(list.GetAt(i))));
    return types;
}

TEST(FilePlaybackAdministratorTest, TheExtensionChoosesTheOrderOfTheContainerTypes)
{
    // Each row below holds these nine types in its own order, and the Ogg row puts 1000 in front
    // of them. A misleading extension therefore changes the order of the attempts but takes none
    // of these types away.
    const std::vector<int> other = {4, 12, 2, 14, 3, 5, 6, 1, 1001};
    struct SCase {
        const char* path;
        std::vector<int> types;
    };
    // The capital MPG gets a row that differs from the general one, so case does not matter here.
    // The wmv row equals the general one and cannot show whether that extension is recognised.
    const SCase cases[] = {
        {"/clips/clip.MPG", {2, 14, 3, 4, 12, 5, 6, 1, 1001}},
        {"/clips/clip.mp4", {6, 4, 12, 2, 14, 3, 5, 1, 1001}},
        {"/clips/clip.avi", {1, 4, 12, 2, 14, 3, 5, 6, 1001}},
        {"/clips/tone.aiff", {5, 4, 12, 6, 2, 14, 3, 1, 1001}},
        {"/clips/clip.wmv", {4, 12, 2, 14, 3, 5, 6, 1, 1001}},
        {"/clips/clip.ogg", {1000, 5, 6, 4, 12, 2, 14, 3, 1, 1001}},
        {"/clips/clip.ac3", {1001, 5, 6, 4, 12, 2, 14, 3, 1}},
        {"/clips/clip.xyz", other},
        {"/clips/clip", other},
        {"/clips.avi/clip", other}, // the only dot lies in a folder name
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.types, TypesFor(c.path)) << c.path;

    CFilePlaybackAdministrator administrator;
    administrator.SetFilePath("/clips.d/Clip.MPG");
    // Unlike the choice of the row, the extension itself is given back in the case it was written
    // in.
    EXPECT_STREQ("MPG", administrator.GetFileExtension());
    // A second path must replace what was found for the first, even by nothing; the dot in the
    // folder's name does not count.
    administrator.SetFilePath("/clips.d/clip");
    EXPECT_STREQ("", administrator.GetFileExtension());
}

TEST(FilePlaybackAdministratorTest, ThePreviewIs640WideAtTheOutputAspectRatio)
{
    // The height is 640 divided by the ratio: 640 / (16 / 9) = 360, and 640 / (4 / 3) = 480.
    EXPECT_EQ(360, CFileAdjustedPlaybackAdministrator::PreviewHeight(16.0 / 9.0));
    EXPECT_EQ(480, CFileAdjustedPlaybackAdministrator::PreviewHeight(4.0 / 3.0));
    // A ratio of 0 stands for none known and cannot be divided by; the result is the height of a
    // 4:3 picture.
    EXPECT_EQ(480, CFileAdjustedPlaybackAdministrator::PreviewHeight(0));
}

// An empty codec name leaves that stream out of the clip, and the tests read the same emptiness
// back as what to expect. The frame rate keeps the default of ClipSpec.
av::testing::ClipSpec Recipe(const char* container, const char* video, const char* audio)
{
    av::testing::ClipSpec recipe;
    recipe.container = container;
    recipe.videoCodec = video;
    recipe.audioCodec = audio;
    recipe.width = 176;
    recipe.height = 144;
    recipe.frames = 25;
    recipe.sampleRate = 22050;
    recipe.channels = 1;
    return recipe;
}

// DV: 720 x 576 at 25 frames a second with 48 kHz stereo sound.
av::testing::ClipSpec DvRecipe()
{
    // DV allows only fixed picture sizes, so the small picture of the general recipe would not do.
    av::testing::ClipSpec recipe = Recipe("avi", "dvvideo", "pcm_s16le");
    recipe.width = 720;
    recipe.height = 576;
    recipe.sampleRate = 48000;
    recipe.channels = 2;
    return recipe;
}

// The clips are written by the tests themselves into one folder shared by the whole suite, so each
// test has to use file names of its own.
class FilePlaybackClipsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { sFolder = kttest::MakeTempDir("playback"); }
    std::string Make(const char* name, const av::testing::ClipSpec& recipe)
    {
        const std::string path = sFolder + "/" + name;
        std::string error;
        // An ASSERT may only stand in a function returning void, so a failed write is recorded and
        // the path is returned all the same.
        EXPECT_TRUE(av::testing::WriteClip(recipe, path, &error)) << error;
        return path;
    }

    // Static because SetUpTestSuite runs once, before any object of the fixture exists.
    static std::string sFolder;
    StCom com;
};
std::string FilePlaybackClipsTest::sFolder;

TEST_F(FilePlaybackClipsTest, ReportsWhatEachClipHolds)
{
    struct SCase {
        const char* name;
        av::testing::ClipSpec recipe;
        ESplitterType type; // the first of its extension's row that opens it
        ESplitterType alternative = kSplitterDetect; // or this one, where the first is missing
    };
    // The expected type names the chain that opened the file, not its codec: the MPEG-2 clip also
    // comes under the MPEG-1 type, as the first of its row to succeed.
    const SCase cases[] = {
        {"mjpeg.avi", Recipe("avi", "mjpeg", "pcm_s16le"), kSplitterAvi},
        {"raw.avi", Recipe("avi", "rawvideo", ""), kSplitterAvi},
        {"mpeg1.mpg", Recipe("mpeg", "mpeg1video", "mp2"), kSplitterMpeg1},
        {"mpeg2.mpg", Recipe("mpeg", "mpeg2video", "mp2"), kSplitterMpeg1},
        {"tone.wav", Recipe("wav", "", "pcm_s16le"), kSplitterWav},
        {"dv.avi", DvRecipe(), kSplitterAvi},
        {"clip.wmv", Recipe("asf", "wmv2", "wmav2"), kSplitterWindowsMedia,
         kSplitterWindowsMediaIcm},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Make(c.name, c.recipe);
        // A new administrator for each clip, since the splitter type survives Release and would
        // carry over into the next case.
        CFilePlaybackAdministrator administrator;
        administrator.SetFilePath(path.c_str());
        ASSERT_TRUE(administrator.Create());
        const bool video = !c.recipe.videoCodec.empty();
        const bool audio = !c.recipe.audioCodec.empty();
        const ESplitterType opened = administrator.GetSplitterType();
        EXPECT_TRUE(opened == c.type || opened == c.alternative) << opened;
        EXPECT_EQ(video, administrator.HasVideo());
        EXPECT_EQ(audio, administrator.HasAudio());
        // The type getters must agree with HasVideo and HasAudio: a stream the file lacks reads as
        // none, not as detect.
        EXPECT_EQ(video, administrator.GetVideoType() != kVideoNone);
        EXPECT_EQ(audio, administrator.GetAudioType() != kAudioNone);
        if (video) {
            EXPECT_EQ(c.recipe.width, administrator.GetWidth());
            EXPECT_EQ(c.recipe.height, administrator.GetHeight());
            EXPECT_NEAR(c.recipe.rateNumerator / double(c.recipe.rateDenominator),
                        administrator.GetFrameRate(), 0.01);
        }
        if (audio) {
            EXPECT_EQ(static_cast<ULONG>(c.recipe.sampleRate), administrator.GetSampleRate());
            EXPECT_EQ(c.recipe.channels, administrator.GetChannelCount());
            // 16 is expected of the MPEG and Windows Media clips as well, not just of those
            // recorded as 16-bit PCM.
            EXPECT_EQ(16, administrator.GetBitsPerSample());
        }
        const double seconds =
            c.recipe.frames * c.recipe.rateDenominator / double(c.recipe.rateNumerator);
        // 25 frames at 25 a second make 1 second. The margin allows for sound that ends on a whole
        // codec frame: 1152 samples of mp2 at 22050 Hz last about 0.05 seconds.
        EXPECT_NEAR(seconds, administrator.GetDuration(), 0.15);
        administrator.Release();
        EXPECT_EQ(0, administrator.GetWidth()) << "the chain's findings go with it";
        EXPECT_EQ(opened, administrator.GetSplitterType()) << "the type is kept";
    }
}

TEST_F(FilePlaybackClipsTest, AFileNoChainOpensOrAnEmptyPathFails)
{
    CFilePlaybackAdministrator administrator;
    // No path has been set yet, so there is nothing to choose a chain for.
    EXPECT_FALSE(administrator.Create());
    // The extension is a known one, so the usual row of types is tried and every chain has to fail
    // on the content.
    const std::string path = sFolder + "/not-media.avi";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("no media here", file);
    // Closing writes the buffered text out, so the file is complete before Create reads it.
    std::fclose(file);
    administrator.SetFilePath(path.c_str());
    EXPECT_FALSE(administrator.Create());
    // A failed Create leaves no graph behind, so callers can tell from the null pointer that there
    // is nothing to play.
    EXPECT_EQ(nullptr, administrator.GetGraph());
}

TEST_F(FilePlaybackClipsTest, VideoNotWantedIsNotConnectedButStillReported)
{
    const std::string path = Make("wanted.avi", Recipe("avi", "mjpeg", "pcm_s16le"));
    CFilePlaybackAdministrator administrator;
    administrator.SetFilePath(path.c_str());
    // Has to come before Create, which makes the connections.
    administrator.SetWantVideo(false);
    ASSERT_TRUE(administrator.Create());
    // HasVideo tells what the file holds, not what is connected, so it cannot be used to find out
    // whether a picture will be shown.
    EXPECT_TRUE(administrator.HasVideo());
    IGraphBuilder* builder = administrator.GetGraph()->GetGraph();
    IBaseFilter* renderer = nullptr;
    // The renderer is in the graph even when the video is not wanted, so its absence would be a
    // failure here; only its pins are left free.
    ASSERT_EQ(S_OK, builder->FindFilterByName(u"Video", &renderer));
    IEnumPins* pins = nullptr;
    ASSERT_EQ(S_OK, renderer->EnumPins(&pins));
    IPin* pin = nullptr;
    ULONG fetched = 0;
    int connected = 0;
    while (pins->Next(1, &pin, &fetched) == S_OK) {
        IPin* peer = nullptr;
        // ConnectedTo fails on a free pin and leaves no peer. On success it adds a reference,
        // which is released along with the one that Next gave for the pin.
        if (pin->ConnectedTo(&peer) == S_OK && peer != nullptr) {
            ++connected;
            peer->Release();
        }
        pin->Release();
    }
    pins->Release();
    renderer->Release();
    EXPECT_EQ(0, connected);
}

TEST_F(FilePlaybackClipsTest, APlaybackRunsPacedToItsEndThroughTheWindow)
{
    WaveOutUseNullDevice(true); // plays aloud on the null device, without a sound device
    const std::string path = Make("play.avi", Recipe("avi", "mjpeg", "pcm_s16le"));
    // Declared before the administrator, so that it is destroyed after it and the pointer passed
    // to SetVideoWindow stays valid throughout.
    CDirectShowWindow window;
    ASSERT_TRUE(window.CreateEventWindow());
    CFilePlaybackAdministrator administrator;
    administrator.SetFilePath(path.c_str());
    // Given before a graph exists; Create then attaches its graph to the window, which the check
    // after it confirms from both sides.
    administrator.SetVideoWindow(&window);
    CRecorder recorder;
    administrator.AddListener(&recorder);
    ASSERT_TRUE(administrator.Create());
    EXPECT_EQ(administrator.GetGraph(), window.GetGraph());
    ASSERT_TRUE(administrator.Play());
    IReferenceClock* clock = nullptr;
    IMediaFilter* media = nullptr;
    administrator.GetGraph()->GetGraph()->QueryInterface(IID_IMediaFilter,
                                                         reinterpret_cast<void**>(&media));
    ASSERT_NE(nullptr, media);
    // A graph without a clock yields null here and would run as fast as its filters can.
    // QueryInterface and GetSyncSource each add a reference, hence the two releases.
    media->GetSyncSource(&clock);
    media->Release();
    EXPECT_NE(nullptr, clock) << "a playback graph is paced";
    if (clock != nullptr)
        clock->Release();
    // Graph events arrive as messages of the window, so they have to be pumped; merely sleeping
    // would never deliver the completion. The limit is far above the clip's single second.
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(msgGraphComplete) > 0; }, 20000,
                          window.GetSafeHwnd()));
    // The recorder only counts and does not mark the completion as handled, so the graph stops by
    // itself.
    EXPECT_TRUE(administrator.IsStopped());
    // Release comes first, so that the playback is gone before the null device is switched off.
    administrator.Release();
    WaveOutUseNullDevice(false);
}

} // namespace
} // namespace graphtest
