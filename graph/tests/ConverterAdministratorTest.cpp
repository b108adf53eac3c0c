// The converter administrators: an output that is the input file under another name is refused,
// the input is opened by the name it was given, an unfinished output is removed, and fixture
// clips are converted to AVI (DV, MJPEG, MPEG-4) and to Windows Media of each profile
// version through the real system filters and the engine's own filter modules, each output read
// back by FFmpeg's demuxer.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "graph/admin/CConverterAdministrators.h"
#include "graph/admin/CFilePlaybackAdministrator.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/base/UDirectShowUtils.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "graph/system/CWmProfile.h"
#include "platform/av/Demuxer.h"
#include "platform/av/TestClips.h"
#include "platform/dshow/MediaTypes.h"
#include "platform/user/ModalHook.h"
#include "testsupport/RegisterModules.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace graphtest {
namespace {

// Limit that Convert passes to RunAdministrator for one whole conversion. A run that ends without
// a graph code gives 0, which fails the comparisons with msgGraphComplete.
constexpr int kTimeoutMs = 120000;

// Only the fields that matter here are set; the frame rate stays at the clip writer's default. The
// read-back test relies on the result being 25 frames at 25 per second, thus one second, and on
// 44100 Hz stereo, so changing these values means changing its expectations.
av::testing::ClipSpec Recipe(const char* container, const char* video, const char* audio,
                             int width = 176, int height = 144)
{
    av::testing::ClipSpec recipe;
    recipe.container = container;
    recipe.videoCodec = video;
    recipe.audioCodec = audio;
    recipe.width = width;
    recipe.height = height;
    recipe.frames = 25;
    recipe.sampleRate = 44100;
    recipe.channels = 2;
    return recipe;
}

// A missing file gives -1 and an empty one 0, so the tests can tell an output that was removed
// from one that was created but never filled.
long long FileSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// The folder and the registration result are shared by the whole suite, while com and window are
// made anew for each test. com is declared before window, so it is constructed first and destroyed
// last. As the folder is shared, tests need distinct file names, or they overwrite each other's
// clips.
class ConverterAdministratorTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sFolder = kttest::MakeTempDir("converter");
        // The result is stored, not asserted: tests that need the filter modules skip themselves
        // when it is false, and the refusal and text tests still run.
        sRegistered = kttest::RegisterModules({"ktfvideo.ax", "ktfpace.ax", "ktfsource.ax"});
    }
    void SetUp() override { ASSERT_TRUE(window.CreateEventWindow()); }

    std::string Make(const char* name, const av::testing::ClipSpec& recipe)
    {
        const std::string path = sFolder + "/" + name;
        std::string error;
        // A clip that cannot be written is reported here, but the path is returned all the same,
        // so the calling test goes on and may fail again when it opens the file.
        EXPECT_TRUE(av::testing::WriteClip(recipe, path, &error)) << error;
        return path;
    }

    // Probes the input as the batch list does and copies what it found onto the converter.
    bool SetInput(CVideoConverterAdministrator& converter, const std::string& input)
    {
        // The probe is local to this method, so it is destroyed before the caller starts
        // converting the same file.
        CFilePlaybackAdministrator probe;
        probe.SetFilePath(input.c_str());
        // When the probe cannot open the input, the converter has not been touched yet and the
        // caller decides whether to stop or go on.
        if (!probe.Create())
            return false;
        converter.SetInputFile(input.c_str());
        converter.SetInputSplitterType(probe.GetSplitterType());
        converter.SetInputVideoType(probe.GetVideoType());
        converter.SetInputAudioType(probe.GetAudioType());
        // The converter does not find these values by itself when they are read back as settings;
        // without a duration, for instance, its progress stays 0.
        converter.SetInputDuration(probe.GetDuration());
        converter.SetInputWidth(probe.GetWidth());
        converter.SetInputHeight(probe.GetHeight());
        converter.SetInputFrameRate(probe.GetFrameRate());
        return true;
    }

    // Builds, runs and releases the conversion; the code that ended it (0 when none came).
    LONG Convert(CVideoConverterAdministrator& converter)
    {
        return RunAdministrator(converter, window, kTimeoutMs);
    }

    static std::string sFolder;
    static bool sRegistered;
    StCom com;
    CDirectShowWindow window;
};
std::string ConverterAdministratorTest::sFolder;
bool ConverterAdministratorTest::sRegistered = false;

TEST_F(ConverterAdministratorTest, TheInputFileUnderAnotherNameIsRefusedAsTheOutput)
{
    // The mixed case of the name matters: further down the test asks for the same name in lower
    // case and expects a different file.
    const std::string input = Make("Source.AVI", Recipe("avi", "mjpeg", "pcm_s16le"));
    const long long size = FileSize(input);
    ASSERT_GT(size, 0);
    const std::string linked = sFolder + "/linked.avi";
    const std::string hard = sFolder + "/hard.avi";
    // A symbolic link can be resolved to the original path, but a hard link is a full name of its
    // own, so only comparing the files' identity catches both. The links are asserted because the
    // loop proves nothing if they were not made.
    ASSERT_EQ(0, ::symlink(input.c_str(), linked.c_str()));
    ASSERT_EQ(0, ::link(input.c_str(), hard.c_str()));
    ::mkdir((sFolder + "/sub").c_str(), 0755);
    // The last two names reach the same file by a detour: one goes through sub and back, which
    // needs that folder to exist, the other has a doubled slash and a dot. Comparing the strings
    // would miss both.
    const std::string outputs[] = {input, linked, hard, sFolder + "/sub/../Source.AVI",
                                   sFolder + "//./Source.AVI"};
    for (const std::string& output : outputs) {
        SCOPED_TRACE(output);
        EXPECT_TRUE(IsSameFile(input.c_str(), output.c_str()));
        CVideoConverterAdministrator converter;
        converter.SetInputFile(input.c_str());
        // Containers and codec are filled in as for a real conversion, so that the output name is
        // what sets these runs apart from a valid one.
        converter.SetInputSplitterType(kSplitterAvi);
        converter.SetSplitterType(kSplitterAvi);
        converter.SetVideoCodecDisplayName("MJPEG Compressor");
        converter.SetFilePath(output.c_str());
        EXPECT_FALSE(converter.Create());
        // The refusal leaves no graph behind, and the unchanged size shows that the output was not
        // opened for writing over the input.
        EXPECT_EQ(nullptr, converter.GetGraph());
        EXPECT_EQ(size, FileSize(input)) << "the input is untouched";
    }
    // Another file, and a name that differs only in case on a file system that tells them apart.
    EXPECT_FALSE(IsSameFile(input.c_str(), (sFolder + "/source.avi").c_str()));
    // Neither name exists on disk. A missing output must count as a different file, since that is
    // the normal state before a conversion.
    EXPECT_FALSE(IsSameFile(input.c_str(), (sFolder + "/other.avi").c_str()));

    // The input is kept as given, case and all, and opened so.
    CVideoConverterAdministrator converter;
    converter.SetInputFile(input.c_str());
    EXPECT_EQ(input, std::string(converter.GetInputFile()));
    CAudioConverterAdministrator audio;
    audio.SetInputFile(input.c_str());
    // The audio converter has to refuse as well, here for the symbolic link made above.
    audio.SetFilePath(linked.c_str());
    EXPECT_FALSE(audio.Create());
}

TEST_F(ConverterAdministratorTest, ProgressAndTextFollowTheInputAndOutput)
{
    CVideoConverterAdministrator converter;
    // Neither path exists, and none needs to: the text is put together from the last part of each
    // name, without opening anything.
    converter.SetInputFile("/clips/in.mpg");
    converter.SetFilePath("/out/result.avi");
    EXPECT_STREQ("Converting in.mpg to result.avi", converter.GetText());
    EXPECT_EQ(0.0, converter.GetProgress()) << "no duration, no graph";
    // Sizes are rounded up to the next multiple of the step: 100 becomes 7 x 16 = 112, while 96 is
    // already 6 x 16 and stays. A step of 0 returns the size unchanged, where a plain rounding
    // would divide by zero.
    EXPECT_EQ(112, CVideoConverterAdministrator::AdjustSize(100, 16));
    EXPECT_EQ(96, CVideoConverterAdministrator::AdjustSize(96, 16));
    EXPECT_EQ(7, CVideoConverterAdministrator::AdjustSize(7, 0));
}

TEST_F(ConverterAdministratorTest, AnOutputLeftUnfinishedIsRemovedAndAFinishedOneKept)
{
    if (!sRegistered)
        GTEST_SKIP() << "the filter modules could not be registered";
    // Any message box raised during a conversion is answered with Cancel at once, so that the test
    // does not wait for a user.
    CScopedModalAnswerer answerer([](CModalRequest&, INT_PTR* result) {
        *result = IDCANCEL;
        return true;
    });
    CWindowsMediaSystem system;
    const std::string input = Make("long.avi", [] {
        av::testing::ClipSpec recipe = Recipe("avi", "mjpeg", "pcm_s16le");
        // Ten times the usual length, so that the graph is still running when the first two
        // endings cut it short. With a very short clip it could finish first and the output would
        // count as complete.
        recipe.frames = 250;
        return recipe;
    }());
    enum class EEnd { kReleasedEarly, kStoppedOnError, kCompleted };
    for (EEnd end : {EEnd::kReleasedEarly, EEnd::kStoppedOnError, EEnd::kCompleted}) {
        SCOPED_TRACE(static_cast<int>(end));
        // Each ending writes its own file, so a file kept or removed by one cannot satisfy the
        // check of another.
        const std::string output =
            sFolder + "/end-" + std::to_string(static_cast<int>(end)) + ".avi";
        CVideoConverterAdministrator converter;
        ASSERT_TRUE(SetInput(converter, input));
        converter.SetSplitterType(kSplitterAvi);
        converter.SetVideoCodecDisplayName("MJPEG Compressor");
        converter.SetAudioCodecDisplayName("PCM");
        converter.SetUseInputSize(true);
        converter.SetUseInputFrameRate(true);
        converter.SetFilePath(output.c_str());
        converter.SetVideoWindow(&window);
        switch (end) {
        case EEnd::kCompleted:
            // Convert has already released the graph when the size is read, so this shows that the
            // release after a normal end keeps the file.
            EXPECT_EQ(msgGraphComplete, Convert(converter));
            EXPECT_GT(FileSize(output), 0);
            break;
        case EEnd::kReleasedEarly:
            ASSERT_TRUE(converter.Create());
            ASSERT_TRUE(converter.Play());
            // The same Release that keeps a finished output must delete this one, because no
            // completion was seen before it.
            converter.Release(); // before its end
            EXPECT_EQ(-1, FileSize(output));
            break;
        case EEnd::kStoppedOnError: {
            ASSERT_TRUE(converter.Create());
            ASSERT_TRUE(converter.Play());
            // The graph's error broadcast, as a filter's failure raises it; the owner releases.
            BOOL handled = FALSE;
            const HRESULT error = E_FAIL;
            // The message is handed to the administrator directly, with no filter really failing.
            // Its handler marks the message as handled and stops the graph but does not release
            // it; the file is checked only after the explicit Release.
            converter.ListenToMessage(msgGraphError, &handled, &error);
            EXPECT_TRUE(handled);
            EXPECT_TRUE(converter.IsStopped());
            converter.Release();
            EXPECT_EQ(-1, FileSize(output));
            break;
        }
        }
    }
}

// The picture size the renderer of that name takes in the administrator's graph; 0 x 0 when it
// is not connected.
void RendererPictureSize(CDirectShowAdministrator& administrator, unsigned short& width,
                         unsigned short& height)
{
    // Both sizes are cleared first, so each way out below, from a missing filter to an unconnected
    // pin, reads as 0 x 0, and values left from an earlier call cannot pass for a result.
    width = height = 0;
    IBaseFilter* renderer = nullptr;
    if (administrator.GetGraph()->GetGraph()->FindFilterByName(u"Video", &renderer) != S_OK)
        return;
    IEnumPins* pins = nullptr;
    IPin* pin = nullptr;
    ULONG fetched = 0;
    // Only the first pin is looked at, which is enough for a renderer with a single input.
    if (renderer->EnumPins(&pins) == S_OK && pins->Next(1, &pin, &fetched) == S_OK) {
        AM_MEDIA_TYPE type{};
        // On success the media type is the caller's copy and its format block has to be freed; on
        // failure there is nothing to read or free.
        if (pin->ConnectionMediaType(&type) == S_OK) {
            UDirectShowUtils::GetVideoSize(&type, width, height);
            FreeMediaType(type);
        }
        // Every interface obtained here carries a reference of its own. One left unreleased would
        // keep the filter alive after the administrator lets go of its graph.
        pin->Release();
    }
    if (pins != nullptr)
        pins->Release();
    renderer->Release();
}

TEST_F(ConverterAdministratorTest, TheAdjustedPreviewShowsThePictureAt640ByTheOutputRatio)
{
    if (!sRegistered)
        GTEST_SKIP() << "the filter modules could not be registered";
    const std::string input = Make("preview.avi", Recipe("avi", "mjpeg", "pcm_s16le"));
    struct SCase {
        double outputAspectRatio;
        unsigned short height;
    };
    // The width is fixed at 640 and the height follows from the ratio: 640 / (16/9) = 360 and 640
    // / (4/3) = 480. A ratio of 0 also gives 480, so it is treated like 4:3 and not taken from the
    // clip, whose 176 x 144 would lead to about 524.
    for (const SCase& c : {SCase{16.0 / 9.0, 360}, SCase{4.0 / 3.0, 480}, SCase{0, 480}}) {
        SCOPED_TRACE(c.outputAspectRatio);
        CFileAdjustedPlaybackAdministrator preview;
        preview.SetFilePath(input.c_str());
        preview.SetOutputAspectRatio(c.outputAspectRatio);
        ASSERT_TRUE(preview.Create());
        unsigned short width = 0, height = 0;
        RendererPictureSize(preview, width, height);
        EXPECT_EQ(640, width);
        EXPECT_EQ(c.height, height);
        // The plain playback takes the picture as it is.
        CFilePlaybackAdministrator playback;
        playback.SetFilePath(input.c_str());
        ASSERT_TRUE(playback.Create());
        // The same variables are used again, which works because RendererPictureSize clears them
        // before it looks.
        RendererPictureSize(playback, width, height);
        EXPECT_EQ(176, width);
        EXPECT_EQ(144, height);
    }
}

TEST_F(ConverterAdministratorTest, DvIsWrittenAtItsOwnSizeWhateverSizeWasAskedFor)
{
    if (!sRegistered)
        GTEST_SKIP() << "the filter modules could not be registered";
    CScopedModalAnswerer answerer([](CModalRequest&, INT_PTR* result) {
        *result = IDCANCEL;
        return true;
    });
    CWindowsMediaSystem system;
    const std::string input = Make("small.avi", Recipe("avi", "mjpeg", "pcm_s16le", 320, 240));
    struct SCase {
        bool keepSize;
        unsigned short width, height;
        double rate;
        int dvHeight;
    };
    // The frame rate alone picks the DV height: 25 gives 576 lines and 30000/1001, about 29.97,
    // gives 480. The third case asks for 640 x 480 at 25 and must still come out as 720 x 576.
    const SCase cases[] = {
        {true, 0, 0, 25, 576},
        {true, 0, 0, 30000.0 / 1001, 480},
        {false, 640, 480, 25, 576},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.keepSize) + " " + std::to_string(c.rate));
        CVideoConverterAdministrator converter;
        ASSERT_TRUE(SetInput(converter, input));
        // Two cases share the height 576, so the suffix is needed to keep their files apart.
        const std::string output = sFolder + "/dv-" + std::to_string(c.dvHeight) +
                                   (c.keepSize ? "-kept" : "-set") + ".avi";
        converter.SetFilePath(output.c_str());
        converter.SetSplitterType(kSplitterAvi);
        converter.SetVideoCodecDisplayName("DV Video Encoder");
        converter.SetAudioCodecDisplayName("PCM");
        converter.SetUseInputSize(c.keepSize);
        converter.SetWidth(c.width);
        converter.SetHeight(c.height);
        // The input's rate is switched off so that the rate of the case reaches the encoder and
        // decides the height.
        converter.SetUseInputFrameRate(false);
        converter.SetFrameRate(c.rate);
        ASSERT_EQ(msgGraphComplete, Convert(converter));
        std::string error;
        // The file is read by a demuxer independent of the conversion graph, so the size checked
        // is the one really stored, not the one the converter was told.
        std::unique_ptr<av::Demuxer> demuxer = av::Demuxer::OpenFile(output, std::nullopt, &error);
        ASSERT_NE(nullptr, demuxer) << error;
        const av::StreamInfo* video = demuxer->FirstStream(av::MediaKind::Video);
        ASSERT_NE(nullptr, video);
        EXPECT_EQ("dvvideo", video->codecName);
        EXPECT_EQ(720, video->width);
        EXPECT_EQ(c.dvHeight, video->height);
    }
}

// wmVersion doubles as the switch between the two kinds of output: 0 means AVI with a codec chosen
// by name, any other value means Windows Media with a profile of that version and no codec name.
struct SOutput {
    const char* name;
    ESplitterType type;
    const char* videoCodec;
    unsigned short wmVersion = 0;
};

TEST_F(ConverterAdministratorTest, FixtureClipsConvertToAviAndWindowsMediaAndReadBack)
{
    if (!sRegistered)
        GTEST_SKIP() << "the filter modules could not be registered";
    std::vector<std::string> prompts;
    // The texts are kept as well as answered: they explain a failed conversion, and at the end
    // their absence is itself checked.
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        prompts.push_back(request.text);
        *result = IDCANCEL;
        return true;
    });
    CWindowsMediaSystem system;
    struct SInput {
        const char* name;
        av::testing::ClipSpec recipe;
    };
    const SInput inputs[] = {
        {"mpeg1.mpg", Recipe("mpeg", "mpeg1video", "mp2")},
        {"mpeg2.mpg", Recipe("mpeg", "mpeg2video", "mp2")},
        {"mjpeg.avi", Recipe("avi", "mjpeg", "pcm_s16le")},
        {"dv.avi", Recipe("avi", "dvvideo", "pcm_s16le", 720, 576)},
        {"clip.wmv", Recipe("asf", "wmv2", "wmav2")},
        {"clip.mov", Recipe("mov", "mjpeg", "pcm_s16le")},
        {"clip.mp4", Recipe("mp4", "mpeg4", "aac")},
        // Ogg files give no usable pictures here (the chain has no video decoder) and AC-3 files
        // none at all: no video conversion of them.
    };
    const SOutput outputs[] = {
        {"dv", kSplitterAvi, "DV Video Encoder"},    {"mjpeg", kSplitterAvi, "MJPEG Compressor"},
        {"raw", kSplitterAvi, "Uncompressed Video"}, {"wm4", kSplitterWindowsMedia, nullptr, 4},
        {"wm7", kSplitterWindowsMedia, nullptr, 7},  {"wm8", kSplitterWindowsMedia, nullptr, 8},
        {"wm9", kSplitterWindowsMedia, nullptr, 9},
    };
    for (const SInput& in : inputs) {
        const std::string input = Make(in.name, in.recipe);
        // Not every pair is run, as that would be 49 conversions. Seven inputs to MJPEG plus the
        // six other outputs from MPEG-2 make 13, which still covers each input and each output
        // once.
        for (const SOutput& out : outputs) {
            // Every input to MJPEG; every output from MPEG-2.
            if (std::string(out.name) != "mjpeg" && std::string(in.name) != "mpeg2.mpg")
                continue;
            SCOPED_TRACE(std::string(in.name) + " to " + out.name);
            CVideoConverterAdministrator converter;
            if (!SetInput(converter, input)) {
                // An input that does not open is recorded and skipped so the remaining pairs still
                // run, whereas a failed ASSERT ends the whole test.
                ADD_FAILURE() << "the input does not open";
                continue;
            }
            const std::string output =
                sFolder + "/" + in.name + "-" + out.name + (out.wmVersion ? ".wmv" : ".avi");
            converter.SetFilePath(output.c_str());
            converter.SetSplitterType(out.type);
            converter.SetAudioCodecDisplayName("PCM");
            converter.SetSampleRate(44100);
            converter.SetChannelCount(2);
            const bool dv = std::string(out.name) == "dv";
            // DV has a fixed picture, so its size and rate are given outright; the other outputs
            // take both from the input, and the checks below expect the input's size back.
            converter.SetUseInputSize(!dv);
            converter.SetUseInputFrameRate(!dv);
            if (dv) {
                converter.SetWidth(720);
                converter.SetHeight(576);
                converter.SetFrameRate(25);
            }
            CWmProfile* profile = nullptr;
            if (out.wmVersion != 0) {
                profile = system.FindCloseMatch(out.wmVersion, 300000, true, true);
                ASSERT_NE(nullptr, profile) << "version " << out.wmVersion;
                // The profile is handed over by name, so the converter has to find it again
                // itself.
                converter.SetProfile(profile->GetName());
            } else {
                converter.SetVideoCodecDisplayName(out.videoCodec);
            }
            // Remembered so that a failure quotes only a message raised by this conversion, not
            // one left over from an earlier pair.
            const size_t promptsBefore = prompts.size();
            ASSERT_EQ(msgGraphComplete, Convert(converter))
                << (prompts.size() > promptsBefore ? prompts.back() : std::string("no message"));

            std::string error;
            std::unique_ptr<av::Demuxer> demuxer =
                av::Demuxer::OpenFile(output, std::nullopt, &error);
            ASSERT_NE(nullptr, demuxer) << error;
            const av::StreamInfo* video = demuxer->FirstStream(av::MediaKind::Video);
            const av::StreamInfo* audio = demuxer->FirstStream(av::MediaKind::Audio);
            ASSERT_NE(nullptr, video);
            EXPECT_NE(nullptr, audio);
            // The duration counts units of 100 nanoseconds, so 10000000 is one second. The
            // tolerance of 0.2 leaves room for containers and encoders that add or drop a little
            // at the ends.
            const double seconds = demuxer->Duration() * 1e-7;
            EXPECT_NEAR(1.0, seconds, 0.2);
            // The exact size and rate are checked for AVI only. For Windows Media the test asks
            // merely for a picture that is not empty.
            if (out.wmVersion == 0) {
                EXPECT_EQ(dv ? 720 : in.recipe.width, video->width);
                EXPECT_EQ(dv ? 576 : in.recipe.height, video->height);
                // Asserted because the next line divides by it.
                ASSERT_GT(video->rateDenominator, 0);
                EXPECT_NEAR(25.0, double(video->rateNumerator) / video->rateDenominator, 0.01);
                if (std::string(out.name) == "raw") {
                    EXPECT_EQ("rawvideo", video->codecName);
                    // The codec name is the same for every uncompressed layout, so the pixel
                    // format needs a check of its own.
                    EXPECT_EQ(av::RawVideo::Rgb24, video->rawVideo);
                }
                // A missing audio stream was only reported above, without ending the test, so it
                // can still be null here.
                if (audio != nullptr) {
                    EXPECT_EQ(44100, audio->sampleRate);
                    EXPECT_EQ(2, audio->channels);
                }
            } else {
                EXPECT_GT(video->width, 0);
                EXPECT_GT(video->height, 0);
            }
        }
    }
    // Checked once after all pairs: a conversion that succeeds but raises a message on the way
    // fails here. The text is chosen by condition because front on an empty vector is undefined.
    EXPECT_TRUE(prompts.empty()) << (prompts.empty() ? std::string() : prompts.front());
}

} // namespace
} // namespace graphtest
