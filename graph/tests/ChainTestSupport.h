#pragma once
// What the input chain tests over the real system filters share: the fixture clips made once
// for a suite, the table of which file chains should open each clip and what they should read,
// whether a chain's filters exist on this machine, and one conversion from a chain's pins into
// an AVI file (through the AVI multiplexer and the file writer) or a Windows Media file (through
// the ASF writer), run unpaced to its end; and a suite fixture with the clips and an event window.
// Used by the test's own thread only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/base/CDirectShowWindow.h"
#include "graph/base/EMediaTypes.h"
#include "graph/input/CFileInputFilters.h"
#include "platform/av/TestClips.h"
#include "testsupport/graph/GraphTestSupport.h"

class CDirectShowGraph;

namespace graphtest {

// Every container type the chain factory is asked about: each file chain's, and the camcorder
// type, which has no file chain.
const std::vector<ESplitterType>& ChainTypesUnderTest();

// A chain that should open a clip, the one filter class it needs for that clip which this
// platform may not make (null for none: the engine's QuickTime movie source and the Windows Media
// handlers are others'), and the stream types it should report.
struct SChainOpener {
    ESplitterType type;
    const GUID* needs;
    // The decoder types of the chain's trial list, in its order, up to the first one that takes
    // the stream where its filter exists; {kVideoDetect} for a stream that needs no decoder (the
    // type stays at detect), {kVideoNone} for no usable stream. Likewise for audio.
    std::vector<int> videoTypes;
    std::vector<int> audioTypes;
};

// What a clip should give through the chains that open it.
struct SChainExpectation {
    std::string clip;                  // the clip's file name in av::testing::StandardClips
    std::vector<SChainOpener> openers; // the chains that should open it, where their filters exist
    double durationSlack = 0.1;        // seconds the streams may be reported shorter or longer
};

// The type a chain should report after Create: the single entry, or the first of the list whose
// decoder can be created here.
EVideoType ExpectedVideoType(const SChainOpener& opener);
EAudioType ExpectedAudioType(const SChainOpener& opener);

// The table for every clip of av::testing::StandardClips, in the same order.
const std::vector<SChainExpectation>& ChainExpectations();

// Whether the filter the opener needs can be created here and has pins. A chain whose filter
// is missing must refuse the clip.
bool ChainWorksHere(const SChainOpener& opener);
// The openers of the clip whose filters exist on this machine.
std::vector<SChainOpener> WorkingOpeners(const SChainExpectation& expectation);
// The opener of that type among them; null when the type should refuse the clip here.
const SChainOpener* FindOpener(const std::vector<SChainOpener>& openers, ESplitterType type);

// The standard clips in a folder of their own, for one suite; removed with the object.
class CChainClips {
public:
    CChainClips();
    CChainClips(const CChainClips&) = delete;
    CChainClips& operator=(const CChainClips&) = delete;
    virtual ~CChainClips();

    bool Made() const { return mError.empty(); }
    const std::string& Error() const { return mError; }
    const std::string& Folder() const { return mFolder; }
    std::string PathOf(const std::string& clip) const { return mFolder + "/" + clip; }
    // The recipe of a clip by name; null when there is none.
    const av::testing::ClipSpec* RecipeOf(const std::string& clip) const;

private:
    std::string mFolder;
    std::string mError;
    std::vector<av::testing::NamedClip> mClips;
};

// A suite over the standard clips, made once for it (sClips), with COM and a window for the
// graphs' events in each test.
class ChainClipsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { sClips = new CChainClips(); }
    static void TearDownTestSuite()
    {
        delete sClips;
        sClips = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(sClips->Made()) << sClips->Error();
        ASSERT_TRUE(window.CreateEventWindow());
    }

    StCom com;
    CDirectShowWindow window;
    static CChainClips* sClips; // the suite's
};

// Seconds a clip lasts by its own recipe.
double RecipeSeconds(const av::testing::ClipSpec& recipe);

// The length of the stream behind a chain's pin, as its seeking reports it; -1 when it cannot.
double PinSeconds(CDirectShowGraph& graph, CFilterPin* pin);

// How a conversion ended.
enum class EConversionEnd { kNotConnected, kComplete, kError, kTimedOut };

// The output of one conversion: compressors by friendly name, null to keep the chain's
// uncompressed pictures or PCM sound.
struct SAviOutput {
    const char* videoCompressor = nullptr;
    const char* audioCompressor = nullptr;
};

// Connects the chain's video and audio pins (each when it has one) through the compressors to
// an AVI multiplexer and a file writer of output, runs the graph unpaced until it completes or
// fails (bounded), stops it and releases every filter it added. The chain is borrowed and left
// created; the caller disconnects and releases it. window receives the graph's events.
// written, when given, receives the multiplexer's position at the end of the run, the time it
// has written, as a conversion's progress reads it (-1 when it answers none).
EConversionEnd ConvertToAvi(CDirectShowGraph& graph, CDirectShowWindow& window,
                            CFileInputFilters& chain, const std::string& output,
                            const SAviOutput& settings, double* written = nullptr);

// As ConvertToAvi, into the Windows Media ASF writer configured with the system's profile of
// that name (hasAudio false: a video-only copy of it). Needs the system object.
EConversionEnd ConvertToAsf(CDirectShowGraph& graph, CDirectShowWindow& window,
                            CFileInputFilters& chain, const std::string& output,
                            const char* profileName, bool hasAudio);

} // namespace graphtest
