// The conversion list and the settings file in the real INI form: the keys "0" to "129" of a
// two-item list in section "Settings", "Has Data", and an exact reload.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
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
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        loaded.Load(storage);
    }
    CTextKeyStorage again;
    loaded.Save(again);
    EXPECT_EQ(again.Keys(), expected.Keys());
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

} // namespace
