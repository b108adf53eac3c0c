// The output monitors over a system of stand-in compressors (nothing probed) and the Windows
// Media system profiles: a compressor that feeds AVI, DV frame rates, sizes raised to the block
// size, the file's extension, a profile of the right kind for the version, and audio settings
// that the compressor has.
#include <gtest/gtest.h>

#include <memory>

#include "graph/system/CAudioCompressor.h"
#include "graph/system/CVideoCompressor.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "graph/system/CWmProfile.h"
#include "media/CPersistFile.h"
#include "media/CVideoType.h"
#include "media/CAudioSource.h"
#include "media/CVideoSource.h"
#include "graph/system/CCaptureDevice.h"
#include "panels/COutputMonitors.h"
#include "panels/CSourceMonitors.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

class OutputMonitorTest : public testing::Test {
protected:
    void SetUp() override
    {
        system = graphtest::MakeUnprobedSystem<CWindowsMediaSystem>();
        // The monitors are never handed a system, so this confirms that the global pointer leads
        // to the one the tests fill.
        ASSERT_EQ(system.get(), CDirectShowSystem::sSystem);
    }
    // Registers a compressor with just the traits the monitors look at. With avi false it is
    // explicitly marked as unable to feed an AVI file. The system receives the raw pointer and the
    // tests do not delete it; the returned one is only for further setup.
    CVideoCompressor* AddVideo(const char* name, unsigned short block, bool dv, bool avi)
    {
        auto* compressor = new CVideoCompressor();
        compressor->SetDisplayName(name);
        compressor->SetBlockSize(block);
        compressor->SetIsDv(dv);
        compressor->SetMuxSupport(avi ? kMuxSupported : kMuxNotSupported, kSplitterAvi);
        system->AddVideoCompressor(compressor);
        return compressor;
    }

    // Members are destroyed in reverse order, so the type goes first, then the system, and com is
    // still there while the system shuts down.
    graphtest::StCom com;
    std::unique_ptr<CWindowsMediaSystem> system;
    CVideoType type;
};

TEST_F(OutputMonitorTest, AMissingCompressorGivesWayToOneThatFeedsAvi)
{
    CVideoWriterMonitor3 monitor;
    type.GetVideoCodec().SetDisplayName("Not Installed");
    monitor.SetMedia(&type);
    // With nothing to replace it, an unknown name is left alone and not cleared.
    EXPECT_STREQ("Not Installed", type.GetVideoCodec().GetDisplayName()) << "none installed";

    AddVideo("Foreign Coder", 0, false, false);
    AddVideo("Block Coder", 16, false, true);
    // The compressors were added after the first binding, so the type is unbound and bound again
    // to have its codec checked against them.
    monitor.SetMedia(nullptr);
    monitor.SetMedia(&type);
    // Foreign Coder was added first, so the choice rests on AVI support and not on order alone.
    EXPECT_STREQ("Block Coder", type.GetVideoCodec().GetDisplayName());
    type.GetVideoCodec().SetDisplayName("Foreign Coder"); // no AVI: kept only as chosen
    monitor.SetVideoCodec(&type.GetVideoCodec());
    EXPECT_STREQ("Block Coder", type.GetVideoCodec().GetDisplayName());
}

TEST_F(OutputMonitorTest, TheSizeIsRaisedToTheBlockSizeAndDvKeepsItsTwoRates)
{
    AddVideo("Block Coder", 16, false, true);
    AddVideo("Dv Coder", 0, true, true);
    CVideoOutput& output = type.GetVideoOutput();
    type.GetVideoCodec().SetDisplayName("Block Coder");
    output.SetKeepSize(true);
    output.SetWidth(352);
    output.SetHeight(240);
    CVideoWriterMonitor3 monitor;
    monitor.SetMedia(&type);
    // 352 is 22 x 16 and 240 is 15 x 16, so nothing is raised and the flag survives.
    EXPECT_TRUE(output.GetKeepSize()) << "352 x 240 is a multiple already";
    output.SetHeight(250);
    EXPECT_EQ(352, output.GetWidth());
    // 250 lies between 15 x 16 = 240 and 16 x 16 = 256 and is raised, never lowered, to 256. The
    // width already fits and stays, while the keep-size flag is cleared along with the change.
    EXPECT_EQ(256, output.GetHeight());
    EXPECT_FALSE(output.GetKeepSize());

    struct SCase {
        double rate;
        double expected;
    };
    output.SetKeepFrameRate(true);
    type.GetVideoCodec().SetDisplayName("Dv Coder");
    // Choosing the DV compressor is enough to clear the flag set two lines earlier; no new binding
    // is needed.
    EXPECT_FALSE(output.GetKeepFrameRate());
    // The rule is not the nearest rate: 27.5 is 2.47 from 29.97 and 2.5 from 25, yet it becomes
    // 25. The cut lies somewhere above 27.5 and no higher than 28, which already gives 29.97.
    for (const SCase& test : {SCase{30, 29.97}, SCase{27.5, 25}, SCase{24, 25}, SCase{28, 29.97}}) {
        output.SetFrameRate(test.rate);
        EXPECT_DOUBLE_EQ(test.expected, output.GetFrameRate()) << test.rate;
    }
    output.SetKeepFrameRate(true);
    // Turning the flag on by hand is undone too for as long as the DV compressor is chosen.
    EXPECT_FALSE(output.GetKeepFrameRate());
}

TEST_F(OutputMonitorTest, TheFileFollowsTheOutputType)
{
    CPersistFile file;
    file.SetFilePath("/out/movie.avi");
    CVideoWriterMonitor3 monitor;
    monitor.SetFile(&file);
    monitor.SetMedia(&type);
    type.SetSplitterType(kSplitterWindowsMedia);
    // Only the extension changes with the type; the folder and the base name stay.
    EXPECT_STREQ("/out/movie.wmv", file.GetFilePath());
    type.SetSplitterType(kSplitterAvi);
    EXPECT_STREQ("/out/movie.avi", file.GetFilePath());
}

TEST_F(OutputMonitorTest, TheWindowsMediaProfileFitsTheVersionAndTheKind)
{
    ASSERT_GT(system->GetProfileCount(), 0);
    // A video profile of one version, and a version that has no profile of that name.
    CWmProfile* chosen = nullptr;
    unsigned short other = 0;
    // Searches the installed profiles for a case that forces a replacement. The other version must
    // lack a profile of the same name, or the old name would remain valid, and it must have a
    // close video match, or there would be nothing to move to. The loop condition ends the outer
    // search once the inner one has set a version.
    for (int i = 0; i < system->GetProfileCount() && other == 0; ++i) {
        CWmProfile* profile = system->GetProfile(i);
        if (!profile->HasVideo())
            continue;
        for (unsigned short version : {4, 7, 8, 9})
            if (version != profile->GetVersion() &&
                system->GetProfile(version, profile->GetName()) == nullptr &&
                system->FindCloseMatch(version, 1, true, true) != nullptr) {
                chosen = profile;
                other = version;
                break;
            }
    }
    // Fails here, and not further down, when the installed profiles offer no such pair.
    ASSERT_NE(nullptr, chosen);
    CWmCodec& codec = type.GetWmCodec();
    codec.SetVersion(chosen->GetVersion());
    codec.SetProfile(chosen->GetName());
    CWmVideoWriterMonitor monitor;
    monitor.SetMedia(&type);
    EXPECT_STREQ(chosen->GetName(), codec.GetProfile()) << "a valid profile stays";

    codec.SetVersion(other);
    CWmProfile* now = system->GetProfile(other, codec.GetProfile());
    ASSERT_NE(nullptr, now);
    EXPECT_TRUE(now->HasVideo());
    // The expected profile is worked out by the same search, fed with the old profile's bitrate,
    // so the test does not depend on particular profile names.
    EXPECT_EQ(system->FindCloseMatch(other, chosen->GetBitrate(), true, true), now)
        << "the closest to the old profile's bitrate";

    // A name no version knows: the default bitrate decides, at the next change of version.
    codec.SetProfile("No Such Profile");
    // The codec was on the other version until now, so this is a real change, and it is what gets
    // the unknown name looked at.
    codec.SetVersion(chosen->GetVersion());
    EXPECT_EQ(system->FindCloseMatch(chosen->GetVersion(), CWmVideoWriterMonitor::kDefaultBitrate,
                                     true, true),
              system->GetProfile(chosen->GetVersion(), codec.GetProfile()));
}

TEST_F(OutputMonitorTest, TheAudioSettingsFollowTheCompressorInOrder)
{
    auto* narrow = new CAudioCompressor();
    narrow->SetDisplayName("Narrow Coder");
    narrow->SetMuxSupport(kMuxSupported, kSplitterAvi);
    // Each compressor has exactly one setting, so there is no doubt about which values the codec
    // must end up with.
    narrow->AddSetting(new CAudioCompressorSetting(22050, 1, 8, 22050));
    system->AddAudioCompressor(narrow);
    auto* wide = new CAudioCompressor();
    wide->SetDisplayName("Wave Only");
    wide->SetMuxSupport(kMuxSupported, kSplitterWav);
    wide->AddSetting(new CAudioCompressorSetting(44100, 2, 16, 1411200));
    system->AddAudioCompressor(wide);

    CAudioCodec& codec = type.GetAudioCodec();
    codec.SetDisplayName("Wave Only");
    codec.SetSampleRate(44100);
    codec.SetChannelCount(2);
    codec.SetBitsPerSample(16);
    CAudioCodecMonitor monitor;
    // The file type is set before the codec, so the codec is judged against AVI as soon as it is
    // bound.
    monitor.SetSplitterType(kSplitterAvi);
    monitor.SetAudioCodec(&codec);
    // Wave Only supports WAV alone, so it gives way although it is installed. The four values
    // below then come from the single setting of the new compressor, replacing 44100, 2 and 16.
    EXPECT_STREQ("Narrow Coder", codec.GetDisplayName()) << "the one the file type takes";
    EXPECT_EQ(22050u, codec.GetSampleRate());
    EXPECT_EQ(1, codec.GetChannelCount());
    EXPECT_EQ(8, codec.GetBitsPerSample());
    EXPECT_EQ(22050u, codec.GetBitrate());

    // A new file type alone sets off the same chain: first a compressor that fits, then settings
    // which that compressor has.
    monitor.SetSplitterType(kSplitterWav);
    EXPECT_STREQ("Wave Only", codec.GetDisplayName());
    EXPECT_EQ(44100u, codec.GetSampleRate());
    EXPECT_EQ(2, codec.GetChannelCount());
    EXPECT_EQ(16, codec.GetBitsPerSample());
}

} // namespace

namespace {

// The source monitors over stand-in capture devices of a bare system.
TEST_F(OutputMonitorTest, ASourceWithoutADeviceGetsTheFirstAndTheAudioOneALine)
{
    CAudioSource audio;
    CVideoSource video;
    CAudioSourceMonitor audioMonitor;
    CVideoSourceMonitor videoMonitor;
    audioMonitor.SetAudioSource(&audio);
    videoMonitor.SetVideoSource(&video);
    EXPECT_STREQ("", audio.GetDevice()) << "no device installed";

    auto* card = new CAudioCaptureDevice();
    card->SetDeviceName("Sound Card");
    system->AddAudioDevice(card);
    auto* camera = new CVideoCaptureDevice();
    camera->SetDeviceName("Camera");
    system->AddVideoDevice(camera);
    audio.SetConnector("Line In");
    // The same source is bound a second time without null in between, and is still examined again,
    // now with devices present.
    audioMonitor.SetAudioSource(&audio);
    videoMonitor.SetVideoSource(&video);
    EXPECT_STREQ("Sound Card", audio.GetDevice());
    EXPECT_STREQ("", audio.GetConnector()) << "the stand-in card has no line named mic";
    EXPECT_FALSE(card->IsSelected()) << "selected only to read its lines";
    EXPECT_STREQ("Camera", video.GetDevice());

    video.SetDevice("Chosen");
    videoMonitor.SetVideoSource(&video);
    // No installed device has this name, so a name that is already set is not compared with the
    // list; just an empty one is filled in.
    EXPECT_STREQ("Chosen", video.GetDevice()) << "a chosen device stays";
}

} // namespace
