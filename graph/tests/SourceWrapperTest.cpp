// Source wrappers: the file source the graph picks, the readers loaded by class id and their
// pins, and the sources that take their settings at Create, over stand-ins registered under
// the class ids they wrap.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "graph/wrappers/CAudioCdTrackFilter.h"
#include "graph/wrappers/CCaptureScreenFilter.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/wrappers/CFileSourceFilter.h"
#include "graph/wrappers/CSlideShowFilter.h"
#include "graph/wrappers/CTestSignalSources.h"
#include "graph/wrappers/CWmvFileSourceFilter.h"
#include "graph/base/UWideText.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"
#include "platform/av/TestClips.h"
#include "platform/com/ComRuntime.h"
#include "testsupport/TempHome.h"

namespace graphtest {
namespace {

// The counter sits behind a function because the prompter below is a plain function pointer and
// cannot carry state of its own. SetUp sets it back to 0 for each test.
int& PromptCalls()
{
    static int calls = 0;
    return calls;
}
// Takes the place of the creation message: it only counts that a message was asked for, so no test
// waits for an answer.
bool CountPrompt(const char*, const char*)
{
    ++PromptCalls();
    return false;
}

class SourceWrapperTest : public testing::Test {
protected:
    void SetUp() override
    {
        StandInCalls().clear();
        PromptCalls() = 0;
        // Both prompter settings are static members of CDirectShowFilter and so apply to every
        // filter in the process. Prompting is switched on here so that a count of 0 means a
        // wrapper chose to stay silent, not that messages were off.
        CDirectShowFilter::sCreateErrorPrompter = &CountPrompt;
        CDirectShowFilter::sPromptError = true;
        ASSERT_TRUE(graph.Create());
    }
    // Undoes the static settings, which would otherwise leak into other tests in the same program.
    // GoogleTest calls this even when SetUp failed at its last step.
    void TearDown() override
    {
        CDirectShowFilter::sCreateErrorPrompter = nullptr;
        CDirectShowFilter::sPromptError = false;
    }
    // A default stream writes six significant digits without trailing zeros: 25.0 gives "25",
    // 29.97 gives "29.97" and 16.0 / 9.0 gives "1.77778". Expected log entries are built with it
    // so that they match numbers logged in that form.
    static std::string Text(double value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }
    // The connectable name of a resolved pin; empty when it resolves to none.
    static std::string PinName(CFilterPin* pin)
    {
        IPin* live = pin->GetPin();
        if (live == nullptr)
            return "";
        PIN_INFO info{};
        live->QueryPinInfo(&info);
        // QueryPinInfo returns the owning filter with an added reference. Without this Release
        // each call would leave one behind and the filter would stay alive after its wrapper let
        // go.
        if (info.pFilter != nullptr)
            info.pFilter->Release();
        return UWideText::ToMultiByte(info.achName);
    }

    StCom com;
    CDirectShowGraph graph;
};

TEST_F(SourceWrapperTest, TheFileSourceOpensAFileOnceAndFailsSilentlyOnAMissingOne)
{
    const std::string folder = kttest::MakeTempDir();
    // A path with spaces and non-ASCII letters, longer than any fixed path buffer would hold.
    std::string deep = folder;
    // Each level adds a slash and 120 equal letters, so three levels add 363 characters to the
    // temporary folder. That is beyond the classic 260 character limit, while each single folder
    // name stays short enough for common file systems.
    for (int level = 0; level < 3; ++level)
        deep += "/" + std::string(120, static_cast<char>('a' + level));
    std::filesystem::create_directories(deep);
    const std::string path = deep + "/söund clip.wav";
    av::testing::ClipSpec setup;
    setup.container = "wav";
    setup.audioCodec = "pcm_s16le";
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(setup, path, &error)) << error;

    CFileSourceFilter source(&graph, "File");
    source.SetFilePath(path.c_str());
    ASSERT_TRUE(source.Create());
    // Kept only to compare addresses after the second Create. The test takes no reference of its
    // own, so it must not release this pointer.
    IBaseFilter* first = source.GetFilter();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(source.GetOutputPin()->GetPin(), nullptr);
    // The source that read the file was given the whole path.
    void* object = nullptr;
    // QueryInterface adds a reference, which loader->Release() below gives back. The path from
    // GetCurFile is allocated for the caller and has to be freed with CoTaskMemFree.
    ASSERT_TRUE(SUCCEEDED(first->QueryInterface(IID_IFileSourceFilter, &object)));
    auto* loader = static_cast<IFileSourceFilter*>(object);
    LPOLESTR loaded = nullptr;
    ASSERT_TRUE(SUCCEEDED(loader->GetCurFile(&loaded, nullptr)));
    EXPECT_EQ(UWideText::ToMultiByte(loaded), path);
    CoTaskMemFree(loaded);
    loader->Release();

    // A wrapper that already holds a filter refuses another Create and leaves the held one
    // untouched, rather than replacing it.
    EXPECT_FALSE(source.Create());
    EXPECT_EQ(source.GetFilter(), first); // the first filter stays

    CFileSourceFilter missing(&graph, "Missing");
    missing.SetFilePath((folder + "/no such file.avi").c_str());
    EXPECT_FALSE(missing.Create());
    EXPECT_EQ(missing.GetFilter(), nullptr);
    // The counter runs from SetUp on, so 0 covers the refused second Create as well as the missing
    // file, although prompting is switched on.
    EXPECT_EQ(PromptCalls(), 0);

    // The path is the one that opened above, so only the null graph can be the reason for this
    // failure.
    CFileSourceFilter noGraph(nullptr, "File");
    noGraph.SetFilePath(path.c_str());
    EXPECT_FALSE(noGraph.Create());
}

TEST_F(SourceWrapperTest, TheWindowsMediaSourceLoadsThePathAndFindsItsPinsByPosition)
{
    // Audio first: by position the "Video Out" pin is the first output, whatever it carries.
    StStandIn standIn(
        CLSID_WindowsMediaSource,
        {{{u"Raw Audio 0", MEDIATYPE_Audio}, {u"Raw Video 1", MEDIATYPE_Video}}, true});
    if (!standIn.Registered())
        GTEST_SKIP() << "the platform registers its own Windows Media source";
    CWmvFileSourceFilter source(&graph, "File");
    source.SetFilePath("/media/clips/a clip.wmv");
    ASSERT_TRUE(source.Create());
    // Create itself loads the path, exactly once, and the space in the file name arrives
    // unchanged.
    EXPECT_EQ(StandInCalls(), std::vector<std::string>{"Load /media/clips/a clip.wmv"});
    EXPECT_EQ(PinName(source.GetVideoOutPin()), "Raw Audio 0");
    EXPECT_EQ(PinName(source.GetAudioOutPin()), "Raw Video 1");
    source.Release();
    EXPECT_EQ(source.GetFilter(), nullptr);
}

TEST_F(SourceWrapperTest, TheAsfReaderAndTheQuickTimeSourceFindTheirPinsByType)
{
    // Audio comes first on purpose: a lookup by position would return the audio pin as video, so
    // the names checked below prove a lookup by type.
    const SStandInShape audioFirst{
        {{u"Audio Track", MEDIATYPE_Audio}, {u"Video Track", MEDIATYPE_Video}}, true};
    const SStandInShape audioOnly{{{u"Audio Track", MEDIATYPE_Audio}}, true};
    {
        StStandIn standIn(CLSID_WMAsfReader, audioFirst);
        // The skip leaves the whole test, not just this block, so the second ASF block can do
        // without a check of its own.
        if (!standIn.Registered())
            GTEST_SKIP() << "the platform registers its own ASF reader";
        CAsfReader reader(&graph, "File");
        // The pin objects and their names exist before Create. Only GetPin needs the created
        // filter to resolve to a live pin.
        EXPECT_STREQ(reader.GetVideoOutPin()->GetName(), "Video");
        EXPECT_STREQ(reader.GetAudioOutPin()->GetName(), "Audio");
        ASSERT_TRUE(reader.Create());
        EXPECT_EQ(PinName(reader.GetVideoOutPin()), "Video Track");
        EXPECT_EQ(PinName(reader.GetAudioOutPin()), "Audio Track");
    }
    {
        StStandIn standIn(CLSID_WMAsfReader, audioOnly);
        CAsfReader reader(&graph, "File");
        ASSERT_TRUE(reader.Create());
        // A missing stream is no error: Create succeeds, the video pin object is still there, and
        // only its live pin is null. Callers have to test GetPin and not the pin object.
        EXPECT_EQ(reader.GetVideoOutPin()->GetPin(), nullptr);
        EXPECT_EQ(PinName(reader.GetAudioOutPin()), "Audio Track");
    }
    {
        StStandIn standIn(kClsidQuickTimeDecoder, audioFirst);
        ASSERT_TRUE(standIn.Registered());
        CQuickTimeDecoder movie(&graph, "File");
        ASSERT_TRUE(movie.Create());
        EXPECT_EQ(PinName(movie.GetVideoOutPin()), "Video Track");
        EXPECT_EQ(PinName(movie.GetAudioOutPin()), "Audio Track");
    }
}

TEST_F(SourceWrapperTest, AReaderThatRefusesTheFileOrCannotLoadIsReleased)
{
    struct SCase {
        const char* what;
        bool fileSource;
        HRESULT load;
    };
    // The first case offers the file interface but its load returns E_FAIL. The second has no file
    // interface at all, so its S_OK is never used. Both must end in the same state, with no filter
    // held.
    for (const SCase& c :
         {SCase{"refuses the file", true, E_FAIL}, SCase{"has no file source", false, S_OK}}) {
        SCOPED_TRACE(c.what);
        SStandInShape setup{{{u"Video", MEDIATYPE_Video}}, c.fileSource, c.load};
        StStandIn standIn(kClsidQuickTimeDecoder, setup);
        CQuickTimeDecoder movie(&graph, "File");
        movie.SetFilePath("/x.mov");
        EXPECT_FALSE(movie.Create());
        EXPECT_EQ(movie.GetFilter(), nullptr);
        // The pin object outlives the released filter and can still be asked. It must resolve to
        // null and not to a pin of the filter that is gone.
        EXPECT_EQ(movie.GetVideoOutPin()->GetPin(), nullptr);
    }
    // Without any class registered the creation message is shown for this own component, and
    // the DirectX one for the Windows Media source; the ASF reader stays silent.
    CQuickTimeDecoder movie(&graph, "File");
    EXPECT_FALSE(movie.Create());
    // The count includes the two failed Creates in the loop, so 1 means that they showed nothing
    // and only the attempt without a registered class did.
    EXPECT_EQ(PromptCalls(), 1);
    EXPECT_FALSE(movie.GetCreateErrorText().empty());
    // This reader and the Windows Media source below are never created. Their message texts can be
    // read straight after construction.
    CAsfReader reader(&graph, "File");
    EXPECT_TRUE(reader.GetCreateErrorText().empty());
    CWmvFileSourceFilter wmv(&graph, "File");
    EXPECT_FALSE(wmv.GetCreateErrorButton().empty());
}

TEST_F(SourceWrapperTest, ScreenCaptureHandsItsSettingsOverOnceInOrder)
{
    // The shape is filled by position: pins, file source, load result, screen capture, still
    // pictures, CD track. A new member in the middle would shift these flags without an error
    // wherever the types still convert.
    StStandIn standIn(kClsidScreenCapture, {{{u"Video Pin", MEDIATYPE_Video}}, false, S_OK, true});
    ASSERT_TRUE(standIn.Registered());
    {
        CCaptureScreenFilter capture(&graph, "Screen Capture");
        ASSERT_TRUE(capture.Create());
        // No setter was called, so these are the wrapper's defaults. Create sends all nine
        // settings, including those nobody changed.
        const std::vector<std::string> defaults{
            "SetCapture 0",    "SetX 0",         "SetY 0",
            "SetWidth 320",    "SetHeight 240",  "SetWindow none",
            "SetWantCursor 1", "SetBlockSize 4", "SetFrameRate " + Text(25.0)};
        EXPECT_EQ(StandInCalls(), defaults);
        EXPECT_EQ(PinName(capture.GetOutputPin()), "Video Pin");
        // A setting changed after Create does not reach the created filter.
        capture.SetWidth(64);
        EXPECT_EQ(StandInCalls().size(), defaults.size());
    }
    // Drops the first filter's nine calls so that the second comparison starts from an empty log.
    StandInCalls().clear();
    CCaptureScreenFilter capture(&graph, "Screen Capture");
    capture.SetCapture(kCaptureRectangle);
    capture.SetX(10);
    capture.SetY(20);
    capture.SetWidth(640);
    capture.SetHeight(480);
    capture.SetCaptureCursor(false);
    capture.SetBlockSize(16);
    capture.SetFrameRate(29.97);
    ASSERT_TRUE(capture.Create());
    // No window was set, so "none" is still sent. The cursor flag false arrives as 0, and
    // kCaptureRectangle arrives as 100.
    const std::vector<std::string> set{
        "SetCapture 100",  "SetX 10",         "SetY 20",
        "SetWidth 640",    "SetHeight 480",   "SetWindow none",
        "SetWantCursor 0", "SetBlockSize 16", "SetFrameRate " + Text(29.97)};
    EXPECT_EQ(StandInCalls(), set);
}

TEST_F(SourceWrapperTest, TheSlideShowHandsItsSlidesToTheFilterAndKeepsNone)
{
    StStandIn standIn(kClsidStillPictures,
                      {{{u"Video Pin", MEDIATYPE_Video}}, false, S_OK, false, true});
    ASSERT_TRUE(standIn.Registered());
    CSlideShowFilter slides(&graph, "Slide Shows");
    slides.SetSlideWidth(720);
    slides.SetSlideHeight(576);
    // AddSlide takes the aspect ratio before the duration, while the filter gets the duration
    // first. So 0.0 and 2.5 here become "2.5 0" in the log, and the differing values would expose
    // a swap.
    slides.AddSlide("/p/one.jpg", 0.0, 2.5);
    slides.AddSlide("/p/two.png", 16.0 / 9.0, 4.0);
    slides.AddSlide("/p/three.bmp", 4.0 / 3.0, 1.0);
    ASSERT_TRUE(slides.Create());
    const std::vector<std::string> expected{
        "SetWidth 720", "SetHeight 576", "AddFile /p/one.jpg " + Text(2.5) + " " + Text(0.0),
        "AddFile /p/two.png " + Text(4.0) + " " + Text(16.0 / 9.0),
        "AddFile /p/three.bmp " + Text(1.0) + " " + Text(4.0 / 3.0)};
    EXPECT_EQ(StandInCalls(), expected);
    // After a successful Create the wrapper's list is empty, so slides wanted for another filter
    // have to be added again.
    EXPECT_EQ(slides.GetSlideCount(), 0);
}

TEST_F(SourceWrapperTest, ASlideShowWhoseFilterCannotBeMadeKeepsItsSlides)
{
    // Registered without the pictures' settings: the filter is made, then released.
    StStandIn standIn(kClsidStillPictures, {{{u"Video Pin", MEDIATYPE_Video}}});
    CSlideShowFilter slides(&graph, "Slide Shows");
    slides.AddSlide("/p/one.jpg", 0.0, 2.0);
    EXPECT_FALSE(slides.Create());
    EXPECT_EQ(slides.GetFilter(), nullptr);
    // The slides are given up only once the filter has taken them. A failed Create leaves the list
    // complete, so a caller can try again without adding them anew.
    ASSERT_EQ(slides.GetSlideCount(), 1);
    EXPECT_EQ(slides.GetSlide(0)->path, "/p/one.jpg");
}

TEST_F(SourceWrapperTest, TheSlideHandlerCopiesItsSlidesAndEmptiesItself)
{
    CSlideShowHandler from;
    from.SetSlideWidth(100);
    from.SetSlideHeight(50);
    from.AddSlide("a", 1.5, 3.0);
    // A null path is accepted and stored as an empty one. It still counts as a slide and is found
    // at index 2 of the target below.
    from.AddSlide(nullptr, 0.0, 1.0);
    CSlideShowHandler to;
    // Copying appends: this slide keeps index 0 and the two from the source follow at 1 and 2,
    // which makes three. The slide size, in contrast, is overwritten with 100 by 50.
    to.AddSlide("kept", 0.0, 0.0);
    from.CopySlideShowInfoTo(&to);
    EXPECT_EQ(from.GetSlideCount(), 0);
    ASSERT_EQ(to.GetSlideCount(), 3);
    EXPECT_EQ(to.GetSlideWidth(), 100);
    EXPECT_EQ(to.GetSlideHeight(), 50);
    EXPECT_EQ(to.GetSlide(1)->path, "a");
    EXPECT_EQ(to.GetSlide(1)->aspectRatio, 1.5);
    EXPECT_EQ(to.GetSlide(1)->duration, 3.0);
    EXPECT_EQ(to.GetSlide(2)->path, "");
    // A null target receives nothing, yet the source is emptied all the same: the count falls from
    // 3 to 0. Passing null therefore discards the slides.
    to.CopySlideShowInfoTo(nullptr);
    EXPECT_EQ(to.GetSlideCount(), 0);
}

TEST_F(SourceWrapperTest, TheCdTrackSourceTakesAdapterTargetAndTrack)
{
    StStandIn standIn(kClsidAudioCdTrackSource,
                      {{{u"Audio", MEDIATYPE_Audio}}, false, S_OK, false, false, true});
    ASSERT_TRUE(standIn.Registered());
    CAudioCdTrackFilter track(&graph, "Audio Track");
    track.SetAdapterId(1);
    track.SetScsiId(3);
    track.SetTrackNumber(12);
    ASSERT_TRUE(track.Create());
    EXPECT_EQ(StandInCalls(),
              (std::vector<std::string>{"SetAdapterId 1", "SetScsiId 3", "SetTrackNumber 12"}));
    track.Release();
    EXPECT_EQ(track.GetFilter(), nullptr);
    // The interface id the CD track source answers to.
    EXPECT_EQ(GuidToString(kIidAudioCdTrackSettings), "{2FA24AF9-44B3-43E8-97AB-5F83E557AD14}");
}

TEST_F(SourceWrapperTest, TestSignalSourcesUseTheirFirstOutputAndFailSilently)
{
    // The wrappers are built before their classes are registered. That works because the class is
    // needed at Create and not in the constructor.
    CAudioTestSource audio(&graph, "Audio Test");
    CVideoTestSource video(&graph, "Video Test");
    EXPECT_TRUE(audio.GetCreateErrorText().empty());
    EXPECT_TRUE(video.GetCreateErrorText().empty());
    StStandIn audioStandIn(kClsidAudioTestSource, {{{u"Tone", MEDIATYPE_Audio}}});
    StStandIn videoStandIn(kClsidVideoTestSource, {{{u"Bars", MEDIATYPE_Video}}});
    if (!audioStandIn.Registered() || !videoStandIn.Registered())
        GTEST_SKIP() << "the platform registers its own test sources";
    ASSERT_TRUE(audio.Create());
    ASSERT_TRUE(video.Create());
    EXPECT_EQ(PinName(audio.GetOutputPin()), "Tone");
    EXPECT_EQ(PinName(video.GetOutputPin()), "Bars");
}

} // namespace
} // namespace graphtest
