// The conversion list and the settings file in the real INI form: the keys "0" to "129" of a
// two-item list in section "Settings", "Has Data", and an exact reload.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "appkit/CRegistryPersistStorage.h"
#include "media/CVideoBatch.h"
#include "media/CVideoBatchFileNameMonitor.h"
#include "media/tests/MediaKeys.h"
#include "platform/win32/Profile.h"
#include "testsupport/CommaLocale.h"
#include "testsupport/TempHome.h"

using namespace mediatest;

namespace {

std::string ReadKey(const std::string& path, const std::string& key)
{
    char buffer[2048] = {};
    GetPrivateProfileStringA("Settings", key.c_str(), "<missing>", buffer, sizeof buffer,
                             path.c_str());
    return buffer;
}

void SaveIni(CPersistObject& object, const std::string& path)
{
    CRegistryPersistStorage storage("Settings", path.c_str());
    object.Save(storage);
}

// Loads the object from the file; answers whether the load lost anything.
bool LoadIni(CPersistObject& object, const std::string& path)
{
    CRegistryPersistStorage storage("Settings", path.c_str());
    object.Load(storage);
    return storage.HasLostData();
}

// What the object saves now, against the expected keys, key by key.
void ExpectKeys(CPersistObject& object, const CTextKeyStorage& expected)
{
    CTextKeyStorage again;
    object.Save(again);
    ASSERT_EQ(again.Keys().size(), expected.Keys().size());
    for (size_t i = 0; i < expected.Keys().size(); ++i)
        EXPECT_EQ(again.Keys()[i], expected.Keys()[i]) << "key " << i;
}

TEST(IniForm, ListOfTwoItemsHoldsKeysZeroTo129)
{
    kttest::TempHome home;
    const std::string path = home.Path() + "/list.lmb";
    CVideoBatch batch;
    batch.GetOutputFile().SetFilePath("/out/");
    for (const char* input : {"/v/a.mov", "/v/b c.mov"}) {
        auto* item = new CAudioReader;
        item->GetInputFile().SetFilePath(input);
        item->GetVideoInput().SetDuration(12.5);
        batch.AddFile(item);
    }
    CTextKeyStorage expected;
    batch.Save(expected);
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        batch.Save(storage);
    }
    for (size_t i = 0; i < expected.Keys().size(); ++i)
        EXPECT_EQ(ReadKey(path, std::to_string(i)), expected.Keys()[i]) << "key " << i;
    EXPECT_EQ(ReadKey(path, "130"), "<missing>");
    EXPECT_EQ(ReadKey(path, "Has Data"), "1");

    CVideoBatch loaded;
    LoadIni(loaded, path);
    ExpectKeys(loaded, expected);
}

// A settings file (one output type) opened while the list holds items: every output name
// follows the file type it brings, and damaged picture keys load as usable settings.
TEST(IniForm, OpenedSettingsFileRenamesItemsAndRefusesUnusableValues)
{
    kttest::TempHome home;
    const std::string path = home.Path() + "/settings.lmp";
    CVideoType settings;
    settings.SetSplitterType(kSplitterWindowsMedia);
    settings.GetVideoOutput().ShortCut(kDiscDv, kTvPal, 0);
    CTextKeyStorage expected;
    settings.Save(expected);
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        settings.Save(storage);
    }
    ASSERT_EQ(expected.Keys().size(), 46u);
    for (size_t i = 0; i < expected.Keys().size(); ++i)
        EXPECT_EQ(ReadKey(path, std::to_string(i)), expected.Keys()[i]) << "key " << i;
    EXPECT_EQ(ReadKey(path, "46"), "<missing>");

    CVideoBatch batch;
    CVideoBatchFileNameMonitor monitor;
    monitor.SetBatch(&batch);
    auto* item = new CAudioReader;
    item->GetInputFile().SetFilePath("/v/holiday.mov");
    batch.AddFile(item);
    ASSERT_EQ(Str(item->GetOutputFile().GetFilePath()), "holiday.avi");
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        batch.GetVideoType().Load(storage);
    }
    EXPECT_EQ(batch.GetVideoType().GetVideoOutput().GetWidth(), 720);
    EXPECT_EQ(batch.GetVideoType().GetVideoOutput().GetFrameRate(), 25.0);
    EXPECT_EQ(Str(item->GetOutputFile().GetFilePath()), "holiday.wmv");

    // Hand-damaged width, height and frame rate.
    WritePrivateProfileStringA("Settings", "27", "0", path.c_str());
    WritePrivateProfileStringA("Settings", "28", "12", path.c_str());
    WritePrivateProfileStringA("Settings", "31", "nan", path.c_str());
    CVideoType damaged;
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        damaged.Load(storage);
    }
    EXPECT_EQ(damaged.GetVideoOutput().GetWidth(), 32);
    EXPECT_EQ(damaged.GetVideoOutput().GetHeight(), 32);
    EXPECT_EQ(damaged.GetVideoOutput().GetFrameRate(), 2.5);
    WritePrivateProfileStringA("Settings", "31", "inf", path.c_str());
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        damaged.Load(storage);
    }
    EXPECT_EQ(damaged.GetVideoOutput().GetFrameRate(), 2.5);
}

// Switches LC_NUMERIC to the comma locale; false (nothing changed) when there is none or it does
// not write decimal commas.
bool UseCommaLocale(const kttest::CommaLocale& locale)
{
    if (!locale.Name() || !std::setlocale(LC_NUMERIC, locale.Name()))
        return false;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    if (std::string(probe) == "1,5")
        return true;
    std::setlocale(LC_NUMERIC, "C");
    return false;
}

// Under a locale whose decimal sign is a comma, the settings file still holds and reads back
// C-locale numbers.
TEST(IniForm, NumbersIgnoreTheProcessLocale)
{
    kttest::TempHome home;
    const kttest::CommaLocale locale;
    if (!UseCommaLocale(locale))
        GTEST_SKIP() << "no locale with a decimal comma can be built here";
    const std::string path = home.Path() + "/settings.lmp";
    CVideoType settings;
    settings.GetVideoOutput().SetFrameRate(29.97);
    settings.GetVideoOutput().SetOriginalAspectRatio(16.0 / 9.0);
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        settings.Save(storage);
    }
    const std::string rate = ReadKey(path, "31");
    const std::string ratio = ReadKey(path, "29");
    CVideoType loaded;
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        loaded.Load(storage);
    }
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(rate, "29.970000");
    EXPECT_EQ(ratio, "1.777778");
    EXPECT_EQ(loaded.GetVideoOutput().GetFrameRate(), 29.97);
    EXPECT_EQ(loaded.GetVideoOutput().GetAspectRatio(), 16.0 / 9.0);
}

// A two-item list with fields away from their defaults, saved in the INI form.
void MakeTwoItemList(CVideoBatch& batch)
{
    batch.GetOutputFile().SetFilePath("/out/");
    batch.GetVideoType().GetAudioCodec().SetSampleRate(48000);
    batch.GetVideoType().GetVideoCodec().SetQuality(60);
    const char* inputs[] = {"/v/first.mov", "/v/second clip.mov"};
    for (int i = 0; i < 2; ++i) {
        auto* item = new CAudioReader;
        item->GetInputFile().SetFilePath(inputs[i]);
        CVideoInput& input = item->GetVideoInput();
        input.SetSplitterType(kSplitterQuickTime);
        input.SetDuration(12.5 + i);
        input.GetAudioInfo().SetAudioType(kAudioPcm);
        input.GetAudioInfo().SetSampleRate(44100);
        input.GetAudioInfo().SetChannelCount(2);
        input.GetAudioInfo().SetBitsPerSample(16);
        input.GetVideoInfo().SetWidth(static_cast<USHORT>(640 + i));
        input.GetVideoInfo().SetHeight(480);
        input.GetVideoInfo().SetVideoType(kVideoMpeg4);
        input.GetVideoInfo().SetFrameRate(25.0);
        input.GetVideoInfo().SetOriginalAspectRatio(16.0 / 9.0);
        item->GetOutputFile().SetFilePath(i == 0 ? "first.avi" : "second clip.avi");
        batch.AddFile(item);
    }
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each single key deleted in turn from a saved two-item list costs that value only: both items
// load, and every other value comes back as saved.
TEST(IniForm, EachMissingKeyCostsOnlyItsOwnValue)
{
    kttest::TempHome home;
    const std::string path = home.Path() + "/list.lmb";
    CVideoBatch batch;
    MakeTwoItemList(batch);
    CTextKeyStorage expected;
    batch.Save(expected);
    CKeys kinds;
    AppendBatch(kinds, batch);
    ASSERT_EQ(kinds.Keys().size(), expected.Keys().size());
    ASSERT_EQ(expected.Keys().size(), 130u);
    SaveIni(batch, path);
    const std::string saved = ReadWholeFile(path);
    for (size_t deleted = 0; deleted < expected.Keys().size(); ++deleted) {
        std::ofstream(path, std::ios::binary) << saved;
        WritePrivateProfileStringA("Settings", std::to_string(deleted).c_str(), nullptr,
                                   path.c_str());
        CVideoBatch loaded;
        EXPECT_TRUE(LoadIni(loaded, path)) << "key " << deleted;
        ASSERT_EQ(loaded.GetFileCount(), 2) << "key " << deleted;
        CTextKeyStorage again;
        loaded.Save(again);
        ASSERT_EQ(again.Keys().size(), expected.Keys().size()) << "key " << deleted;
        // A lost text also changes the length saved before it.
        const bool lostText = kinds.Keys()[deleted].kind == 'T';
        for (size_t i = 0; i < expected.Keys().size(); ++i) {
            if (i == deleted || (lostText && i + 1 == deleted))
                continue;
            EXPECT_EQ(again.Keys()[i], expected.Keys()[i]) << "key " << i << " without " << deleted;
        }
    }
}

// Paths ending in blanks and paths of 300 bytes come back whole, and the item after them too.
TEST(IniForm, PathsWithTrailingBlanksAndLongPathsRoundTrip)
{
    kttest::TempHome home;
    const std::string path = home.Path() + "/list.lmb";
    const std::string longPath = "/v/" + std::string(293, 'x') + ".mov";
    const std::string longBlanks = "/v/" + std::string(289, 'y') + ".mov    ";
    ASSERT_EQ(longPath.size(), 300u);
    ASSERT_EQ(longBlanks.size(), 300u);
    CVideoBatch batch;
    batch.GetOutputFile().SetFilePath("/out dir  /");
    for (const std::string& input : {std::string("/v/ends in blanks.mov  "), longPath, longBlanks,
                                     std::string(" /v/leading.mov"), std::string("/v/next.mov")}) {
        auto* item = new CAudioReader;
        item->GetInputFile().SetFilePath(input.c_str());
        item->GetVideoInput().SetDuration(7.25);
        item->GetOutputFile().SetFilePath((input.substr(input.rfind('/') + 1) + " ").c_str());
        batch.AddFile(item);
    }
    CTextKeyStorage expected;
    batch.Save(expected);
    SaveIni(batch, path);
    CVideoBatch loaded;
    EXPECT_FALSE(LoadIni(loaded, path));
    ASSERT_EQ(loaded.GetFileCount(), 5);
    EXPECT_EQ(Str(loaded.GetFile(2)->GetInputFile().GetFilePath()), longBlanks);
    EXPECT_EQ(Str(loaded.GetFile(4)->GetInputFile().GetFilePath()), "/v/next.mov");
    ExpectKeys(loaded, expected);
}

// Values that no setter could produce, written into a saved list by hand, are not taken: each
// field keeps its default (or goes through its setter's rule), and everything else loads.
TEST(IniForm, DamagedValuesLoadAsUsableOnes)
{
    kttest::TempHome home;
    const std::string path = home.Path() + "/list.lmb";
    CVideoBatch batch;
    MakeTwoItemList(batch);
    CTextKeyStorage expected;
    batch.Save(expected);
    SaveIni(batch, path);
    const std::string saved = ReadWholeFile(path);
    struct Case {
        int key;
        const char* damaged;
        const char* loaded; // what the key holds when the list is saved again
    };
    // Keys 3-48 are the output settings, 58-93 the first item (see the saved form).
    const Case cases[] = {
        {6, "77", "1"},           // file (splitter) type
        {10, "5000", "2"},        // output audio type
        {11, "1000000", "44100"}, // output sample rate
        {12, "9", "2"},           // output channel count
        {32, "-1.5", "1.333333"}, // output aspect ratio
        {33, "123456", "0"},      // output video type
        {35, "inf", "1.333333"},  // output original aspect ratio
        {39, "7", "0"},           // scaling
        {47, "150", "100"},       // quality
        {70, "-4", "1"},          // item splitter type
        {71, "-5", "12.500000"},  // item duration: the second one stands
        {75, "-1", "0"},          // item audio type
        {76, "400000", "0"},      // item sample rate
        {77, "200", "0"},         // item channel count
        {79, "nan", "12.500000"}, // the second duration: the first stands
        {85, "-inf", "0.000000"}, // item aspect ratio
        {86, "20", "0"},          // item video type
        {88, "-2", "0.000000"},   // item original aspect ratio
        {66,
         "/v/a\x01"
         "b.mov",
         ""},                                // input path with a control character
        {93, "../x/first.avi", "first.avi"}, // output name with a folder
        {93, "/etc/..", ""},
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary) << saved;
        WritePrivateProfileStringA("Settings", std::to_string(c.key).c_str(), c.damaged,
                                   path.c_str());
        if (c.key == 66 || c.key == 93) // a text, with the length that goes with it
            WritePrivateProfileStringA("Settings", std::to_string(c.key - 1).c_str(),
                                       std::to_string(std::strlen(c.damaged)).c_str(),
                                       path.c_str());
        CVideoBatch loaded;
        LoadIni(loaded, path);
        ASSERT_EQ(loaded.GetFileCount(), 2) << c.damaged;
        CTextKeyStorage again;
        loaded.Save(again);
        ASSERT_EQ(again.Keys().size(), expected.Keys().size());
        const auto key = static_cast<size_t>(c.key);
        EXPECT_EQ(again.Keys()[key], c.loaded) << "key " << c.key << " " << c.damaged;
        for (size_t i = 0; i < expected.Keys().size(); ++i)
            if (i != key && i + 1 != key) // a text's length goes with it
                EXPECT_EQ(again.Keys()[i], expected.Keys()[i]) << "key " << i << " " << c.damaged;
    }
}

} // namespace
