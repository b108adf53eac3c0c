// The audio lists over the real list view: the audio batch accepts the files with audio (video
// clips included) and names the others; its cells; the CD batch's track names, data tracks,
// durations and check boxes that follow the tracks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "graph/admin/CAudioCdAdministrators.h"
#include "graph/admin/CFilePlaybackAdministrator.h"
#include "media/CAudioBatch.h"
#include "media/CAudioCdBatch.h"
#include "media/CAudioCdReader.h"
#include "core/UTimecodeUtils.h"
#include "panels/CAudioListControls.h"
#include "platform/av/TestClips.h"
#include "platform/user/ModalHook.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

// A fatal assertion returns only from the function it stands in, so a failed clip marks the test
// as failed but does not stop the caller.
void WriteClip(const std::string& path, const char* container, const char* videoCodec, int channels)
{
    av::testing::ClipSpec recipe;
    recipe.container = container;
    recipe.videoCodec = videoCodec;
    recipe.audioCodec = "pcm_s16le";
    recipe.channels = channels;
    recipe.frames = 25;
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(recipe, path, &error)) << error;
}

// The Qt application has to exist before the first window. Each test destroys its list itself,
// before TearDown destroys the parent under it.
class AudioListTest : public testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 700, 300, nullptr, nullptr));
    }
    void TearDown() override { parent.DestroyWindow(); }
    CWnd parent;
};

// Drives the whole path from the open dialog through the checker's worker to the batch, the cells
// and the message about refused files.
TEST_F(AudioListTest, TheAudioBatchTakesFilesWithAudioAndNamesTheOthers)
{
    const std::string folder = kttest::MakeTempDir("audio-list");
    WriteClip(folder + "/stereo.wav", "wav", "", 2);
    WriteClip(folder + "/mono.wav", "wav", "", 1);
    WriteClip(folder + "/movie.avi", "avi", "mjpeg", 2);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the check starts.
    std::ofstream(folder + "/notes.txt") << "no sound here";
    CAudioBatch batch;
    CAudioBatchListControl list;
    CFilePlaybackAdministrator playback;
    ASSERT_TRUE(list.Create(LVS_REPORT, CRect(0, 0, 680, 280), &parent, 51));
    list.SetObject(&batch);
    list.SetPlaybackAdministrator(&playback);
    std::vector<std::string> messages;
    // Answers the dialogs in place of a user. It holds references to messages and folder, so it is
    // declared after them and goes first; dialogs of other kinds are left unanswered by returning
    // false.
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        if (request.kind == EModalKind::MessageBox) {
            messages.push_back(request.text);
            *result = IDOK;
            return true;
        }
        if (request.kind == EModalKind::FileOpen) {
            // The text file stands second on purpose of order: with it dropped, the rows must
            // close up to stereo, mono and movie.
            request.paths = {folder + "/stereo.wav", folder + "/notes.txt", folder + "/mono.wav",
                             folder + "/movie.avi"};
            *result = IDOK;
            return true;
        }
        return false;
    });
    list.Add();
    // The check may outlive Add, so the messages are served until the checker stops, for at most
    // 60,000 ms.
    ASSERT_TRUE(graphtest::PumpUntil([&] { return !list.GetChecker().IsRunning(); }, 60000));

    ASSERT_EQ(3, batch.GetFileCount());
    // Refused files are gathered into one message, each on a line of its own with a tab before it
    // and without its folder.
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(std::string(CAudioBatchListControl::kRejectedFiles) + "\tnotes.txt\n", messages[0]);
    ASSERT_EQ(3, list.GetItemCount());
    EXPECT_STREQ("stereo.wav", list.GetItemText(0, 0));
    // With true as the last argument the text is the full path, whereas the cell shows the bare
    // name.
    EXPECT_EQ(folder + "/stereo.wav", std::string(list.GetObjectText(batch.GetFile(0), 0, true)));
    const CAudioInfo& audio = batch.GetFile(0)->GetVideoInput().GetAudioInfo();
    // The recipe sets no sample rate, so the expected text comes from what the checker stored in
    // the item.
    EXPECT_STREQ(std::to_string(audio.GetSampleRate()).c_str(), list.GetItemText(0, 3));
    EXPECT_STREQ("Stereo", list.GetItemText(0, 4));
    EXPECT_STREQ("Mono", list.GetItemText(1, 4));
    EXPECT_STREQ("16 bits", list.GetItemText(0, 5));
    // Column 6 yields the text Error, not a null pointer or an empty cell.
    EXPECT_STREQ("Error", list.GetObjectText(batch.GetFile(0), 6, false));
    EXPECT_EQ(0, list.GetObjectImage(batch.GetFile(0))) << "sound only";
    EXPECT_EQ(1, list.GetObjectImage(batch.GetFile(2))) << "a clip with video";
    list.DestroyWindow();
}

// A player whose Create only notes the track it was given and fails, so nothing plays.
class CTrackPlayer : public CAudioCdPlaybackAdministrator {
public:
    bool Create() override
    {
        // Notes the number at the moment of the call, which shows that the list sets the track
        // before it calls Create. Returning false makes the list take the failure path.
        ++creates;
        createdTrack = mTrackNumber;
        return false;
    }
    int creates = 0;
    // Starts at -1 because 0 is a valid track number, that of the first track.
    int createdTrack = -1;
};

// The reader is allocated here and passed straight to the batch, so the test never deletes it. The
// number counts from zero, one less than the name shows.
CAudioCdReader* NewTrack(int number, bool audio, ULONG blocks)
{
    auto* reader = new CAudioCdReader();
    CAudioCdTrack& track = reader->GetAudioCdTrack();
    track.SetTrackNumber(static_cast<unsigned char>(number));
    track.SetIsAudioTrack(audio);
    track.SetBlockCount(blocks);
    return reader;
}

TEST_F(AudioListTest, CdTracksAreNamedByNumberAndTheirBoxesFollowTheTracks)
{
    struct SCase {
        int number;
        bool audio;
        const char* name;
        long image;
    };
    // Numbers 8 and 9 sit on either side of the step from a padded digit to two digits: Track 09,
    // then Track 10. The data track also checks the suffix and the other image.
    const SCase cases[] = {
        {0, true, "Track 01", 0},
        {2, false, "Track 03(Data)", 1},
        {8, true, "Track 09", 0},
        {9, true, "Track 10", 0},
    };
    CAudioCdBatch batch;
    // Every track gets 75 * 65 = 4875 blocks; at the 75 blocks a second of an audio CD that is 65
    // seconds, so the duration has both minutes and seconds.
    for (const SCase& test : cases)
        batch.AddTrack(NewTrack(test.number, test.audio, 75 * 65));
    CAudioCdBatchListControl list;
    ASSERT_TRUE(list.Create(LVS_REPORT, CRect(0, 0, 680, 280), &parent, 52));
    // The check box style is added to the styles already set, and before SetObject fills the list.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    list.SetObject(&batch);
    ASSERT_EQ(4, list.GetItemCount());
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(cases[row].name);
        EXPECT_STREQ(cases[row].name, list.GetItemText(row, 0));
        EXPECT_EQ(cases[row].image, list.GetObjectImage(batch.GetTrack(row)));
        EXPECT_EQ(cases[row].audio, list.IsItemChecked(row)) << "audio tracks start checked";
    }
    char shortForm[32];
    // The expected text is made by the formatter from the track's own duration, so this checks
    // that the cell shows the right value, not how times are written.
    UTimecodeUtils::FormatShort(batch.GetTrack(0)->GetAudioCdTrack().GetDuration(), shortForm,
                                sizeof shortForm);
    EXPECT_STREQ(shortForm, list.GetItemText(0, 2));
    EXPECT_STREQ("Error", list.GetObjectText(batch.GetTrack(0), 3, false));

    list.SetCheck(0, FALSE); // as a click on the box does
    EXPECT_FALSE(batch.GetTrack(0)->GetAudioCdTrack().GetChecked());
    // Both sides are checked after the refusal, since a box that changed alone would disagree with
    // its track.
    list.SetCheck(1, TRUE);
    EXPECT_FALSE(batch.GetTrack(1)->GetAudioCdTrack().GetChecked()) << "a data track refuses";
    EXPECT_FALSE(list.IsItemChecked(1)) << "the refusal keeps the box";

    // The other direction: the track is changed behind the list's back, and the box must agree
    // without a refresh call.
    batch.GetTrack(2)->GetAudioCdTrack().SetChecked(false);
    EXPECT_FALSE(list.IsItemChecked(2)) << "the box follows the track";
    batch.GetTrack(3)->GetOutputFile().SetFilePath("Finale.wav");
    EXPECT_STREQ("Finale.wav", list.GetItemText(3, 1));

    // Play needs a selected track; the administrator gets the selected track's number.
    std::vector<std::string> messages;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        if (request.kind != EModalKind::MessageBox)
            return false;
        messages.push_back(request.text);
        *result = IDOK;
        return true;
    });
    CTrackPlayer player;
    list.SetPlaybackAdministrator(&player);
    // No row is selected yet, so Play has to stop at the message and never reach Create.
    list.Play();
    EXPECT_EQ(std::vector<std::string>{CAudioCdBatchListControl::kSelectToPlay}, messages);
    EXPECT_EQ(0, player.creates);
    // Row 3 holds track number 9, so the expected 9 cannot come from the row index, nor from the
    // displayed number 10.
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    list.Play();
    EXPECT_EQ(1, player.creates);
    EXPECT_EQ(9, player.createdTrack);
    list.Stop();
    // The player was declared after the list and is destroyed before it, so the list must let go
    // of the pointer first.
    list.SetPlaybackAdministrator(nullptr);
    list.DestroyWindow();
}

} // namespace
