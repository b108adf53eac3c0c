// Audio CD objects: the track's rules between its flags, the duration from its length, what is
// saved of a track, a reader and a CD batch, and the tracks' list.
#include <gtest/gtest.h>

#include "media/CAudioCdBatch.h"
#include "media/tests/MediaKeys.h"

using namespace mediatest;

namespace {

// Checks a CD track alone, as a part of a reader, and in a batch. A track's setters work on each
// other's values: the block count sets the duration and the audio flag sets the check mark, so one
// call can announce two changes. Saving a reader writes the track's own fields and the output
// file, while saving a batch writes its output settings without the tracks. Loading therefore
// leaves what was not saved as it stood.
TEST(AudioCdTrack, FreshTrackIsAnUncheckedDataTrackOfCdAudio)
{
    CAudioCdTrack track;
    EXPECT_EQ(track.GetAudioInfo().GetAudioType(), kAudioPcm);
    EXPECT_EQ(track.GetAudioInfo().GetSampleRate(), 44100u);
    EXPECT_EQ(track.GetAudioInfo().GetChannelCount(), 2);
    EXPECT_EQ(track.GetAudioInfo().GetBitsPerSample(), 16);
    EXPECT_EQ(track.GetDuration(), 0.0);
    EXPECT_FALSE(track.GetChecked());
    EXPECT_FALSE(track.GetIsAudioTrack());
    EXPECT_EQ(track.GetTrackNumber(), 0);
    for (LONG type : {Code("acdt"), Code("aipt"), Code("mdif")})
        EXPECT_TRUE(track.IsInstanceOf(type));
}

// Each case runs its setter twice on one track. The first call must announce the listed codes in
// that order; the second brings the same value and must return false and announce nothing. The
// block count and the audio flag list two codes because each carries a second value along.
TEST(AudioCdTrack, SetterCodes)
{
    struct {
        const char* name;
        std::function<bool(CAudioCdTrack&)> apply;
        std::vector<LONG> codes;
    } cases[] = {
        {"TrackNumber", [](CAudioCdTrack& t) { return t.SetTrackNumber(4); }, {Code("acdu")}},
        {"StartAddress", [](CAudioCdTrack& t) { return t.SetStartAddress(15000); }, {Code("acdw")}},
        {"BlockCount",
         [](CAudioCdTrack& t) { return t.SetBlockCount(750); },
         {Code("acdx"), Code("aipv")}},
        {"IsAudioTrack",
         [](CAudioCdTrack& t) { return t.SetIsAudioTrack(true); },
         {Code("acdv"), Code("acdy")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAudioCdTrack track;
        CNoticeRecorder recorder;
        recorder.Listen(track);
        EXPECT_TRUE(c.apply(track));
        EXPECT_EQ(recorder.Codes(), c.codes);
        recorder.Clear();
        EXPECT_FALSE(c.apply(track));
        EXPECT_TRUE(recorder.Codes().empty());
    }
}

TEST(AudioCdTrack, OnlyAnAudioTrackCanBeChecked)
{
    CAudioCdTrack track;
    CNoticeRecorder recorder;
    recorder.Listen(track);
    EXPECT_FALSE(track.SetChecked(true));
    EXPECT_FALSE(track.GetChecked());
    EXPECT_TRUE(recorder.Codes().empty());
    // Becoming an audio track sets the check mark without a call of SetChecked.
    EXPECT_TRUE(track.SetIsAudioTrack(true));
    EXPECT_TRUE(track.GetChecked());
    EXPECT_TRUE(track.SetChecked(false));
    EXPECT_TRUE(track.SetChecked(true));
    // Dropping the codes gathered so far leaves just the two that come from taking the audio flag
    // away, which removes the check mark as well.
    recorder.Clear();
    EXPECT_TRUE(track.SetIsAudioTrack(false));
    EXPECT_FALSE(track.GetChecked());
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{Code("acdv"), Code("acdy")}));
}

TEST(AudioCdTrack, DurationFollowsTheBlockCount)
{
    for (ULONG blocks : {750u, 4500u, 1u, 0u, 333333u}) {
        CAudioCdTrack track;
        // Starting from 12 blocks, or 0.16 seconds, makes the case of 0 blocks a real change: the
        // duration has to fall back to 0.
        track.SetBlockCount(12);
        track.SetBlockCount(blocks);
        EXPECT_DOUBLE_EQ(track.GetDuration(), blocks / 75.0) << blocks;
    }
    CAudioCdTrack track;
    track.SetBlockCount(750);
    EXPECT_EQ(track.GetDuration(), 10.0);
    track.SetBlockCount(4500);
    EXPECT_EQ(track.GetDuration(), 60.0);
}

TEST(AudioCdReader, SavesTheTrackFieldsAndTheOutputNameOnly)
{
    CAudioCdReader reader;
    CAudioCdTrack& track = reader.GetAudioCdTrack();
    track.SetTrackNumber(7);
    track.SetIsAudioTrack(true);
    track.SetStartAddress(123456);
    track.SetBlockCount(9000);
    // This has to come after SetIsAudioTrack(true), which would set the check mark again.
    track.SetChecked(false);
    reader.GetOutputFile().SetFilePath("Track08.wav");
    CRecordingStorage storage;
    reader.Save(storage);
    CKeys expected;
    expected.Header(reader).Header(track).C(7).B(true).U(123456).U(9000).B(false);
    AppendFile(expected, reader.GetOutputFile());
    EXPECT_EQ(storage.Keys(), expected.Keys());

    CAudioCdReader loaded;
    // These values differ from a fresh track's, so a kept value can be told from a reset one. The
    // check mark comes on with the audio flag below and has to be taken off by the load.
    loaded.GetAudioCdTrack().SetSplitterType(kSplitterWav);
    loaded.GetAudioCdTrack().GetAudioInfo().SetSampleRate(48000);
    loaded.GetAudioCdTrack().SetIsAudioTrack(true);
    loaded.GetAudioCdTrack().SetBlockCount(75); // 1 second
    loaded.Load(storage);
    const CAudioCdTrack& back = loaded.GetAudioCdTrack();
    EXPECT_EQ(back.GetTrackNumber(), 7);
    EXPECT_TRUE(back.GetIsAudioTrack());
    EXPECT_EQ(back.GetStartAddress(), 123456u);
    // The loaded block count does not reach the duration as it does in the setter: 9000 blocks
    // would be 120 seconds, yet the 1 second set above stays.
    EXPECT_EQ(back.GetBlockCount(), 9000u);
    EXPECT_FALSE(back.GetChecked());
    EXPECT_EQ(Str(loaded.GetOutputFile().GetFilePath()), "Track08.wav");
    // The input part is not in the file: it stays what it was.
    EXPECT_EQ(back.GetDuration(), 1.0);
    EXPECT_EQ(back.GetSplitterType(), kSplitterWav);
    EXPECT_EQ(back.GetAudioInfo().GetSampleRate(), 48000u);
}

TEST(AudioCdBatch, SavesTheOutputSettingsAndKeepsItsTracks)
{
    CAudioCdBatch batch;
    EXPECT_EQ(batch.GetVideoType().GetSplitterType(), kSplitterWav);
    EXPECT_EQ(batch.GetVideoType().GetAudioCodec().GetAudioType(), kAudioPcm);
    auto* track = new CAudioCdReader;
    track->GetAudioCdTrack().SetTrackNumber(2);
    CNoticeRecorder recorder;
    recorder.Listen(*batch.GetTracks());
    batch.AddTrack(track);
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{msgListItemAdded}));
    EXPECT_EQ(batch.GetTrack(0), track);
    EXPECT_EQ(batch.GetTrack(1), nullptr);
    EXPECT_EQ(batch.GetTrackIndex(track), 0);
    batch.GetOutputFile().SetFilePath("/music/");
    batch.GetVideoType().SetSplitterType(kSplitterOgg);

    CRecordingStorage storage;
    batch.Save(storage);
    CKeys expected;
    expected.Header(batch);
    AppendVideoType(expected, batch.GetVideoType());
    AppendFile(expected, batch.GetOutputFile());
    EXPECT_EQ(storage.Keys(), expected.Keys());

    CAudioCdBatch other;
    // The storage holds no tracks, so this one must still be in the list after the load, as the
    // same object.
    auto* kept = new CAudioCdReader;
    other.AddTrack(kept);
    other.Load(storage);
    EXPECT_EQ(other.GetVideoType().GetSplitterType(), kSplitterOgg);
    EXPECT_EQ(Str(other.GetOutputFile().GetFilePath()), "/music/");
    ASSERT_EQ(other.GetTrackCount(), 1);
    EXPECT_EQ(other.GetTrack(0), kept);
    EXPECT_FALSE(storage.HasReadPastEnd());

    // A removed track belongs to the caller again, so the test deletes it.
    batch.RemoveTrack(track);
    EXPECT_EQ(batch.GetTrackCount(), 0);
    delete track;
}

} // namespace
