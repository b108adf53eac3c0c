// The saved forms in the numbered-key settings form that "Lumetra.ini", conversion lists and
// settings files use: one key per value, texts in two keys, doubles with six decimals. Checks
// the key numbers, the texts of the keys, and that loading consumes exactly the keys written
// (empty texts included) and brings every value back.
#include <gtest/gtest.h>

#include <cstdio>

#include "media/CVideoBatch.h"
#include "media/tests/MediaKeys.h"

using namespace mediatest;

namespace {

// Gives the text a double has in the settings form, so expected keys can be built from numbers:
// 4.0 / 3.0 becomes "1.333333" and 29.97 becomes "29.970000". The digits past the sixth are lost,
// which matters for ratios on loading.
std::string SixDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// Builds a list item whose values differ from one another where the tests look, so a value read
// from the wrong key shows up. Only the path and the duration vary between items.
CAudioReader* MakeItem(const char* input, double duration)
{
    auto* item = new CAudioReader;
    item->GetInputFile().SetFilePath(input);
    item->GetVideoInput().SetSplitterType(kSplitterQuickTime);
    item->GetVideoInput().SetDuration(duration);
    item->GetVideoInput().GetAudioInfo().SetAudioType(kAudioMp3);
    item->GetVideoInput().GetAudioInfo().SetSampleRate(48000);
    item->GetVideoInput().GetVideoInfo().SetWidth(1280);
    item->GetVideoInput().GetVideoInfo().SetHeight(720); // derives 16/9
    item->GetVideoInput().GetVideoInfo().SetFrameRate(23.976);
    // An empty text still takes two keys, a length of "0" and an empty text.
    item->GetOutputFile().SetFilePath("");
    return item;
}

// Pins the absolute key numbers, because a value is found only by its position: one key more or
// less would shift every value after it.
TEST(SettingsForm, OutputTypeUsesKeysZeroToFortyFive)
{
    CVideoType type;
    type.SetSplitterType(kSplitterMpeg1);
    type.GetWmCodec().SetProfile("Profile with spaces");
    type.GetVideoOutput().ShortCut(kDiscSvcd, kTvNtsc, 0);
    CTextKeyStorage storage;
    type.Save(storage);
    const std::vector<std::string>& keys = storage.Keys();
    ASSERT_EQ(keys.size(), 46u);
    EXPECT_EQ(keys[2], "2000");
    EXPECT_EQ(keys[3], std::to_string(kSplitterMpeg1));
    EXPECT_EQ(keys[8], "44100");
    EXPECT_EQ(keys[11], "0"); // audio DisplayName: empty, so its length is 0 ...
    EXPECT_EQ(keys[12], "");  // ... and its text key is empty
    EXPECT_EQ(keys[15], "1048576");
    // A text is saved as its length and then its characters, here "19" in key 22 and the profile
    // name in key 23.
    EXPECT_EQ(keys[22], std::to_string(std::string("Profile with spaces").size()));
    EXPECT_EQ(keys[23], "Profile with spaces");
    EXPECT_EQ(keys[27], "480");
    EXPECT_EQ(keys[29], SixDecimals(4.0 / 3.0));
    EXPECT_EQ(keys[31], SixDecimals(29.97));
    EXPECT_EQ(keys[35], "1"); // time stamps regulated
    EXPECT_EQ(keys[44], "75");

    CVideoType loaded;
    loaded.Load(storage);
    EXPECT_EQ(storage.GetKeysRead(), keys.size());
    EXPECT_EQ(loaded.GetSplitterType(), kSplitterMpeg1);
    EXPECT_EQ(Str(loaded.GetWmCodec().GetProfile()), "Profile with spaces");
    EXPECT_TRUE(loaded.GetAudioCodec().GetDisplayName().IsEmpty());
    EXPECT_EQ(loaded.GetVideoOutput().GetWidth(), 480);
    // Exact equality holds because "29.970000" parses to the same double as the literal 29.97.
    EXPECT_EQ(loaded.GetVideoOutput().GetFrameRate(), 29.97);
    EXPECT_EQ(loaded.GetVideoOutput().GetAspectRatio(), 4.0 / 3.0);        // "1.333333" snaps back
    EXPECT_EQ(loaded.GetVideoOutput().GetOriginalAspectRatio(), 1.333333); // stored as read
    EXPECT_EQ(loaded.GetVideoCodec().GetQuality(), 75);
}

// Keys 0 to 57 belong to the batch itself and end with the item count. Each item then takes 36
// keys, so two items end at 58 + 2 * 36 - 1 = 129.
TEST(SettingsForm, ListOfTwoItemsEndsAtKey129AndLoadsBack)
{
    CVideoBatch batch;
    batch.GetOutputFile().SetFilePath("/home/u/Videos/out/");
    // The two escapes are the UTF-8 bytes of an accented e, so a path outside ASCII takes part in
    // the round trip.
    batch.AddFile(MakeItem("/home/u/Videos/caf\xC3\xA9.mov", 10.0));
    batch.AddFile(MakeItem("/home/u/Videos/two.mov", 20.5));
    CTextKeyStorage storage;
    batch.Save(storage);
    const std::vector<std::string>& keys = storage.Keys();
    ASSERT_EQ(keys.size(), 130u);
    EXPECT_EQ(keys[53], "/home/u/Videos/out/");
    EXPECT_EQ(keys[57], "2");
    for (int i = 0; i < 2; ++i) {
        // The first key of an item: 58 for the first and 94 for the second.
        const size_t at = 58 + 36 * static_cast<size_t>(i);
        EXPECT_EQ(keys[at], "1635086948");
        EXPECT_EQ(keys[at + 8], Str(batch.GetFile(i)->GetInputFile().GetFilePath()));
        EXPECT_EQ(keys[at + 13], SixDecimals(batch.GetFile(i)->GetVideoInput().GetDuration()));
        EXPECT_EQ(keys[at + 21], keys[at + 13]); // Duration again
        EXPECT_EQ(keys[at + 25], "1280");
        // Keys 92 and 128. The empty text after each, in 93 and 129, must be read too, or the
        // second item would start one key early.
        EXPECT_EQ(keys[at + 34], "0"); // empty output name
    }

    CVideoBatch loaded;
    loaded.Load(storage);
    EXPECT_EQ(storage.GetKeysRead(), keys.size());
    ASSERT_EQ(loaded.GetFileCount(), 2);
    EXPECT_EQ(Str(loaded.GetOutputFile().GetFilePath()), "/home/u/Videos/out/");
    for (int i = 0; i < 2; ++i) {
        const CVideoInput& a = batch.GetFile(i)->GetVideoInput();
        const CVideoInput& b = loaded.GetFile(i)->GetVideoInput();
        EXPECT_EQ(Str(loaded.GetFile(i)->GetInputFile().GetFilePath()),
                  Str(batch.GetFile(i)->GetInputFile().GetFilePath()));
        EXPECT_EQ(b.GetDuration(), a.GetDuration());
        EXPECT_EQ(b.GetSplitterType(), a.GetSplitterType());
        EXPECT_EQ(b.GetAudioInfo().GetSampleRate(), a.GetAudioInfo().GetSampleRate());
        // The file holds "1.777778", so this passes only if loading restores the exact ratio.
        EXPECT_EQ(b.GetVideoInfo().GetAspectRatio(), 16.0 / 9.0);
        EXPECT_EQ(b.GetVideoInfo().GetFrameRate(), 23.976);
    }
    // Saved again, the file holds the same keys.
    CTextKeyStorage again;
    loaded.Save(again);
    EXPECT_EQ(again.Keys(), keys);
}

// Width, height and rate are repaired one by one: a width of 7 becomes 32 while the height of 720
// beside it stays. A rate that is zero, negative or not finite becomes 2.5, and the last case
// shows that good values pass unchanged.
TEST(SettingsForm, DamagedPictureKeysLoadAsUsableSettings)
{
    struct {
        const char* width;
        const char* height;
        const char* rate;
        USHORT keptWidth, keptHeight;
        double keptRate;
    } cases[] = {
        {"0", "0", "0.000000", 32, 32, 2.5},
        {"7", "720", "nan", 32, 720, 2.5},
        {"640", "480", "inf", 640, 480, 2.5},
        {"640", "480", "-25.000000", 640, 480, 2.5},
        {"", "", "", 32, 32, 2.5}, // missing keys read as 0
        {"704", "576", "25.000000", 704, 576, 25.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.height << " " << c.rate);
        CVideoType type;
        CTextKeyStorage storage;
        // Saving a default type first supplies a full set of keys, so only the three replaced
        // below are damaged.
        type.Save(storage);
        storage.Keys()[27] = c.width;
        storage.Keys()[28] = c.height;
        storage.Keys()[31] = c.rate;
        CVideoType loaded;
        loaded.Load(storage);
        EXPECT_EQ(loaded.GetVideoOutput().GetWidth(), c.keptWidth);
        EXPECT_EQ(loaded.GetVideoOutput().GetHeight(), c.keptHeight);
        EXPECT_EQ(loaded.GetVideoOutput().GetFrameRate(), c.keptRate);
    }
}

} // namespace
