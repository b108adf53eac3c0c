// The compressor records: which containers each tracks, the audio settings' order and the
// look-ups the writer monitors correct their choices with.
#include <gtest/gtest.h>

#include "graph/system/CAudioCompressor.h"
#include "graph/system/CVideoCompressor.h"

namespace {

// Writing an answer for a container the compressor does not track has no effect: the WAV entry
// still reads kMuxNotSupported after being set to kMuxSupported, and the AVI entry is not
// disturbed by it.
TEST(CompressorsTest, AVideoCompressorTracksTheAviContainerOnly)
{
    CVideoCompressor video;
    EXPECT_EQ(1, video.GetBlockSize());
    EXPECT_FALSE(video.GetIsDv());
    EXPECT_EQ(kMuxNotTested, video.GetMuxSupport(kSplitterAvi));
    video.SetMuxSupport(kMuxSupported, kSplitterWav);
    EXPECT_EQ(kMuxNotSupported, video.GetMuxSupport(kSplitterWav));
    EXPECT_EQ(kMuxNotTested, video.GetMuxSupport(kSplitterAvi));
    video.SetMuxSupport(kMuxSupported, kSplitterAvi);
    EXPECT_EQ(kMuxSupported, video.GetMuxSupport(kSplitterAvi));
}

// Windows Media stands for the untracked containers here: it reads kMuxNotSupported even after a
// set, while the four tracked ones each keep their own answer.
TEST(CompressorsTest, AnAudioCompressorTracksFourContainers)
{
    CAudioCompressor audio;
    const ESplitterType tracked[] = {kSplitterAvi, kSplitterMpeg1, kSplitterWav, kSplitterOgg};
    for (ESplitterType type : tracked) {
        EXPECT_EQ(kMuxNotTested, audio.GetMuxSupport(type)) << type;
        // WAV gets the opposite answer to the other three, so entries that shared storage would
        // show up in the reads below.
        audio.SetMuxSupport(type == kSplitterWav ? kMuxNotSupported : kMuxSupported, type);
    }
    audio.SetMuxSupport(kMuxSupported, kSplitterWindowsMedia);
    EXPECT_EQ(kMuxSupported, audio.GetMuxSupport(kSplitterAvi));
    EXPECT_EQ(kMuxSupported, audio.GetMuxSupport(kSplitterMpeg1));
    EXPECT_EQ(kMuxNotSupported, audio.GetMuxSupport(kSplitterWav));
    EXPECT_EQ(kMuxSupported, audio.GetMuxSupport(kSplitterOgg));
    EXPECT_EQ(kMuxNotSupported, audio.GetMuxSupport(kSplitterWindowsMedia));
}

// A compressor with settings added out of order (rate, channels, bits, bitrate).
struct SSetting {
    ULONG rate;
    unsigned short channels, bits;
    ULONG bitrate;
};

// Each setting is allocated here and handed over to the compressor, which holds it until
// RemoveSetting gives it back to the caller.
void Fill(CAudioCompressor& audio, std::initializer_list<SSetting> settings)
{
    for (const SSetting& s : settings)
        audio.AddSetting(new CAudioCompressorSetting(s.rate, s.channels, s.bits, s.bitrate));
}

TEST(CompressorsTest, SettingsAreKeptByBitrateThenRateAndEqualOnesInTheirOrder)
{
    CAudioCompressor audio;
    Fill(audio, {{44100, 2, 16, 128000},
                 {22050, 2, 16, 64000},
                 {11025, 1, 16, 64000},
                 {44100, 1, 16, 64000},
                 {22050, 1, 8, 64000}});
    // The expected order, traced: at 64000 come 11025, then 22050 stereo, 22050 mono and 44100;
    // the 128000 setting was added first but goes last, because the bitrate is compared before the
    // rate.
    const ULONG rates[] = {11025, 22050, 22050, 44100, 44100};
    const ULONG bitrates[] = {64000, 64000, 64000, 64000, 128000};
    ASSERT_EQ(5, audio.GetSettingCount());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rates[i], audio.GetSetting(i)->GetSampleRate()) << i;
        EXPECT_EQ(bitrates[i], audio.GetSetting(i)->GetBitrate()) << i;
    }
    // Of the two equal keys the one added first stays first.
    EXPECT_EQ(2, audio.GetSetting(1)->GetChannelCount());
    EXPECT_EQ(1, audio.GetSetting(2)->GetChannelCount());
    // Valid indexes run from 0 to the count less one; on either side of that range the answer is
    // null, so callers can probe without a range check.
    EXPECT_EQ(nullptr, audio.GetSetting(5));
    EXPECT_EQ(nullptr, audio.GetSetting(-1));

    CAudioCompressorSetting* taken = audio.GetSetting(0);
    audio.RemoveSetting(taken);
    EXPECT_EQ(4, audio.GetSettingCount());
    delete taken; // the caller's after RemoveSetting
}

TEST(CompressorsTest, LookUpsMatchEveryValueGiven)
{
    CAudioCompressor audio;
    // With no settings the highest rate is 0, and asking for rate 0 must not match by accident.
    EXPECT_EQ(0u, audio.GetHighestSampleRate());
    EXPECT_FALSE(audio.HasSetting(0));
    Fill(audio, {{22050, 2, 16, 64000},
                 {22050, 2, 16, 96000},
                 {44100, 2, 16, 128000},
                 {22050, 1, 16, 32000},
                 {48000, 2, 8, 192000}});
    EXPECT_TRUE(audio.HasSetting(22050));
    EXPECT_FALSE(audio.HasSetting(32000));
    // Values left out of the call are not compared, but those given must all meet in one setting:
    // mono exists only at 22050 Hz, so 44100 with one channel fails although each value occurs
    // somewhere.
    EXPECT_TRUE(audio.HasSetting(22050, 1));
    EXPECT_FALSE(audio.HasSetting(44100, 1));
    EXPECT_TRUE(audio.HasSetting(48000, 2, 8));
    EXPECT_FALSE(audio.HasSetting(48000, 2, 16));
    EXPECT_TRUE(audio.HasSetting(22050, 2, 16, 96000));
    // The bitrate 128000 exists, but only at 44100 Hz, so it does not count for 22050.
    EXPECT_FALSE(audio.HasSetting(22050, 2, 16, 128000));
    EXPECT_EQ(48000u, audio.GetHighestSampleRate());

    CPointerList found;
    // The bitrate is no criterion here, so both 22050 Hz stereo 16-bit settings are collected, in
    // the compressor's own order, 64000 before 96000. The mono one is left out.
    EXPECT_TRUE(audio.CollectSettings(22050, 2, 16, found));
    ASSERT_EQ(2, found.GetItemCount());
    EXPECT_EQ(64000u, static_cast<CAudioCompressorSetting*>(found.GetAt(0))->GetBitrate());
    EXPECT_EQ(96000u, static_cast<CAudioCompressorSetting*>(found.GetAt(1))->GetBitrate());
    // A list that held entries before answers true although nothing more matched.
    EXPECT_TRUE(audio.CollectSettings(8000, 2, 16, found));
    EXPECT_EQ(2, found.GetItemCount());
    CPointerList empty;
    EXPECT_FALSE(audio.CollectSettings(8000, 2, 16, empty));
}

TEST(CompressorsTest, TheClosestBitrateTakesTheFirstOfEqualDistances)
{
    CAudioCompressor audio;
    Fill(audio, {{22050, 2, 16, 96000}, {22050, 2, 16, 64000}, {44100, 2, 16, 80000}});
    // 80000 lies halfway between the two 22050 Hz settings: the lower, met first, wins.
    EXPECT_EQ(64000u, audio.GetClosestBirate(22050, 2, 16, 80000));
    // 90000 is 6000 away from 96000 and 26000 away from 64000. The 44100 Hz setting at 80000 is
    // nearer in the case above, yet it never competes because its rate differs.
    EXPECT_EQ(96000u, audio.GetClosestBirate(22050, 2, 16, 90000));
    EXPECT_EQ(64000u, audio.GetClosestBirate(22050, 2, 16, 0));
    // The distances are 4294871295 to 96000 and 4294903295 to 64000, both too large for a signed
    // 32-bit number. Read as signed, the request would be -1 and 64000 would wrongly come out
    // nearer.
    EXPECT_EQ(96000u, audio.GetClosestBirate(22050, 2, 16, 0xFFFFFFFFu)); // no wrap-round
    // No setting has one channel, and 0 is the answer for no match at all.
    EXPECT_EQ(0u, audio.GetClosestBirate(22050, 1, 16, 80000));
}

TEST(CompressorsTest, ACompatibleSettingIsSoughtAtTheFirstTwelveMultiplesUpTo96000)
{
    // The rates tried for a step are 0 to 11 times the step, and those above 96000 are not
    // accepted. Each case holds a single setting, so its rate alone decides the answer.
    struct SCase {
        ULONG settingRate, step;
        bool compatible;
    };
    const SCase cases[] = {
        {88200, 11025, true},  // 8 x 11025
        {99225, 11025, false}, // 9 x 11025 lies above 96000
        {22050, 11025, true},  {44100, 22050, true}, {8000, 11025, false}, // no multiple
        {88000, 8000, true},  // 11 x 8000, the last multiple tried
        {96000, 8000, false}, // 12 x 8000 is beyond the twelve tried
    };
    for (const SCase& c : cases) {
        CAudioCompressor audio;
        Fill(audio, {{c.settingRate, 2, 16, 128000}});
        EXPECT_EQ(c.compatible, audio.HasCompatibleSetting(c.step))
            << c.settingRate << "/" << c.step;
    }
    // The series starts at 0 times the step, so a setting with rate 0 is compatible with whatever
    // step is asked for.
    CAudioCompressor zero;
    Fill(zero, {{0, 2, 16, 0}});
    EXPECT_TRUE(zero.HasCompatibleSetting(11025)); // the first rate tried is 0
}

} // namespace
