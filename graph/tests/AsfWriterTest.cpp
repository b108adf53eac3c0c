// The Windows Media output end to end: the system object's profile list and look-ups against the
// runtime's own listing, video-only copies of profiles, and input chains over the platform's
// real filters into the ASF writer wrapper, whose files FFmpeg reads back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "appkit/AppkitResource.h"
#include "graph/wrappers/CAsfWriterFilter.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/input/CFileInputFilters.h"
#include "graph/system/CWmProfile.h"
#include "graph/input/UFiltersUtils.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/SysFilters.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/ModalHook.h"
#include "platform/win32/Modules.h"
#include "platform/wmf/ProfileData.h"
#include "platform/wmf/WmfInterfaces.h"
#include "testsupport/TempHome.h"

namespace graphtest {
namespace {

constexpr int kTimeoutMs = 60000; // generous: a run takes a fraction of a second

// What the runtime itself lists, version by version: (version, name, bitrate, video, audio).
struct SListed {
    unsigned short version;
    std::string name;
    ULONG bitrate;
    bool video;
    bool audio;
};

// Reads a profile's contents through a side interface. A null profile, or one without that
// interface, gives default data and no failure, so callers that need streams check for them.
wmf::ProfileData Describe(IWMProfile* profile)
{
    wmf::ProfileData data;
    IKtWmProfileData* described = nullptr;
    if (profile && SUCCEEDED(profile->QueryInterface(IID_IKtWmProfileData,
                                                     reinterpret_cast<void**>(&described)))) {
        described->GetProfileData(&data);
        described->Release();
    }
    return data;
}

// Goes to the runtime directly and not through CWindowsMediaSystem, so the expected list does not
// depend on the class under test. Its order matters: the look-up checks compare positions in it.
std::vector<SListed> RuntimeListing()
{
    std::vector<SListed> listed;
    HMODULE module = LoadLibraryA("wmvcore.dll");
    EXPECT_NE(module, nullptr);
    // A function that returns a value cannot use ASSERT, so the failure is recorded above and an
    // empty list returned, which the callers assert against.
    if (!module)
        return listed;
    auto create = reinterpret_cast<PFN_WMCreateProfileManager>(
        GetProcAddress(module, "WMCreateProfileManager"));
    IWMProfileManager* manager = nullptr;
    IWMProfileManager2* manager2 = nullptr;
    if (create && SUCCEEDED(create(&manager)) &&
        SUCCEEDED(
            manager->QueryInterface(IID_IWMProfileManager2, reinterpret_cast<void**>(&manager2)))) {
        // Ascending order is part of the expectation: a search over every version meets the
        // version 4 profiles first.
        const std::pair<WMT_VERSION, unsigned short> versions[] = {
            {WMT_VER_4_0, 4}, {WMT_VER_7_0, 7}, {WMT_VER_8_0, 8}, {WMT_VER_9_0, 9}};
        for (auto [version, shortVersion] : versions) {
            // The count and the indexes below refer to the version chosen here, so it has to be
            // set first in each round.
            manager2->SetSystemProfileVersion(version);
            DWORD count = 0;
            manager2->GetSystemProfileCount(&count);
            for (DWORD i = 0; i < count; ++i) {
                IWMProfile* profile = nullptr;
                if (FAILED(manager2->LoadSystemProfile(i, &profile)))
                    continue;
                const wmf::ProfileData data = Describe(profile);
                SListed one{shortVersion, data.name, 0, false, false};
                for (const wmf::StreamData& stream : data.streams) {
                    // A profile's bitrate is the sum over its streams: video at 200000 and sound
                    // at 32000 list as 232000. A stream that is not video counts as sound.
                    one.bitrate += stream.bitrate;
                    (stream.kind == wmf::StreamKind::Video ? one.video : one.audio) = true;
                }
                listed.push_back(one);
                profile->Release();
            }
        }
        manager2->Release();
    }
    if (manager)
        manager->Release();
    // Comes after the managers are released, because their code lives in this module.
    FreeLibrary(module);
    return listed;
}

// The look-ups' rules, stated over the runtime's listing.
int ExpectedByName(const std::vector<SListed>& listed, unsigned short version,
                   const std::string& name)
{
    // The first match wins, and version 0 accepts any version. The -1 for no match equals what
    // IndexOf gives for a null profile, so both sides agree when nothing is found.
    for (size_t i = 0; i < listed.size(); ++i)
        if ((version == 0 || listed[i].version == version) && listed[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The nearest bitrate among profiles whose video and audio flags both match exactly: a profile
// with sound is no candidate when audio is false. Answers -1 when the filter leaves nothing.
int ExpectedCloseMatch(const std::vector<SListed>& listed, unsigned short version, ULONG bitrate,
                       bool video, bool audio)
{
    int best = -1;
    long long bestDistance = 0;
    for (size_t i = 0; i < listed.size(); ++i) {
        if ((version != 0 && listed[i].version != version) || listed[i].video != video ||
            listed[i].audio != audio)
            continue;
        // Widened to a signed type before subtracting, because ULONG would wrap: 100 minus 200
        // would come out near four thousand million and not as a distance of 100.
        const long long distance =
            std::llabs(static_cast<long long>(listed[i].bitrate) - static_cast<long long>(bitrate));
        // Strictly smaller, so a tie keeps the earlier entry. For 150 between profiles of 100 and
        // 200 both distances are 50, and the one listed first stays.
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Compares pointers, not contents, so a copy of a listed profile is not found and gives -1, as
// null does.
int IndexOf(const CDirectShowSystem& system, const CWmProfile* profile)
{
    for (int i = 0; i < system.GetProfileCount(); ++i)
        if (system.GetProfile(i) == profile)
            return i;
    return -1;
}

TEST(WmProfilesTest, TheSystemListsTheRuntimesProfilesOfEachVersionInOrder)
{
    StCom com;
    const std::vector<SListed> listed = RuntimeListing();
    ASSERT_FALSE(listed.empty());
    CWindowsMediaSystem system;
    // Has to be an ASSERT: the loop uses the system's count to index the runtime's list, so
    // unequal lengths would read past its end.
    ASSERT_EQ(static_cast<int>(listed.size()), system.GetProfileCount());
    for (int i = 0; i < system.GetProfileCount(); ++i) {
        const CWmProfile* profile = system.GetProfile(i);
        SCOPED_TRACE(listed[static_cast<size_t>(i)].name);
        EXPECT_EQ(listed[static_cast<size_t>(i)].version, profile->GetVersion());
        EXPECT_EQ(listed[static_cast<size_t>(i)].name, std::string(profile->GetName()));
        EXPECT_EQ(listed[static_cast<size_t>(i)].bitrate, profile->GetBitrate());
        EXPECT_EQ(listed[static_cast<size_t>(i)].video, profile->HasVideo());
        EXPECT_EQ(listed[static_cast<size_t>(i)].audio, profile->HasAudio());
        EXPECT_NE(profile->GetProfile(), nullptr);
    }
    // One step outside the list on either side answers null, so callers may probe an index without
    // checking the range first.
    EXPECT_EQ(system.GetProfile(-1), nullptr);
    EXPECT_EQ(system.GetProfile(system.GetProfileCount()), nullptr);
    for (unsigned short version : {4, 7, 8, 9})
        EXPECT_TRUE(system.HasProfile(version)) << version;
    // Version 0 means any version in the look-ups, but here it is taken literally and no profile
    // carries it.
    EXPECT_FALSE(system.HasProfile(0));
    EXPECT_FALSE(system.HasProfile(5));
}

TEST(WmProfilesTest, LookUpsByNameAndByNearestBitrate)
{
    StCom com;
    const std::vector<SListed> listed = RuntimeListing();
    ASSERT_FALSE(listed.empty());
    CWindowsMediaSystem system;
    ASSERT_EQ(static_cast<int>(listed.size()), system.GetProfileCount());

    // By name: every listed name, under version 0 and each version, and names nobody has.
    std::vector<std::string> names = {"", "no such profile"};
    for (const SListed& one : listed)
        names.push_back(one.name);
    // Counts names that make the search order visible. Without at least one name held by two
    // versions, the checks for version 0 could not tell an ordered search from an unordered one.
    int sharedNames = 0;
    for (const std::string& name : names) {
        // Includes 5, a version without profiles, so that each name is also looked up where it
        // must not be found.
        for (unsigned short version : {0, 4, 5, 7, 8, 9}) {
            SCOPED_TRACE(name + " / " + std::to_string(version));
            // Positions are compared and not names, because several versions may hold profiles of
            // the same name and only one of them is the right answer.
            EXPECT_EQ(ExpectedByName(listed, version, name),
                      IndexOf(system, system.GetProfile(version, name.c_str())));
        }
        const int first = ExpectedByName(listed, 0, name);
        if (first >= 0 && listed[static_cast<size_t>(first)].version == 4 &&
            ExpectedByName(listed, 7, name) >= 0)
            ++sharedNames;
    }
    EXPECT_GT(sharedNames, 0)
        << "some name is in versions 4 and 7, and version 0 finds the version 4 one";
    // A null name is answered with null, like an unknown one.
    EXPECT_EQ(system.GetProfile(0, nullptr), nullptr);

    // By bitrate: each profile's own, halfway between two of one version and kind (a tie), the
    // extremes; every version, version 0 and one with no profiles; every pairing of the flags.
    std::vector<ULONG> bitrates = {0, 1, 0xFFFFFFFFu};
    // Counts the pairs that really tested the tie rule, so that the loop cannot pass without
    // having met one.
    int ties = 0;
    for (size_t a = 0; a < listed.size(); ++a) {
        bitrates.push_back(listed[a].bitrate);
        for (size_t b = a + 1; b < listed.size(); ++b) {
            const SListed &x = listed[a], &y = listed[b];
            // Only pairs of one version and kind compete with each other. Equal bitrates have no
            // point between them, and an odd sum has no whole middle: 100 and 201 would meet at
            // 150.5, where rounding favours one side.
            if (x.version != y.version || x.video != y.video || x.audio != y.audio ||
                x.bitrate == y.bitrate || (x.bitrate + y.bitrate) % 2 != 0)
                continue;
            const ULONG middle = (x.bitrate + y.bitrate) / 2;
            bitrates.push_back(middle);
            // When these two are the nearest, the earlier one wins.
            const int expected = ExpectedCloseMatch(listed, x.version, middle, x.video, x.audio);
            // A third profile may lie nearer to the middle than either of these two. Such a pair
            // says nothing about ties and is passed over.
            if (expected == static_cast<int>(a) || expected == static_cast<int>(b)) {
                // Since b starts after a, the earlier entry is a. This checks the test's own rule
                // first; the system's answer follows.
                EXPECT_EQ(static_cast<int>(a), expected);
                EXPECT_EQ(
                    static_cast<int>(a),
                    IndexOf(system, system.FindCloseMatch(x.version, middle, x.video, x.audio)));
                ++ties;
            }
        }
    }
    EXPECT_GT(ties, 0) << "the catalogue holds ties";
    // Every collected bitrate is tried with every version and flag pairing, including those no
    // profile fits, where both sides must come to -1.
    for (ULONG bitrate : bitrates)
        for (unsigned short version : {0, 4, 5, 7, 8, 9})
            for (bool video : {false, true})
                for (bool audio : {false, true}) {
                    SCOPED_TRACE(std::to_string(bitrate) + " / " + std::to_string(version) +
                                 (video ? " video" : "") + (audio ? " audio" : ""));
                    EXPECT_EQ(
                        ExpectedCloseMatch(listed, version, bitrate, video, audio),
                        IndexOf(system, system.FindCloseMatch(version, bitrate, video, audio)));
                }
    // Version 0 searches every version: each profile's own bitrate finds a profile of that
    // bitrate and kind, the first such in the list.
    for (const SListed& one : listed) {
        // A profile with exactly this bitrate and kind exists, so the distance is 0 and the result
        // cannot be null. It may still be another profile with the same bitrate, hence the
        // comparison by value.
        const CWmProfile* found = system.FindCloseMatch(0, one.bitrate, one.video, one.audio);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetBitrate(), one.bitrate);
        EXPECT_EQ(one.bitrate, system.FindClosestBitrate(one.bitrate, one.video, one.audio));
    }
}

TEST(WmProfilesTest, AVideoOnlyCloneDropsTheSoundAndLeavesTheOriginal)
{
    StCom com;
    CWindowsMediaSystem system;
    const CWmProfile* original = nullptr;
    // Takes the first profile with both kinds of stream; one without sound would make dropping the
    // sound invisible.
    for (int i = 0; i < system.GetProfileCount() && !original; ++i)
        if (system.GetProfile(i)->HasVideo() && system.GetProfile(i)->HasAudio())
            original = system.GetProfile(i);
    ASSERT_NE(original, nullptr);
    // A snapshot by value, compared at the end to show that cloning did not change the profile it
    // copied from.
    const wmf::ProfileData before = Describe(original->GetProfile());
    // Summed from the streams, because the copy's bitrate must shrink by the sound's share and not
    // keep the original total.
    ULONG videoBitrate = 0;
    for (const wmf::StreamData& stream : before.streams)
        if (stream.kind == wmf::StreamKind::Video)
            videoBitrate += stream.bitrate;

    // The caller owns a clone, unlike the profiles got from the system, which stay in its list.
    std::unique_ptr<CWmProfile> clone(original->CloneVideoOnly());
    ASSERT_NE(clone, nullptr);
    // A distinct runtime object: sharing it would take the sound out of the original as well.
    EXPECT_NE(clone->GetProfile(), original->GetProfile());
    EXPECT_TRUE(clone->HasVideo());
    EXPECT_FALSE(clone->HasAudio());
    EXPECT_EQ(videoBitrate, clone->GetBitrate());
    EXPECT_EQ(original->GetVersion(), clone->GetVersion());
    EXPECT_EQ(std::string(original->GetName()), std::string(clone->GetName()));
    const wmf::ProfileData copy = Describe(clone->GetProfile());
    for (const wmf::StreamData& stream : copy.streams)
        EXPECT_EQ(wmf::StreamKind::Video, stream.kind);
    // The original keeps both.
    EXPECT_EQ(before, Describe(original->GetProfile()));
    EXPECT_TRUE(original->HasAudio());

    std::unique_ptr<CWmProfile> whole(original->Clone());
    ASSERT_NE(whole, nullptr);
    // Only the streams are compared for the full clone; the other fields of the description are
    // left out of this check.
    EXPECT_EQ(before.streams, Describe(whole->GetProfile()).streams);
    // An object without a runtime profile has nothing to copy, and answers null.
    CWmProfile nothing(nullptr, nullptr, 8);
    EXPECT_EQ(nothing.CloneVideoOnly(), nullptr);
}

// ---- conversions into the ASF writer

av::testing::ClipSpec Clip(const char* container, const char* video, const char* audio)
{
    // Settings shared by the clips in these tests; a caller whose format needs another value
    // changes the returned copy.
    av::testing::ClipSpec setup;
    setup.container = container;
    setup.videoCodec = video;
    setup.audioCodec = audio;
    setup.width = 160;
    setup.height = 120;
    setup.sampleRate = 22050;
    setup.channels = 1;
    return setup;
}

class AsfWriterTest : public testing::Test {
protected:
    // Convert needs the window to receive the graph's events, so a test without one ends here.
    void SetUp() override { ASSERT_TRUE(window.CreateEventWindow()); }

    // Runs an input chain over a clip into a writer of the profile; the result: complete (1002),
    // error (1004) or 0 for neither in time.
    LONG Convert(const std::string& input, ESplitterType type, const std::string& output,
                 const char* profileName, bool hasAudio)
    {
        // Declared before the chain and the writer, so it is destroyed after them; both were given
        // its address.
        CDirectShowGraph graph;
        EXPECT_TRUE(graph.Create());
        std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
            &graph, input.c_str(), type, kVideoDetect, kAudioDetect));
        EXPECT_NE(chain, nullptr);
        // Answers 0, which no caller takes for completion, so a missing chain also fails the
        // caller's own check.
        if (!chain)
            return 0;
        CAsfWriterFilter writer(&graph, "WMV Writer");
        // Path, profile name and sound flag are set before Create, which uses the profile name to
        // configure the writer and fails if no profile fits.
        writer.SetFilePath(output.c_str());
        writer.SetProfileName(profileName);
        writer.SetHasAudio(hasAudio);
        LONG result = 0;
        if (writer.Create()) {
            EXPECT_TRUE(chain->GetVideoOutPin()->Connect(writer.GetVideoInPin(), nullptr));
            // Noted for the caller, as the writer is gone when this method returns. Whether the
            // pin exists depends on the profile the writer was configured with.
            audioPinFound = writer.GetAudioInPin()->GetPin() != nullptr;
            if (hasAudio && chain->GetAudioOutPin()) {
                EXPECT_TRUE(chain->GetAudioOutPin()->Connect(writer.GetAudioInPin(), nullptr));
            }
            // The graph is handed the window only after its filters are connected, and before
            // Play, so that the end of the run can reach the recorder.
            graph.SetVideoWindow(&window);
            graph.ConnectSeeker();
            // Without a clock the samples are not held to their display times, and the conversion
            // runs as fast as the filters allow.
            graph.TurnOffReferenceClock();
            CRecorder recorder;
            // Joined before Play, because a short clip may end very soon after it starts.
            graph.AddListener(&recorder);
            EXPECT_TRUE(graph.Play());
            result = recorder.WaitForEnd(kTimeoutMs, window.GetSafeHwnd());
            double position = 0;
            // Read before Stop, while the writer still stands where the run ended.
            writer.GetPosition(position);
            lastPosition = position;
            graph.Stop();
            // The recorder belongs to this block and the graph does not, so it has to leave the
            // listener list before the block ends.
            graph.RemoveListener(&recorder);
            graph.SetVideoWindow(nullptr);
        } else {
            created = false;
        }
        // Taken down from the source side first: pins disconnected, then the chain's filters
        // released, then the writer's, all while the graph still exists.
        chain->Disconnect();
        chain->Release();
        writer.Release();
        return result;
    }

    CDirectShowWindow window;
    bool created = true;
    bool audioPinFound = false;
    double lastPosition = 0;
};

TEST_F(AsfWriterTest, InputChainsWriteFilesOfEachVersionsProfile)
{
    StCom com;
    CWindowsMediaSystem system;
    const std::string folder = kttest::MakeTempDir("asfwriter");
    const std::string avi = folder + "/mjpeg.avi";
    const std::string mpeg = folder + "/mpeg1.mpg";
    const av::testing::ClipSpec aviClip = Clip("avi", "mjpeg", "pcm_s16le");
    av::testing::ClipSpec mpegClip = Clip("mpeg", "mpeg1video", "mp2");
    // MPEG-1 sound knows only 32000, 44100 and 48000 samples a second, so the 22050 that Clip sets
    // is replaced.
    mpegClip.sampleRate = 44100;
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(aviClip, avi, &error)) << error;
    ASSERT_TRUE(av::testing::WriteClip(mpegClip, mpeg, &error)) << error;

    // Holds pointers to the paths and clip settings above, which outlive the table.
    struct SCase {
        unsigned short version;
        const std::string* input;
        ESplitterType type;
        const av::testing::ClipSpec* clip;
    };
    // One case for each profile version. Version 8 takes the MPEG-1 clip, so both splitter types
    // are covered without running every pairing.
    const SCase cases[] = {{4, &avi, kSplitterAvi, &aviClip},
                           {7, &avi, kSplitterAvi, &aviClip},
                           {8, &mpeg, kSplitterMpeg1, &mpegClip},
                           {9, &avi, kSplitterAvi, &aviClip}};
    for (const SCase& c : cases) {
        // The version's first profile with video and sound.
        const CWmProfile* profile = nullptr;
        for (int i = 0; i < system.GetProfileCount() && !profile; ++i) {
            const CWmProfile* one = system.GetProfile(i);
            if (one->GetVersion() == c.version && one->HasVideo() && one->HasAudio())
                profile = one;
        }
        ASSERT_NE(profile, nullptr) << c.version;
        SCOPED_TRACE(std::to_string(c.version) + ": " + std::string(profile->GetName()));
        // The version is part of the name, so no case reads back a file written by another.
        const std::string output = folder + "/v" + std::to_string(c.version) + ".wmv";
        ASSERT_EQ(msgGraphComplete, Convert(*c.input, c.type, output, profile->GetName(), true));
        EXPECT_TRUE(audioPinFound);

        const wmf::ProfileData described = Describe(profile->GetProfile());
        const wmf::StreamData *video = nullptr, *audio = nullptr;
        // With one stream of each kind this finds both. Anything that is not video is taken as
        // sound, and the check below stops the test if either is missing.
        for (const wmf::StreamData& stream : described.streams)
            (stream.kind == wmf::StreamKind::Video ? video : audio) = &stream;
        ASSERT_TRUE(video && audio);
        // Read by FFmpeg from the finished file, so the checks below do not rely on what the
        // writer says about itself.
        const auto facts = av::ReadMediaFacts(output);
        ASSERT_TRUE(facts);
        const auto in = av::ReadMediaFacts(*c.input);
        ASSERT_TRUE(in);
        // The expected length is measured from the input file and not taken from the clip's
        // settings, so what the container itself does to the length is already included.
        const double seconds = in->durationSeconds;
        EXPECT_EQ("asf", facts->container);
        EXPECT_EQ(1, facts->videoStreams);
        EXPECT_EQ(1, facts->audioStreams);
        // Size, frame rate and sound format are expected from the profile and not from the 160 by
        // 120 clip: the writer converts its input to what the profile asks for.
        EXPECT_EQ(video->width, facts->width);
        EXPECT_EQ(video->height, facts->height);
        // The rate is kept as a fraction, so the cast comes before the division; 30000 over 1001
        // would otherwise become 29 and not 29.97.
        EXPECT_NEAR(static_cast<double>(video->rateNumerator) / video->rateDenominator,
                    facts->frameRate, 0.01);
        EXPECT_EQ(audio->sampleRate, facts->sampleRate);
        EXPECT_EQ(audio->channels, facts->channels);
        // The sound encoders work in frames of 2048 samples and hold one back, so the sound may
        // run on for up to about two frames (0.2 s at 22050 samples a second) past the pictures.
        EXPECT_LE(seconds - 0.05, facts->durationSeconds);
        // For a clip of 2 seconds, lengths from 1.95 to 2.3 pass: little may be missing, while the
        // sound has more room to run over.
        EXPECT_GE(seconds + 0.3, facts->durationSeconds);
        EXPECT_NEAR(seconds, lastPosition, 0.2) << "the writer's position reaches the end";
    }
}

TEST_F(AsfWriterTest, WithoutSoundAVideoOnlyCopyIsWrittenAndTheListStays)
{
    StCom com;
    CWindowsMediaSystem system;
    const CWmProfile* profile = nullptr;
    // Searches from the end of the list, so this run uses a late entry where the version test
    // takes the first fitting one of each version.
    for (int i = system.GetProfileCount() - 1; i >= 0 && !profile; --i)
        if (system.GetProfile(i)->HasVideo() && system.GetProfile(i)->HasAudio())
            profile = system.GetProfile(i);
    ASSERT_NE(profile, nullptr);
    // Count and contents are noted before the conversion, to be compared once the writer has made
    // its copy and let it go.
    const int count = system.GetProfileCount();
    const wmf::ProfileData before = Describe(profile->GetProfile());

    const std::string folder = kttest::MakeTempDir("asfwriter");
    const std::string input = folder + "/raw.avi";
    ASSERT_TRUE(av::testing::WriteClip(Clip("avi", "rawvideo", ""), input));
    const std::string output = folder + "/video.wmv";
    // Names a profile that has sound but asks for none, which is what makes the writer work from a
    // video-only copy.
    ASSERT_EQ(msgGraphComplete, Convert(input, kSplitterAvi, output, profile->GetName(), false));
    EXPECT_FALSE(audioPinFound) << "the writer was given the copy without sound";
    const auto facts = av::ReadMediaFacts(output);
    ASSERT_TRUE(facts);
    EXPECT_EQ(1, facts->videoStreams);
    EXPECT_EQ(0, facts->audioStreams);

    EXPECT_EQ(count, system.GetProfileCount());
    // The look-up by name must still lead to the very same object, so the copy, which keeps the
    // name, has neither replaced it nor slipped in ahead of it.
    EXPECT_EQ(profile, system.GetProfile(0, profile->GetName()));
    EXPECT_TRUE(profile->HasAudio());
    // The count alone would not notice sound removed from the listed profile itself, so its full
    // contents are compared too.
    EXPECT_EQ(before, Describe(profile->GetProfile()));
}

TEST_F(AsfWriterTest, NoFittingProfileFailsSilentlyAMissingWriterTellsTheUser)
{
    StCom com;
    int prompts = 0;
    std::string text, button;
    // Answers modal dialogs in place of a user, so the test cannot hang on one. It counts each
    // request and keeps its text and button caption for the checks at the end.
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        ++prompts;
        EXPECT_EQ(EModalKind::DialogBox, request.kind);
        char buffer[1024] = {0};
        GetDlgItemTextA(request.dialog, IDC_KT_ERROR_TEXT, buffer, sizeof buffer);
        text = buffer;
        GetDlgItemTextA(request.dialog, IDOK, buffer, sizeof buffer);
        button = buffer;
        *result = IDCANCEL; // never "Install WMF9": no page is opened
        // Tells the hook that the request has been answered, with the result set above.
        return true;
    });
    const std::string output = kttest::MakeTempDir("asfwriter") + "/none.wmv";
    {
        // No system object: nothing to configure with.
        CAsfWriterFilter writer(nullptr, "WMV Writer");
        writer.SetFilePath(output.c_str());
        // The name does not matter much here: this block has to stay ahead of the system object
        // declared below, because it tests Create while none exists.
        writer.SetProfileName("Video for dial-up modems (56 Kbps)");
        EXPECT_FALSE(writer.Create());
    }
    CWindowsMediaSystem system;
    // With prompts switched off, the count of 0 below would hold for the wrong reason.
    ASSERT_TRUE(CDirectShowFilter::sPromptError);
    // The blocks below take the name of profile 0, so the list must not be empty.
    ASSERT_GT(system.GetProfileCount(), 0);
    {
        CAsfWriterFilter writer(nullptr, "WMV Writer");
        writer.SetFilePath(output.c_str());
        writer.SetProfileName("no such profile");
        EXPECT_FALSE(writer.Create());
    }
    EXPECT_EQ(0, prompts) << "a missing profile shows nothing";
    {
        // An empty name takes the profile of every version nearest to the writer's bitrate.
        CAsfWriterFilter writer(nullptr, "WMV Writer");
        writer.SetFilePath(output.c_str());
        writer.SetProfileName("");
        // Makes sure a match exists for the bitrate the writer starts with, so a failing Create
        // could not be blamed on the profile list.
        ASSERT_NE(system.FindCloseMatch(0, 65536, true, true), nullptr);
        EXPECT_TRUE(writer.Create());
    }
    {
        // A named profile that exists configures the writer.
        CAsfWriterFilter writer(nullptr, "WMV Writer");
        writer.SetFilePath(output.c_str());
        writer.SetProfileName(system.GetProfile(0)->GetName());
        EXPECT_TRUE(writer.Create());
        EXPECT_NE(writer.GetFilter(), nullptr);
    }

    // A writer that cannot be made offers the runtime's download.
    ASSERT_TRUE(ComRevokeClass(CLSID_WMAsfWriter));
    {
        // The same settings succeeded in the block before, so the failure here can only come from
        // the revoked class.
        CAsfWriterFilter writer(nullptr, "WMV Writer");
        writer.SetFilePath(output.c_str());
        writer.SetProfileName(system.GetProfile(0)->GetName());
        EXPECT_FALSE(writer.Create());
        EXPECT_EQ(writer.GetFilter(), nullptr);
    }
    // Puts the platform's filters back after the revoke, so that tests running later in this
    // process can make the writer again.
    SysFiltersInitialize();
    // Counted over the whole test: only the missing writer prompted, and it did so once.
    EXPECT_EQ(1, prompts);
    // The text is compared whole, including the line break after the first sentence and the
    // missing space between the second and third.
    EXPECT_EQ("Failed to create WMV Writer component.\n"
              "This is usually caused by absent or outdated Windows Media Format installation."
              "Would you like to install the Windows Media Format 9 runtime?",
              text);
    EXPECT_EQ("Install WMF9", button);
}

} // namespace
} // namespace graphtest
