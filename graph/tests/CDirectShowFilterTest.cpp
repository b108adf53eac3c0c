// Filter wrappers and pins: creation and its failures, the creation-error messages, compressor
// display-name matching, pin look-ups by name, type and position, the type queries and the
// readers of offered types, and the wrapper families' pins.
#include <gtest/gtest.h>

#include <string>

#include "graph/wrappers/CAudioDecoderFilter.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/wrappers/CMultiplexerFilter.h"
#include "graph/wrappers/CSplitterFilter.h"
#include "graph/wrappers/CVideoDecoderFilter.h"
#include "graph/wrappers/CVideoEncoderFilter.h"
#include "graph/base/UDirectShowUtils.h"
#include "graph/base/UWideText.h"
#include "testsupport/graph/GraphTestFilters.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace graphtest {
namespace {

// A wrapper whose creation data the tests set.
class CProbeFilter : public CDirectShowFilter {
public:
    CProbeFilter(CDirectShowGraph* graph, const char* name) : CDirectShowFilter(graph, name) {}
    // Replaces all four values together, so one probe can fail with one setup and be tried again
    // with another. GUID_NULL as the alternative means that none is given. The two flags are
    // independent, and both may be set.
    void Set(const CLSID& clsid, const CLSID& alternative, bool own, bool system)
    {
        mClsid = clsid;
        mAlternativeClsid = alternative;
        mOwnComponent = own;
        mSystemComponent = system;
    }
    // Leaves the class ids alone: with mVcm set, the filter is looked for by compressor display
    // name, using the two match texts.
    void SetVcm(const char* first, const char* second)
    {
        mVcm = true;
        mFirstMatch = first;
        mSecondMatch = second;
    }
};

// Stands for a splitter whose outputs offer whatever SplitterVideoTypes() and SplitterAudioTypes()
// hold. The tests fill those lists before they call Create. The class id is assigned in the
// constructor body because a derived class cannot initialise a base member in its initialiser
// list.
class CTestSplitterFilter : public CSplitterFilter {
public:
    CTestSplitterFilter(CDirectShowGraph* graph, const char* name) : CSplitterFilter(graph, name)
    {
        mClsid = kClsidTestSplitter;
    }
};

// Shared between the tests and the two hooks below. A test sets press beforehand as the user's
// answer, and the hooks write the other fields.
struct SPrompt {
    int calls = 0;
    std::string text;
    std::string button;
    bool press = false;
    int opened = 0;
};
// The hooks are plain function pointers and carry no context, so their record has to be reachable
// globally. SetUp assigns a fresh SPrompt so that counts do not run on from one test to the next.
SPrompt& Prompt()
{
    static SPrompt prompt;
    return prompt;
}
// Copies both texts, so they can be compared after the caller's buffers are gone. Neither pointer
// may be null, because each is assigned to a std::string; a message without a button passes "".
bool RecordPrompt(const char* text, const char* button)
{
    ++Prompt().calls;
    Prompt().text = text;
    Prompt().button = button;
    return Prompt().press;
}
void RecordOpen() { ++Prompt().opened; }

class FilterTest : public testing::Test {
protected:
    // Everything reset here is static or global and outlives the fixture object. The assertion on
    // graph.Create() comes last: if it fails, googletest skips the test body but still runs
    // TearDown, which puts the hooks back.
    void SetUp() override
    {
        Prompt() = SPrompt{};
        CDirectShowFilter::sCreateErrorPrompter = &RecordPrompt;
        CDirectShowFilter::sDxDownloadOpener = &RecordOpen;
        CDirectShowFilter::sPromptError = false;
        SplitterVideoTypes().clear();
        SplitterAudioTypes().clear();
        ASSERT_TRUE(graph.Create());
    }
    void TearDown() override
    {
        CDirectShowFilter::sCreateErrorPrompter = nullptr;
        CDirectShowFilter::sDxDownloadOpener = nullptr;
        // Needed even though SetUp clears it too: a CDirectShowSystem made in a test leaves the
        // flag on, and code running after this fixture would inherit it.
        CDirectShowFilter::sPromptError = false;
    }

    // The names of the filters in the graph, in the manager's order.
    std::vector<std::string> FilterNames()
    {
        std::vector<std::string> names;
        IEnumFilters* filters = nullptr;
        // A failed enumeration gives the same empty list as an empty graph.
        if (FAILED(graph.GetGraph()->EnumFilters(&filters)) || filters == nullptr)
            return names;
        IBaseFilter* filter = nullptr;
        // Next returns S_OK only when it delivers the full number asked for, so S_FALSE ends the
        // loop. The fetched count may be null because just one filter is requested.
        while (filters->Next(1, &filter, nullptr) == S_OK && filter != nullptr) {
            FILTER_INFO info{};
            // QueryFilterInfo adds a reference to the graph it reports. Without the matching
            // Release, each listed filter would leave the graph one reference too many.
            filter->QueryFilterInfo(&info);
            if (info.pGraph != nullptr)
                info.pGraph->Release();
            names.push_back(UWideText::ToMultiByte(info.achName));
            filter->Release();
            // Cleared so that the loop condition tests what the next call delivers and not the
            // pointer just released.
            filter = nullptr;
        }
        filters->Release();
        return names;
    }

    // Declared before graph, so it is constructed first and destroyed last; the graph's whole
    // lifetime falls inside it.
    StCom com;
    CDirectShowGraph graph;
};

TEST_F(FilterTest, CreateAddsTheFilterUnderItsNameAndReleaseRemovesIt)
{
    // The two escaped bytes are one accented letter in UTF-8. FilterNames converts the graph's
    // wide name back to multibyte, so equality below shows that both directions keep the letter.
    CTestSinkFilter sink(&graph, "Sink \xC3\xA9 one"); // a name beyond ASCII crosses whole
    ASSERT_TRUE(sink.Create());
    ASSERT_NE(sink.GetFilter(), nullptr);
    EXPECT_EQ(FilterNames(), std::vector<std::string>{"Sink \xC3\xA9 one"});
    sink.Release();
    EXPECT_EQ(sink.GetFilter(), nullptr);
    EXPECT_TRUE(FilterNames().empty());
    sink.Release();             // repeatable
    ASSERT_TRUE(sink.Create()); // and creatable again
    EXPECT_EQ(FilterNames().size(), 1u);

    // A name longer than the shared text ring reaches the graph whole.
    std::string longName(3000, 'n');
    // Makes 3004 characters. The distinct ending would be lost if the name were cut anywhere. The
    // look-up goes through FindFilterByName and not FilterNames, because FILTER_INFO has room for
    // only 128 characters.
    longName += "-end";
    CTestSinkFilter named(&graph, longName.c_str());
    ASSERT_TRUE(named.Create());
    const std::u16string wide = UWideText::ToWide(longName.c_str());
    IBaseFilter* found = nullptr;
    ASSERT_TRUE(SUCCEEDED(graph.GetGraph()->FindFilterByName(wide.c_str(), &found)));
    EXPECT_EQ(found, named.GetFilter());
    // FindFilterByName hands out its own reference, separate from the one the wrapper holds.
    found->Release();
}

TEST_F(FilterTest, ASecondCreateFailsAndReleasesTheWrapper)
{
    // Turned on so that the failure leaves a trace: the probe is marked as an own component, a
    // kind for which a failed creation shows a message.
    CDirectShowFilter::sPromptError = true;
    CProbeFilter probe(&graph, "Probe");
    probe.Set(kClsidTestSink, GUID_NULL, true, false);
    ASSERT_TRUE(probe.Create());
    EXPECT_EQ(Prompt().calls, 0);
    // A Create on a wrapper that already holds a filter takes the failure path: the existing
    // filter leaves the graph, the wrapper ends up empty, and the error is prompted. Callers that
    // want a new filter must call Release first.
    EXPECT_FALSE(probe.Create());
    EXPECT_EQ(probe.GetFilter(), nullptr);
    EXPECT_TRUE(FilterNames().empty());
    EXPECT_EQ(Prompt().calls, 1);
}

TEST_F(FilterTest, TheAlternativeClassIsTriedOnlyWhenGiven)
{
    CProbeFilter probe(&graph, "Probe");
    // With GUID_NULL as the alternative, the failure of the first class is final. The failed
    // attempt leaves the probe usable, so the same object can be set up again below.
    probe.Set(kClsidNotRegistered, GUID_NULL, false, false);
    EXPECT_FALSE(probe.Create());
    probe.Set(kClsidNotRegistered, kClsidTestSink, false, false);
    EXPECT_TRUE(probe.Create());
    CLSID clsid = GUID_NULL;
    // Asks the created filter itself for its class, which proves that the alternative was
    // instantiated. The wrapper's own fields would only repeat what Set stored.
    probe.GetFilter()->GetClassID(&clsid);
    EXPECT_TRUE(IsEqualGUID(clsid, kClsidTestSink));
}

TEST_F(FilterTest, CreationErrorsAreShownByComponentKindOnlyWhenPrompting)
{
    struct SCase {
        bool own;
        bool system;
        bool prompting;
        const char* tail; // null: nothing shown
        const char* button;
    };
    // When both flags are set, the own-component message wins and no button is offered. With
    // neither flag, nothing is shown even while prompting is on. With prompting off, neither kind
    // shows anything.
    const SCase cases[] = {
        {true, false, true,
         "This is usually caused by installation problems. Please reinstall the software.", ""},
        {false, true, true,
         "This is a standard Microsoft component. This is usually caused by outdated DirectX "
         "installation.Would you "
         "like to install the latest DirectX?",
         "Install DX"},
        {true, true, true,
         "This is usually caused by installation problems. Please reinstall the software.", ""},
        {false, false, true, nullptr, nullptr},
        {true, false, false, nullptr, nullptr},
        {false, true, false, nullptr, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << c.system << c.prompting);
        Prompt() = SPrompt{};
        // The answer is yes in every case, including those without a button. The opened count of 0
        // for the buttonless messages therefore shows that the answer matters only where a button
        // was offered.
        Prompt().press = true;
        CDirectShowFilter::sPromptError = c.prompting;
        CProbeFilter probe(&graph, "Splitter");
        probe.Set(kClsidNotRegistered, GUID_NULL, c.own, c.system);
        EXPECT_FALSE(probe.Create());
        // Must come before the text comparison, since appending a null pointer to a std::string is
        // undefined.
        if (c.tail == nullptr) {
            EXPECT_EQ(Prompt().calls, 0);
            continue;
        }
        EXPECT_EQ(Prompt().calls, 1);
        EXPECT_EQ(Prompt().text, std::string("Failed to create Splitter component.\n") + c.tail);
        EXPECT_EQ(Prompt().button, c.button);
        // An empty button expects no opening; "Install DX" with press set expects exactly one.
        EXPECT_EQ(Prompt().opened, std::string(c.button).empty() ? 0 : 1);
    }
}

TEST_F(FilterTest, TheSystemObjectTurnsPromptingOn)
{
    EXPECT_EQ(CDirectShowSystem::sSystem, nullptr);
    {
        // The first object registers itself and the second does not replace it. Locals are
        // destroyed in reverse order, so second goes first; once both are gone the pointer is null
        // again.
        CDirectShowSystem first;
        CDirectShowSystem second;
        EXPECT_EQ(CDirectShowSystem::sSystem, &first);
        // SetUp had set the flag to false, so constructing the system object is what turned it on.
        EXPECT_TRUE(CDirectShowFilter::sPromptError);
    }
    EXPECT_EQ(CDirectShowSystem::sSystem, nullptr);
    EXPECT_TRUE(CDirectShowFilter::sPromptError); // nothing sets it back
}

TEST_F(FilterTest, CompressorNamesMatchRightAfterABackslashOrADigit)
{
    struct SCase {
        const char* displayName;
        bool matches;
    };
    // The character just before the match decides. In the first case it is the backslash after the
    // closing brace, in the second the digit 2, and in the third an x, which rejects it. In the
    // fourth, the later "\abcd" would qualify, but the earlier "xabcd" has already settled the
    // answer.
    const SCase cases[] = {
        {"@device:cm:{33D9A760-90C8-11D0-BD43-00A0C911CE86}\\abcd", true},
        {"@device:cm:{33D9A761-90C8-11D0-BD43-00A0C911CE86}\\12abcd", true},
        {"@device:cm:{33D9A760-90C8-11D0-BD43-00A0C911CE86}\\xabcd", false},
        {"@device:cm:xabcd\\abcd", false}, // only the first occurrence counts
        {"abcd", false},                   // at the very start
        {"@device:cm:\\abc", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CDirectShowFilter::MatchesDisplayName(c.displayName, "abcd"), c.matches)
            << c.displayName;
    // An ordinary substring search finds an empty text at position 0; here an empty text matches
    // nothing.
    EXPECT_FALSE(CDirectShowFilter::MatchesDisplayName("x\\abcd", ""));
}

TEST_F(FilterTest, ACompressorThatNoMonikerNamesIsNotCreated)
{
    CProbeFilter probe(&graph, "Compressor");
    // The search runs over the compressors installed on the machine, so the text has to be one
    // that none of them carries in its display name.
    probe.SetVcm("zz9q", "");
    EXPECT_FALSE(probe.Create());
    EXPECT_EQ(probe.GetFilter(), nullptr);
}

TEST_F(FilterTest, AWrapperWithoutGraphCreatesButCannotConnect)
{
    CTestSourceFilter source(nullptr, "Source");
    CTestSinkFilter sink(nullptr, "Sink");
    ASSERT_TRUE(source.Create());
    ASSERT_TRUE(sink.Create());
    EXPECT_TRUE(FilterNames().empty());
    // A pin is looked up on the filter, so it resolves without a graph. Connecting does need the
    // graph, and Connect reports false without one.
    EXPECT_NE(source.GetOutputPin()->GetPin(), nullptr);
    EXPECT_FALSE(source.GetOutputPin()->Connect(sink.GetInputPin(), nullptr));
    EXPECT_EQ(source.GetOutputPin()->GetConnectedPin(), nullptr);
    double seconds = 0;
    EXPECT_FALSE(sink.GetPassTime(seconds)); // no filter here answers it
}

TEST_F(FilterTest, PinsResolveByTypeNameAndPosition)
{
    SplitterVideoTypes().push_back(SourceType());
    SplitterAudioTypes().push_back(AudioType(44100, 2, 16));
    CTestSplitterFilter splitter(&graph, "Splitter");
    // Before Create no pin resolves.
    EXPECT_EQ(splitter.GetVideoOutPin()->GetPin(), nullptr);
    ASSERT_TRUE(splitter.Create());
    // Borrowed from the wrapper: no reference is taken here, so it is good only while splitter
    // keeps its filter.
    IBaseFilter* filter = splitter.GetFilter();

    // Returns an empty string for a null pin, which lets "" stand for "not found" in the table
    // below. It does not release the pin it is given; that stays with the caller.
    auto nameOf = [](IPin* pin) {
        PIN_INFO info{};
        if (pin == nullptr || FAILED(pin->QueryPinInfo(&info)))
            return std::string();
        if (info.pFilter != nullptr)
            info.pFilter->Release();
        return UWideText::ToMultiByte(info.achName);
    };
    EXPECT_EQ(nameOf(splitter.GetInputPin()->GetPin()), "Input");
    EXPECT_EQ(nameOf(splitter.GetVideoOutPin()->GetPin()), "Video Out");
    EXPECT_EQ(nameOf(splitter.GetAudioOutPin()->GetPin()), "Audio Out");
    EXPECT_EQ(splitter.GetStreamOutPin()->GetPin(), nullptr); // no stream output

    struct SLookup {
        IPin* pin;
        const char* name;
    };
    // Positions count from 0 within one direction, so output 1 is the audio pin, while 2 and -1
    // find nothing. Part of a name is enough, and the first match wins: "Out" fits both outputs
    // and gives the video pin. GUID_NULL as major type accepts any, so PCM alone finds the audio
    // pin. The YUY2 search fails because the video pin was given just one type.
    const SLookup lookups[] = {
        {CFilterPin::FindPinByIndex(filter, PINDIR_OUTPUT, 1), "Audio Out"},
        {CFilterPin::FindPinByIndex(filter, PINDIR_OUTPUT, 0), "Video Out"},
        {CFilterPin::FindPinByIndex(filter, PINDIR_INPUT, 0), "Input"},
        {CFilterPin::FindPinByIndex(filter, PINDIR_OUTPUT, 2), ""},
        {CFilterPin::FindPinByIndex(filter, PINDIR_OUTPUT, -1), ""},
        {CFilterPin::FindPinByName(filter, PINDIR_OUTPUT, "Audio"), "Audio Out"},
        {CFilterPin::FindPinByName(filter, PINDIR_OUTPUT, "Out"), "Video Out"},
        {CFilterPin::FindPinByName(filter, PINDIR_OUTPUT, "Input"),
         "Input"}, // by its id, any direction
        {CFilterPin::FindPinByName(filter, PINDIR_OUTPUT, "Nothing"), ""},
        {CFilterPin::FindPinByType(filter, PINDIR_OUTPUT, GUID_NULL, MEDIASUBTYPE_PCM),
         "Audio Out"},
        {CFilterPin::FindPinByType(filter, PINDIR_OUTPUT, MEDIATYPE_Video, MEDIASUBTYPE_RGB32),
         "Video Out"},
        {CFilterPin::FindPinByType(filter, PINDIR_OUTPUT, MEDIATYPE_Video, MEDIASUBTYPE_YUY2), ""},
    };
    for (const SLookup& l : lookups) {
        EXPECT_EQ(nameOf(l.pin), l.name);
        // Each successful look-up returned a pin with its own reference, all taken while the array
        // was being filled.
        if (l.pin != nullptr)
            l.pin->Release();
    }

    CFilterPin tagged(&splitter, "Audio", false);
    tagged.SearchTag("Audio", true);
    EXPECT_EQ(nameOf(tagged.GetPin()), "Audio Out");
    CFilterPin indexed(&splitter, "second", false);
    // The name "second" is part of no pin's name, so the position alone leads to the audio output.
    indexed.SetIndex(1);
    EXPECT_EQ(nameOf(indexed.GetPin()), "Audio Out");
}

TEST_F(FilterTest, ADynamicPinIsLookedUpAgainUntilItIsConnected)
{
    SplitterVideoTypes().push_back(SourceType());
    CTestSplitterFilter splitter(&graph, "Splitter");
    CTestSinkFilter sink(&graph, "Sink");
    ASSERT_TRUE(splitter.Create());
    ASSERT_TRUE(sink.Create());
    CFilterPin fixed(&splitter, "Video", false);
    // GUID_NULL as subtype leaves it open: any video type will do.
    fixed.SetMediaType(MEDIATYPE_Video, GUID_NULL);
    CFilterPin dynamic(&splitter, "Video", false);
    dynamic.SetMediaType(MEDIATYPE_Video, GUID_NULL);
    dynamic.MakeDynamic(true);
    // Both pins have to resolve before the direct connection below. Otherwise the fixed pin would
    // have no cached answer to keep, and the two could not be told apart.
    IPin* video = fixed.GetPin();
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(dynamic.GetPin(), video);
    // Connected behind the wrappers' back, the pin offers no type any more: the fixed pin keeps
    // its cached answer, the dynamic one looks again and finds nothing.
    ASSERT_TRUE(
        SUCCEEDED(graph.GetGraph()->ConnectDirect(video, sink.GetInputPin()->GetPin(), nullptr)));
    EXPECT_EQ(fixed.GetPin(), video);
    EXPECT_EQ(dynamic.GetPin(), nullptr);
    // The graph's Disconnect breaks only the end it is given, so a full disconnection takes one
    // call for each pin.
    graph.GetGraph()->Disconnect(video);
    graph.GetGraph()->Disconnect(sink.GetInputPin()->GetPin());
    // Connected through the wrapper, the dynamic pin keeps what it found.
    ASSERT_TRUE(dynamic.Connect(sink.GetInputPin(), nullptr));
    // While connected, the pin offers no type, so a fresh search would fail as it did above.
    // Getting the same pin twice shows that a connection made through the wrapper stops the
    // searching.
    EXPECT_EQ(dynamic.GetPin(), video);
    EXPECT_EQ(dynamic.GetPin(), video);
    dynamic.Release();
    fixed.Release();
}

TEST_F(FilterTest, ADmoThatCannotBeWrappedIsNotCreated)
{
    class CDmoProbe : public CDirectShowFilter {
    public:
        explicit CDmoProbe(CDirectShowGraph* graph) : CDirectShowFilter(graph, "Dmo")
        {
            // These members are set from a derived class because CProbeFilter has no setter for
            // them. Class and category are both unregistered, so wrapping the DMO cannot succeed.
            mDmo = true;
            mClsid = kClsidNotRegistered;
            mDmoCategory = kClsidNotRegistered;
        }
    } probe(&graph);
    EXPECT_FALSE(probe.Create());
    // The failure must leave nothing half made: no filter in the wrapper, and none left behind in
    // the graph.
    EXPECT_EQ(probe.GetFilter(), nullptr);
    EXPECT_TRUE(FilterNames().empty());
}

TEST_F(FilterTest, ASplitterRecreatedFindsThePinsOfTheNewFilter)
{
    SplitterVideoTypes().push_back(SourceType());
    SplitterAudioTypes().push_back(AudioType(48000, 2, 16));
    CTestSplitterFilter splitter(&graph, "Splitter");
    splitter.Release(); // never created: nothing happens, the pins stay usable
    ASSERT_TRUE(splitter.Create());
    IBaseFilter* first = splitter.GetFilter();
    first->AddRef(); // keep the old filter alive, so that its pins cannot be mistaken for new ones
    // Resolving the pins before the release is essential: it gives the wrappers answers that
    // belong to the old filter, which they must drop when the filter goes.
    ASSERT_NE(splitter.GetVideoOutPin()->GetPin(), nullptr);
    ASSERT_NE(splitter.GetAudioOutPin()->GetPin(), nullptr);
    splitter.Release();
    ASSERT_TRUE(splitter.Create());
    for (CFilterPin* pin :
         {splitter.GetInputPin(), splitter.GetVideoOutPin(), splitter.GetAudioOutPin()}) {
        PIN_INFO info{};
        ASSERT_NE(pin->GetPin(), nullptr) << pin->GetName();
        ASSERT_TRUE(SUCCEEDED(pin->GetPin()->QueryPinInfo(&info)));
        // The owner reported by the pin tells old from new. Comparing pin pointers alone would not
        // show which filter they belong to.
        EXPECT_EQ(info.pFilter, splitter.GetFilter()) << pin->GetName();
        EXPECT_NE(info.pFilter, first);
        info.pFilter->Release();
    }
    first->Release();
}

TEST_F(FilterTest, TypeQueriesLookAtOfferedTypesThenAtTheConnection)
{
    SplitterVideoTypes().push_back(SourceType());
    // Differs from the first offered type in both subtype and format block, so each query can tell
    // which of the two it is answering for. The same object is passed to Connect later.
    CMediaType yuy2(&MEDIATYPE_Video);
    UDirectShowUtils::MakeVideoInfo2(&yuy2, kColorYuy2, false, kWidth, kHeight);
    SplitterVideoTypes().push_back(yuy2);
    CTestSplitterFilter splitter(&graph, "Splitter");
    CTestInPlaceFilter inPlace(&graph, "In Place");
    ASSERT_TRUE(splitter.Create());
    ASSERT_TRUE(inPlace.Create());
    CFilterPin* video = splitter.GetVideoOutPin();
    // While unconnected, the queries search all offered types: YUY2 is found although it is second
    // in the list. GetTypes, in contrast, reports just the first one.
    EXPECT_TRUE(video->HasSubType(MEDIASUBTYPE_RGB32));
    EXPECT_TRUE(video->HasSubType(MEDIASUBTYPE_YUY2));
    EXPECT_FALSE(video->HasSubType(MEDIASUBTYPE_PCM));
    EXPECT_TRUE(video->HasFormatType(FORMAT_VideoInfo2));
    GUID major = GUID_NULL, subtype = GUID_NULL, format = GUID_NULL;
    ASSERT_TRUE(video->GetTypes(major, subtype, format));
    EXPECT_TRUE(IsEqualGUID(subtype, MEDIASUBTYPE_RGB32)); // the first offered

    // Connected with the second type: the queries answer for the connection only.
    ASSERT_TRUE(video->Connect(inPlace.GetInputPin(), &yuy2));
    // Each side yields the peer's wrapper object, not the raw DirectShow pin.
    EXPECT_EQ(video->GetConnectedPin(), inPlace.GetInputPin());
    EXPECT_EQ(inPlace.GetInputPin()->GetConnectedPin(), video);
    EXPECT_TRUE(video->HasSubType(MEDIASUBTYPE_YUY2));
    // RGB32 is still in the splitter's list, but the connection was made with YUY2, and that alone
    // counts now.
    EXPECT_FALSE(video->HasSubType(MEDIASUBTYPE_RGB32));
    EXPECT_FALSE(video->HasFormatType(FORMAT_VideoInfo));
    ASSERT_TRUE(video->GetTypes(major, subtype, format));
    EXPECT_TRUE(IsEqualGUID(format, FORMAT_VideoInfo2));
    // A connected pin offers nothing to a search by type.
    IPin* free =
        CFilterPin::FindPinByType(splitter.GetFilter(), PINDIR_OUTPUT, MEDIATYPE_Video, GUID_NULL);
    EXPECT_EQ(free, nullptr);
    if (free != nullptr)
        free->Release();

    video->Disconnect();
    EXPECT_EQ(video->GetConnectedPin(), nullptr);
    EXPECT_EQ(inPlace.GetInputPin()->GetConnectedPin(), nullptr);
    // Asks the DirectShow pin directly, so the disconnection is confirmed beyond the wrappers' own
    // records.
    IPin* peer = nullptr;
    EXPECT_EQ(video->GetPin()->ConnectedTo(&peer), VFW_E_NOT_CONNECTED);
}

TEST_F(FilterTest, ReadersOfOfferedTypes)
{
    // The second flag picks the format block. Only VIDEOINFOHEADER2 has aspect fields, so the
    // aspect arguments are ignored for the other kind, whose expected ratio comes from 640 by 480.
    // The header fields are written after the Make call, because that call is what sets up the
    // block they live in.
    auto videoType = [](REFERENCE_TIME perFrame, bool second, DWORD aspectX, DWORD aspectY) {
        CMediaType type(&MEDIATYPE_Video);
        if (second) {
            UDirectShowUtils::MakeVideoInfo2(&type, kColorYv12, false, 720, 480);
            auto* info = reinterpret_cast<VIDEOINFOHEADER2*>(type.pbFormat);
            info->AvgTimePerFrame = perFrame;
            info->dwPictAspectRatioX = aspectX;
            info->dwPictAspectRatioY = aspectY;
        } else {
            UDirectShowUtils::MakeVideoInfo(&type, kColorRgb24, true, 640, 480);
            reinterpret_cast<VIDEOINFO*>(type.pbFormat)->AvgTimePerFrame = perFrame;
        }
        return type;
    };
    struct SCase {
        REFERENCE_TIME perFrame;
        bool second;
        double fps;
        double aspect;
        unsigned short width;
    };
    // Frame times are in units of 100 ns. 1e7 / 333667 is about 29.97000003, too far from 29.97
    // for EXPECT_DOUBLE_EQ, so the reader has to return 29.97 itself. 333333 keeps its plain
    // quotient, about 30.00003, and 400000 gives 25. A frame time of 0 must give 0 fps and not a
    // division by zero. The 720 by 480 case expects 16:9 from the header, not 1.5 from its size.
    const SCase cases[] = {
        {333667, false, 29.97, 640.0 / 480.0, 640},
        {333333, false, 1e7 / 333333.0, 640.0 / 480.0, 640},
        {400000, true, 1e7 / 400000.0, 16.0 / 9.0, 720},
        {0, false, 0.0, 640.0 / 480.0, 640},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.perFrame);
        SplitterVideoTypes().clear();
        SplitterVideoTypes().push_back(AudioType(8000, 1, 8)); // skipped: not video
        SplitterVideoTypes().push_back(videoType(c.perFrame, c.second, 16, 9));
        SplitterVideoTypes().push_back(videoType(1, false, 0, 0)); // never read: not the first
        CTestSplitterFilter splitter(&graph, "Splitter");
        ASSERT_TRUE(splitter.Create());
        CFilterPin any(&splitter, "Video Out", false);
        // Chosen by position, because this video output also offers an audio type, and offers it
        // first.
        any.SetIndex(0);
        unsigned short width = 0, height = 0;
        // Starting at -1 makes the expected 0 fps of the last case a value the reader really
        // wrote.
        double fps = -1, aspect = -1;
        ASSERT_TRUE(ReadPinVideoFormat(&any, width, height, fps, aspect));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, 480);
        EXPECT_DOUBLE_EQ(fps, c.fps);
        EXPECT_DOUBLE_EQ(aspect, c.aspect);
        EXPECT_TRUE(PinOffersUncompressedVideo(&any));
        EXPECT_TRUE(PinOffersPcm(&any)); // the audio type ahead of the video counts here
    }

    SplitterVideoTypes().clear();
    SplitterAudioTypes() = {AudioType(44100, 2, 16), AudioType(48000, 2, 16),
                            AudioType(22050, 1, 8)};
    CTestSplitterFilter splitter(&graph, "Splitter");
    ASSERT_TRUE(splitter.Create());
    CFilterPin* audio = splitter.GetAudioOutPin();
    ULONG rate = 0;
    unsigned short channels = 0, bits = 0;
    ASSERT_TRUE(ReadPinBestAudioFormat(audio, rate, channels, bits));
    // The 48000 Hz entry does not win over the first one, so a higher rate alone does not make a
    // format better here.
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    // Cleared so that the 44100 checked next must come from this reader and not from the previous
    // call.
    rate = 0;
    channels = 0;
    ASSERT_TRUE(ReadPinFirstAudioFormat(audio, rate, channels));
    EXPECT_EQ(rate, 44100u);
    // Lowered from the 16 left by the earlier call, so that the 16 below has to be written anew.
    bits = 8;
    ASSERT_TRUE(ReadPinMaxAudioBits(audio, bits));
    EXPECT_EQ(bits, 16);
    EXPECT_TRUE(PinOffersPcm(audio));
    EXPECT_FALSE(PinOffersUncompressedVideo(audio));
    unsigned short w = 0, h = 0;
    double fps = 0, aspect = 0;
    EXPECT_FALSE(ReadPinVideoFormat(audio, w, h, fps, aspect));
    // A pin that does not resolve reads nothing.
    EXPECT_FALSE(ReadPinBestAudioFormat(splitter.GetStreamOutPin(), rate, channels, bits));
}

TEST_F(FilterTest, AnEncoderRunsWithoutClockAndNeedsNoCodecInterfaces)
{
    class CTestEncoder : public CVideoEncoderFilter {
    public:
        explicit CTestEncoder(CDirectShowGraph* graph) : CVideoEncoderFilter(graph, "Encoder")
        {
            mClsid = kClsidTestInPlace;
        }
        // Exposes two members that only a derived class can reach. Either interface being present
        // counts.
        bool HasCodecInterfaces() const
        {
            return mCompressDialogs != nullptr || mVideoCompression != nullptr;
        }
    } encoder(&graph);
    ASSERT_TRUE(encoder.Create());
    // A non-null marker that is never dereferenced. GetSyncSource has to overwrite it with null,
    // whereas a pointer that started as null would pass even if nothing were written.
    IReferenceClock* clock = reinterpret_cast<IReferenceClock*>(1);
    ASSERT_TRUE(SUCCEEDED(encoder.GetFilter()->GetSyncSource(&clock)));
    EXPECT_EQ(clock, nullptr);
    EXPECT_FALSE(encoder.HasCodecInterfaces()); // the filter answers neither: not a failure
    EXPECT_NE(encoder.GetOutputPin()->GetPin(), nullptr);
    encoder.Release();
    // The pin resolved just before the release, so null here shows that the cached pin is dropped
    // together with the filter.
    EXPECT_EQ(encoder.GetOutputPin()->GetPin(), nullptr);
}

TEST_F(FilterTest, FamiliesNameTheirPins)
{
    // Nothing is created in this test: pin names, directions and links back to wrapper and graph
    // are in place from construction, before any DirectShow filter exists.
    CVideoDecoderFilter videoDecoder(&graph, "Video Decoder");
    EXPECT_STREQ(videoDecoder.GetInputPin()->GetName(), "Video In");
    EXPECT_TRUE(videoDecoder.GetInputPin()->IsInputPin());
    EXPECT_STREQ(videoDecoder.GetOutputPin()->GetName(), "Video Out");
    EXPECT_FALSE(videoDecoder.GetOutputPin()->IsInputPin());
    CAudioDecoderFilter audioDecoder(&graph, "Audio Decoder");
    EXPECT_STREQ(audioDecoder.GetOutputPin()->GetName(), "Audio Out");
    CMultiplexerFilter mux(&graph, "Mux");
    EXPECT_STREQ(mux.GetVideoInPin()->GetName(), "Video In");
    EXPECT_STREQ(mux.GetAudioInPin()->GetName(), "Audio In");
    EXPECT_FALSE(mux.GetOutputPin()->IsInputPin());
    EXPECT_EQ(mux.GetOutputPin()->GetFilter(), &mux);
    EXPECT_EQ(mux.GetOutputPin()->GetGraph(), &graph);
    CVideoEncoderFilter encoder(&graph, "Encoder");
    EXPECT_FALSE(encoder.IsDv());
    // The quality and frame rate an encoder has until someone sets others.
    EXPECT_EQ(encoder.GetQuality(), 50);
    EXPECT_DOUBLE_EQ(encoder.GetFrameRate(), 30.0);
    // Used directly, this class supplies no pins and returns null for both, so code handling it in
    // general must check before using them.
    CInlineFilter bare(&graph, "Bare");
    EXPECT_EQ(bare.GetInputPin(), nullptr);
    EXPECT_EQ(bare.GetOutputPin(), nullptr);
}

} // namespace
} // namespace graphtest
