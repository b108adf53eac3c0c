// The audio CD loop: the run's tracks are those checked at its start, failed tracks are named
// "Track01" and "Track12" in one message, a run without checked tracks ends at once without
// one, and the tracks of a disc image are read into WAV files, a track whose output exists
// failing without a question while the run goes on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "graph/base/CDirectShowWindow.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "media/CAudioCdBatch.h"
#include "panels/CAudioCdBatchLoop.h"
#include "platform/dshow/SysCdAudio.h"
#include "platform/user/ModalHook.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/RegisterModules.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

// Track numbers count from zero here, so number 0 goes with "Track01.wav". Lengths are in CD
// sectors, 75 to the second. The tests pass the new reader on to AddTrack and do not delete it.
CAudioCdReader* NewTrack(int number, ULONG blocks, const char* output)
{
    auto* reader = new CAudioCdReader();
    reader->GetAudioCdTrack().SetTrackNumber(static_cast<unsigned char>(number));
    reader->GetAudioCdTrack().SetIsAudioTrack(true); // and checked
    reader->GetAudioCdTrack().SetBlockCount(blocks);
    reader->GetOutputFile().SetFilePath(output);
    return reader;
}

// Walks the tracks itself: it never gets an administrator.
class CIdleCdLoop : public CAudioCdBatchLoop {
public:
    // Without an administrator Start reports false, yet the list of checked tracks is already set
    // up, and the test can step through it with NextItem and FailItem.
    CDirectShowAdministrator* CreateAdministrator() override { return nullptr; }
};

// Steps through the run by hand, with the middle one of three tracks unchecked, and then looks at
// the message about the failures.
TEST(CdLoopTest, TheRunTakesTheTracksCheckedAtItsStartAndNamesTheFailedOnes)
{
    kttest::EnsureQtApp();
    std::vector<std::string> messages;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        if (request.kind != EModalKind::MessageBox)
            return false;
        messages.push_back(request.text);
        *result = IDOK;
        return true;
    });
    CAudioCdBatch batch;
    batch.AddTrack(NewTrack(0, 75, "Track01.wav"));
    batch.AddTrack(NewTrack(1, 150, "Track02.wav"));
    batch.AddTrack(NewTrack(11, 300, "Track12.wav"));
    batch.GetTrack(1)->GetAudioCdTrack().SetChecked(false);

    CIdleCdLoop loop;
    loop.SetCdBatch(&batch);
    EXPECT_FALSE(loop.Start());
    // 75 sectors are 1 s and 300 are 4 s; the unchecked track's 2 s are left out.
    EXPECT_DOUBLE_EQ(5, loop.GetTotalDuration()) << "1 s and 4 s checked";
    batch.GetTrack(2)->GetAudioCdTrack().SetChecked(false); // after the start: no change
    ASSERT_TRUE(loop.NextItem());
    EXPECT_EQ(batch.GetTrack(0), loop.GetCurrentTrack());
    EXPECT_STREQ("Converting 1 out of 2 files...", loop.GetText());
    loop.FailItem();
    ASSERT_TRUE(loop.NextItem());
    EXPECT_EQ(batch.GetTrack(2), loop.GetCurrentTrack());
    EXPECT_TRUE(loop.IsLastTrack());
    // The first track's 1 s of 5 s is behind, although it failed, and the current track has not
    // advanced: 1 / 5 = 0.2.
    EXPECT_DOUBLE_EQ(0.2, loop.GetProgress());
    loop.FailItem();
    EXPECT_FALSE(loop.NextItem());
    EXPECT_STREQ("", loop.GetText());
    loop.FinishLoop();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(std::string(CAudioCdBatchLoop::kFailedTracks) + "Track01\nTrack12\n", messages[0]);
    // FinishLoop empties the list of failures after reporting them, which is why the second call
    // stays silent.
    EXPECT_EQ(0, loop.GetFailedTrackCount());
    loop.FinishLoop();
    EXPECT_EQ(1u, messages.size()) << "nothing failed: no message";
}

// A CUE/BIN image of audio tracks of the given lengths in sectors (a tone each) and a data
// track.
std::string WriteDiscImage(const std::string& folder, const std::vector<uint32_t>& audioSectors)
{
    const std::string bin = folder + "/disc.bin";
    const std::string cue = folder + "/disc.cue";
    std::ofstream binFile(bin, std::ios::binary);
    std::ofstream cueFile(cue);
    // The sheet names the image without a folder, so both files have to lie side by side.
    cueFile << "FILE \"disc.bin\" BINARY\n";
    // Turns a sector number into minutes, seconds and frames at 75 frames per second: 225 gives
    // 225 / 4500 = 0 minutes, 225 / 75 = 3 seconds and no rest, so "00:03:00".
    const auto msf = [](uint32_t sector) {
        char text[16];
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", sector / (60 * 75), sector / 75 % 60,
                      sector % 75);
        return std::string(text);
    };
    uint32_t at = 0;
    std::vector<char> sector(kSysCdSectorBytes);
    // Runs once more than there are audio tracks; the extra pass writes the data track of 300
    // sectors. For lengths of 150, 75 and 225 the tracks start at sectors 0, 150, 225 and 450.
    for (size_t t = 0; t <= audioSectors.size(); ++t) {
        const bool audio = t < audioSectors.size();
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02zu %s\n    INDEX 01 ", t + 1,
                      audio ? "AUDIO" : "MODE1/2352");
        cueFile << line << msf(at) << "\n";
        const uint32_t count = audio ? audioSectors[t] : 300;
        for (uint32_t s = 0; s < count; ++s) {
            // Each step is one 16-bit sample, low byte first. Only the high byte is written, so
            // the low one stays zero and the peak is about 30 * 256 = 7680. Samples k and k + 1 of
            // a stereo pair share k / 2, giving both channels the same tone, and the 588 pairs per
            // sector carry the wave on across sector borders. The data track gets zeros.
            for (size_t k = 0; k < kSysCdSectorBytes / 2; ++k)
                sector[k * 2 + 1] =
                    audio ? static_cast<char>(30 * std::sin(0.06 * double(s * 588 + k / 2))) : 0;
            binFile.write(sector.data(), static_cast<std::streamsize>(sector.size()));
        }
        at += count;
    }
    return cue;
}

// A missing file gives -1, which no size check can mistake for an empty file.
long long FileSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Runs the real loop twice over a disc image, first with no track checked and then with all three,
// where the second track's output file is already there.
TEST(CdLoopTest, TheCheckedTracksOfADiscAreReadAndAnExistingOutputFailsItsTrack)
{
    // The track chain's double buffer is one of the engine's filters.
    if (!kttest::RegisterModules({"ktfvideo.ax", "ktfpace.ax"}))
        GTEST_SKIP() << "the filter modules could not be registered";
    kttest::EnsureQtApp();
    graphtest::StCom com;
    CDirectShowWindow window;
    ASSERT_TRUE(window.CreateEventWindow());
    CWindowsMediaSystem system;
    std::vector<std::string> messages;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        if (request.kind == EModalKind::MessageBox) {
            messages.push_back(request.text);
            *result = IDOK;
            return true;
        }
        if (request.kind != EModalKind::DialogBox)
            return false;
        // The dialog is told to cancel itself, so a failing track cannot hold up the run.
        SendMessageA(request.dialog, WM_COMMAND, IDCANCEL, 0); // a failure's error dialog
        return true;
    });
    const std::string folder = kttest::MakeTempDir("cd-loop");
    // The image holds 2 s, 1 s and 3 s of sound, matching the block counts given to the tracks
    // below. The returned drive number is later set as the loop's adapter id.
    const int drive = SysCdAddDiscImage(WriteDiscImage(folder, {150, 75, 225}));
    const std::string out = folder + "/out/";
    ::mkdir(out.c_str(), 0755);
    // The temporary stream is closed at the end of this statement, so the four bytes are on disk
    // before the run begins.
    std::ofstream(out + "Track02.wav") << "kept";

    CAudioCdBatch batch;
    batch.GetOutputFile().SetFilePath(out.c_str());
    CAudioCodec& codec = batch.GetAudioType().GetAudioCodec();
    codec.SetDisplayName("PCM");
    // These are the CD's own rate, channels and sample size, so each sector should yield as many
    // bytes in the WAV file as it holds on the disc.
    codec.SetSampleRate(44100);
    codec.SetChannelCount(2);
    codec.SetBitsPerSample(16);
    batch.AddTrack(NewTrack(0, 150, "Track01.wav"));
    batch.AddTrack(NewTrack(1, 75, "Track02.wav"));
    batch.AddTrack(NewTrack(2, 225, "Track03.wav"));

    // No track checked: the run ends at once, without a message.
    for (int i = 0; i < 3; ++i)
        batch.GetTrack(i)->GetAudioCdTrack().SetChecked(false);
    CAudioCdBatchLoop loop;
    loop.SetVideoWindow(&window);
    loop.SetCdBatch(&batch);
    loop.SetAdapterId(static_cast<unsigned char>(drive));
    graphtest::CRecorder recorder;
    loop.AddListener(&recorder);
    // Start reports false, but listeners still get one finished notice, which the wait below has
    // to allow for.
    EXPECT_FALSE(loop.Start());
    EXPECT_EQ(1, recorder.Count(msgLoopFinished));
    EXPECT_TRUE(messages.empty());

    for (int i = 0; i < 3; ++i)
        batch.GetTrack(i)->GetAudioCdTrack().SetChecked(true);
    ASSERT_TRUE(loop.Start());
    // The empty run already counted one finished notice, so the wait is for a second.
    graphtest::PumpUntil([&] { return recorder.Count(msgLoopFinished) > 1; }, 120000,
                         window.GetSafeHwnd());
    // The recorder is destroyed before the loop, being declared after it, and so must be detached
    // first.
    loop.RemoveListener(&recorder);
    ASSERT_EQ(2, recorder.Count(msgLoopFinished));
    // 150 sectors of 2352 bytes are 352800 bytes of sound; the tolerance leaves room for the WAV
    // header.
    EXPECT_NEAR(150 * kSysCdSectorBytes, FileSize(out + "Track01.wav"), 1000);
    EXPECT_EQ(4, FileSize(out + "Track02.wav")) << "kept, not overwritten";
    EXPECT_NEAR(225 * kSysCdSectorBytes, FileSize(out + "Track03.wav"), 1000);
    // One message for the whole run, naming the second track alone; the third was still converted
    // after that failure.
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(std::string(CAudioCdBatchLoop::kFailedTracks) + "Track02\n", messages[0]);
}

} // namespace
