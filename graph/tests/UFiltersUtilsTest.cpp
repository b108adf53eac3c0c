// The input chain factory and the Windows Media chain with handlers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "graph/input/CAviInputFilters.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/input/CFormatInputFilters.h"
#include "graph/input/CWmvHandlerInputFilters.h"
#include "graph/input/UFiltersUtils.h"
#include "testsupport/graph/GraphTestFilters.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"
#include "testsupport/TempHome.h"

namespace graphtest {
namespace {

// Walks the graph's own enumerator instead of asking a chain what it added, so leftovers show up
// whoever put them there. A failed enumeration gives -1, which cannot pass for the 0 that the
// tests expect of an empty graph.
int FilterCount(CDirectShowGraph& graph)
{
    IEnumFilters* filters = nullptr;
    if (FAILED(graph.GetGraph()->EnumFilters(&filters)) || filters == nullptr)
        return -1;
    int count = 0;
    IBaseFilter* filter = nullptr;
    // Next hands over one reference with each filter. Without the Release in the loop, counting
    // would itself keep the filters alive after the graph is gone.
    while (filters->Next(1, &filter, nullptr) == S_OK) {
        ++count;
        filter->Release();
    }
    filters->Release();
    return count;
}

// The factory gets a null graph here because the chains are only constructed and deleted, never
// created. The test pins which class each stored number selects, and that the remaining listed
// numbers give null.
TEST(UFiltersUtilsTest, EachContainerTypeGetsItsChain)
{
    struct SCase {
        int type;
        const std::type_info* chain;
    };
    // Plain integers stand here instead of the enumerators, so renumbering an enumerator makes a
    // row fail. Code 3 and code 14, for example, must keep selecting two different MPEG-2 chains.
    const SCase cases[] = {
        {1, &typeid(CAviInputFilters)},
        {2, &typeid(CMpeg1InputFilters)},
        {3, &typeid(CMpeg2InputFilters)},
        {4, &typeid(CWmvInputFilters)},
        {5, &typeid(CWavInputFilters)},
        {6, &typeid(CQuickTimeInputFilters)},
        {12, &typeid(CWmvHandlerInputFilters)},
        {14, &typeid(CMpeg2DemuxInputFilters)},
        {1000, &typeid(COggInputFilters)},
        {1001, &typeid(CAc3InputFilters)},
        {0, nullptr},
        {7, nullptr},
        {8, nullptr},
        {9, nullptr},
        {10, nullptr},
        {11, nullptr},
        {13, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<CFileInputFilters> chain(
            UFiltersUtils::CreateFileInputFilters(nullptr, static_cast<ESplitterType>(c.type)));
        if (c.chain == nullptr) {
            EXPECT_EQ(chain, nullptr);
        } else {
            // Stops the test before the dereference below, since typeid applied to a dereferenced
            // null pointer throws std::bad_typeid.
            ASSERT_NE(chain, nullptr);
            // Compares the exact dynamic type, so a class derived from the expected chain fails as
            // well; a dynamic_cast would let it through.
            EXPECT_EQ(typeid(*chain), *c.chain);
        }
    }
    EXPECT_FALSE(UFiltersUtils::TestRun(nullptr, "/x.avi", kVideoDetect, kAudioDetect));
}

TEST(UFiltersUtilsTest, AFailedTestLeavesNothingInTheGraph)
{
    // Declared before the graph and therefore destroyed after it, which keeps it in place while
    // the graph and its filters are released.
    StCom com;
    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    // The folder is fresh and nothing is written into it, so the path cannot lead to a file.
    const std::string missing = kttest::MakeTempDir() + "/no such clip.avi";
    EXPECT_EQ(UFiltersUtils::TestFileInputFilters(&graph, missing.c_str(), kSplitterAvi,
                                                  kVideoDetect, kAudioDetect),
              nullptr);
    EXPECT_EQ(FilterCount(graph), 0);
    // Repeats the missing file with the container left to detection, which must also end in null
    // and not in some chain that was merely tried.
    EXPECT_EQ(UFiltersUtils::TestFileInputFilters(&graph, missing.c_str(), kSplitterDetect,
                                                  kVideoDetect, kAudioDetect),
              nullptr);

    // Neither stream wanted: never a chain, even for a file that opens.
    StStandIn source(CLSID_AsyncReader, {{{u"Output", MEDIATYPE_Stream}}, true});
    // The output offers 8000 Hz, one channel, 16 bits. That 8000 is the number read back from the
    // finished chain at the end of the test.
    StStandIn splitter(CLSID_WAVEParser,
                       {{{u"Input", GUID_NULL, true},
                         {u"output", MEDIATYPE_Audio, false, false, {AudioType(8000, 1, 16)}}}});
    EXPECT_EQ(
        UFiltersUtils::TestFileInputFilters(&graph, "/a.wav", kSplitterWav, kVideoNone, kAudioNone),
        nullptr);
    EXPECT_EQ(FilterCount(graph), 0);
    // The caller owns the returned chain. It is declared after the graph, so it is deleted while
    // the graph still exists.
    std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
        &graph, "/a.wav", kSplitterWav, kVideoNone, kAudioDetect));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetSampleRate(), 8000u);
    chain->Release();
}

// Puts the streams in the reverse of the usual order, so that a chain pairing outputs with
// handlers by position would send audio to the video handler. Matching by media type is what makes
// both connections succeed.
TEST(UFiltersUtilsTest, TheHandlerChainGivesTheAudioFirstPinToTheAcmHandler)
{
    StCom com;
    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    // The first output carries audio, the second video.
    StStandIn source(CLSID_WindowsMediaSource,
                     {{{u"Out 0", MEDIATYPE_Audio, false, false, {AudioType(44100, 2, 16)}},
                       {u"Out 1", MEDIATYPE_Video, false, false, {SourceType()}}},
                      true});
    StStandIn icm(kClsidAsfIcmHandler, {{{u"In", MEDIATYPE_Video, true},
                                         {u"Out", MEDIATYPE_Video, false, false, {SourceType()}}}});
    StStandIn acm(kClsidAsfAcmHandler,
                  {{{u"In", MEDIATYPE_Audio, true},
                    {u"Out", MEDIATYPE_Audio, false, false, {AudioType(44100, 2, 16)}}}});
    CWmvHandlerInputFilters chain(&graph);
    chain.SetFilePath("/clips/old.asf");
    ASSERT_TRUE(chain.Create());
    // Both pins are dereferenced below, so a missing one has to end the test here.
    ASSERT_NE(chain.GetVideoOutPin(), nullptr);
    ASSERT_NE(chain.GetAudioOutPin(), nullptr);
    // The pins handed out must belong to the handlers and not to the source, which shows that both
    // streams really pass through their handler.
    EXPECT_EQ(chain.GetVideoOutPin()->GetFilter()->GetName(), std::string("ICM Handler"));
    EXPECT_EQ(chain.GetAudioOutPin()->GetFilter()->GetName(), std::string("ACM Handler"));
    EXPECT_EQ(chain.GetVideoType(), kVideoDetect);
    EXPECT_EQ(chain.GetAudioType(), kAudioDetect);
    // After Disconnect the chain no longer offers its video output. Release is a separate step and
    // follows while the graph is still alive.
    chain.Disconnect();
    EXPECT_EQ(chain.GetVideoOutPin(), nullptr);
    chain.Release();
}

} // namespace
} // namespace graphtest
