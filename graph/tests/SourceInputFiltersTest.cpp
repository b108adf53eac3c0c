// The CD, slide-show and test-source chains over stand-ins.
#include <gtest/gtest.h>

#include <string>

#include "graph/base/CDirectShowGraph.h"
#include "graph/input/CSourceInputFilters.h"
#include "testsupport/graph/GraphTestFilters.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"

namespace graphtest {
namespace {

// Members are destroyed in reverse order, so graph goes away before com, on which its COM objects
// depend. Keep com declared first.
class SourceInputFiltersTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The call log is reached through one function and outlives a single test, so it is
        // emptied here. Otherwise the exact comparisons below would also see calls from earlier
        // tests.
        StandInCalls().clear();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // graph that was not created.
        ASSERT_TRUE(graph.Create());
    }
    StCom com;
    CDirectShowGraph graph;
};

TEST_F(SourceInputFiltersTest, TheCdChainFeedsTheTrackThroughTheDoubleBuffer)
{
    SStandInShape track{{{u"Audio", MEDIATYPE_Audio, false, false, {AudioType(44100, 2, 16)}}}};
    track.cdTrack = true;
    // Registered outside the inner block because both chains need the track. The two buffers share
    // one class id, so the first one's scope ends before the second is declared.
    StStandIn trackClass(kClsidAudioCdTrackSource, track);
    {
        // A double buffer that takes no audio: the track cannot be connected.
        StStandIn buffer(kClsidDoubleBuffer,
                         {{{u"Input", MEDIATYPE_Video, true}, {u"Output", MEDIATYPE_Audio}}});
        CAudioCdInputFilters chain(&graph);
        EXPECT_FALSE(chain.Create());
        chain.Release();
    }
    StandInCalls().clear();
    StStandIn buffer(kClsidDoubleBuffer,
                     {{{u"Input", MEDIATYPE_Audio, true},
                       {u"Output", MEDIATYPE_Audio, false, false, {AudioType(44100, 2, 16)}}}});
    CAudioCdInputFilters chain(&graph);
    // Three different values, set before Create, so that a swapped or reordered hand-over shows in
    // the exact log comparison.
    chain.SetAdapterId(2);
    chain.SetScsiId(5);
    chain.SetTrackNumber(7);
    ASSERT_TRUE(chain.Create());
    EXPECT_EQ(StandInCalls(),
              (std::vector<std::string>{"SetAdapterId 2", "SetScsiId 5", "SetTrackNumber 7"}));
    ASSERT_NE(chain.GetAudioOutPin(), nullptr);
    // The pin's owner is the buffer and not the track, which shows that the chain's audio output
    // lies behind the buffer.
    EXPECT_EQ(chain.GetAudioOutPin()->GetFilter()->GetName(), std::string("Double Buffer"));
    EXPECT_EQ(chain.GetVideoOutPin(), nullptr);
    double position = 0;
    // Even a successfully created CD chain reports no position: the call returns false.
    EXPECT_FALSE(chain.GetPosition(position));
    chain.Release();
}

TEST_F(SourceInputFiltersTest, ASlideShowPassesItsSlidesOnAndFailsWhenItsAudioFileCannotBeOpened)
{
    SStandInShape pictures{{{u"Video Pin", MEDIATYPE_Video, false, false, {SourceType()}}}};
    pictures.stillPictures = true;
    StStandIn picturesClass(kClsidStillPictures, pictures);
    {
        CSlideShowInputFilters chain(&graph);
        chain.SetSlideWidth(640);
        chain.SetSlideHeight(360);
        chain.AddSlide("/p/a.jpg", 0.0, 3.0);
        ASSERT_TRUE(chain.Create());
        // One call each for width, height and the single slide make three. Every further slide
        // would add one more.
        EXPECT_EQ(StandInCalls().size(), 3u);
        EXPECT_EQ(StandInCalls()[0], "SetWidth 640");
        EXPECT_EQ(StandInCalls()[1], "SetHeight 360");
        EXPECT_NE(chain.GetVideoOutPin(), nullptr);
        EXPECT_EQ(chain.GetAudioOutPin(), nullptr);
        chain.Release();
    }
    // An audio file whose audio type stays at "none": neither of its streams is wanted.
    StStandIn source(CLSID_AsyncReader, {{{u"Output", MEDIATYPE_Stream}}, true});
    StStandIn wav(CLSID_WAVEParser,
                  {{{u"Input", GUID_NULL, true},
                    {u"output", MEDIATYPE_Audio, false, false, {AudioType(8000, 1, 16)}}}});
    {
        CSlideShowInputFilters chain(&graph);
        chain.SetAudioFile("/music/a.wav");
        chain.SetAudioFileSplitterType(kSplitterWav);
        EXPECT_FALSE(chain.Create());
        chain.Release();
    }
    CSlideShowInputFilters chain(&graph);
    chain.SetAudioFile("/music/a.wav");
    chain.SetAudioFileSplitterType(kSplitterWav);
    // This is the only setting that differs from the failing chain above, so the success comes
    // from asking for the audio type to be detected.
    chain.SetAudioFileAudioType(kAudioDetect);
    ASSERT_TRUE(chain.Create());
    ASSERT_NE(chain.GetAudioOutPin(), nullptr);
    EXPECT_EQ(chain.GetAudioOutPin()->GetFilter()->GetName(), std::string("Splitter"));
    chain.Release();
}

TEST_F(SourceInputFiltersTest, TestChainsOfferOnlyTheirOwnKindOfPin)
{
    StStandIn audioClass(kClsidAudioTestSource, {{{u"Tone", MEDIATYPE_Audio}}});
    StStandIn videoClass(kClsidVideoTestSource, {{{u"Bars", MEDIATYPE_Video}}});
    CAudioTestInputFilters audio(&graph);
    CVideoTestInputFilters video(&graph);
    ASSERT_TRUE(audio.Create());
    ASSERT_TRUE(video.Create());
    EXPECT_NE(audio.GetAudioOutPin(), nullptr);
    EXPECT_EQ(audio.GetVideoOutPin(), nullptr);
    EXPECT_NE(video.GetVideoOutPin(), nullptr);
    EXPECT_EQ(video.GetAudioOutPin(), nullptr);
    EXPECT_EQ(audio.GetAudioOutPin()->GetFilter()->GetName(), std::string("Audio Test"));
    EXPECT_EQ(video.GetVideoOutPin()->GetFilter()->GetName(), std::string("Video Test"));
}

} // namespace
} // namespace graphtest
