// Single-file conversion tasks and flat media-file descriptions: presets, the target name that
// follows path and extension, clamping and the saved keys; then every recording and task class
// saved into a real numbered-key INI file, read back key by key and loaded again.
#include <gtest/gtest.h>

#include <string>

#include "appkit/CRegistryPersistStorage.h"
#include "core/CMetaClass.h"
#include "media/CConversionVideoFile.h"
#include "media/CConvertAudio.h"
#include "media/CConvertVideo.h"
#include "media/tests/MediaKeys.h"
#include "platform/win32/Profile.h"
#include "testsupport/TempHome.h"

using namespace mediatest;

namespace {

// Packs four characters into an id with the first in the highest byte, so "mtow" gives 0x6D746F77.
// The cast to unsigned char keeps a character above 0x7F from spreading sign bits over the others.
// The text must have at least four characters.
LONG TypeId(const char* text)
{
    ULONG id = 0;
    for (int i = 0; i < 4; ++i)
        id = (id << 8) | static_cast<unsigned char>(text[i]);
    return static_cast<LONG>(id);
}

// Saves into a fresh storage each time, so the result holds this object's keys alone and two
// results can be compared directly.
std::vector<SKey> Saved(CPersistObject& object)
{
    CRecordingStorage storage;
    object.Save(storage);
    return storage.Keys();
}

// A video task starts as AVI with PCM sound. A plain audio task keeps the defaults of a new
// CVideoType, and the class registered as "mtow" sets its own MPEG-1 and MP3 values on top of the
// audio task.
TEST(ConvertTask, PresetsOfEachTask)
{
    CConvertVideo video;
    EXPECT_EQ(video.GetVideoType().GetSplitterType(), kSplitterAvi);
    EXPECT_EQ(video.GetVideoType().GetAudioCodec().GetAudioType(), kAudioPcm);

    CConvertAudio audio;
    CVideoType defaults;
    // Compares the number of keys only; the two values most likely to differ are checked
    // separately below.
    EXPECT_EQ(Saved(audio.GetVideoType()).size(), Saved(defaults).size());
    EXPECT_EQ(audio.GetVideoType().GetSplitterType(), defaults.GetSplitterType());
    EXPECT_EQ(audio.GetVideoType().GetAudioCodec().GetAudioType(),
              defaults.GetAudioCodec().GetAudioType());

    CPersistObject* mp3 = CMetaClassController::CreateOne(Code("mtow"));
    ASSERT_NE(mp3, nullptr);
    for (const char* type : {"mtow", "cvta", "auwr"})
        EXPECT_TRUE(mp3->IsInstanceOf(TypeId(type))) << type;
    // The cast relies on the object being a CConvertAudio, which the "cvta" answer above checks.
    // The task and codec names refer into the same object, so the delete comes last.
    auto* task = static_cast<CConvertAudio*>(mp3);
    const CAudioCodec& codec = task->GetVideoType().GetAudioCodec();
    EXPECT_EQ(task->GetVideoType().GetSplitterType(), kSplitterMpeg1);
    EXPECT_EQ(codec.GetAudioType(), kAudioMp3);
    EXPECT_EQ(codec.GetSampleRate(), 44100u);
    EXPECT_EQ(codec.GetChannelCount(), 2);
    EXPECT_EQ(codec.GetBitsPerSample(), 16);
    delete mp3;
}

// The order is output settings, output file, input file and then the probed input. The 4.5 s set
// once appear twice, in the input itself and at the end of its audio part.
TEST(ConvertTask, SavesWriterInputFileAndProbedInput)
{
    CConvertVideo task;
    task.GetOutputFile().SetFilePath("/out/clip.avi");
    task.GetInputFile().SetFilePath("/in/clip.mov");
    task.GetVideoInput().SetDuration(4.5);
    CKeys expected;
    expected.Header(task);
    AppendVideoType(expected, task.GetVideoType());
    AppendFile(expected, task.GetOutputFile());
    AppendFile(expected, task.GetInputFile());
    const CVideoInput& input = task.GetVideoInput();
    // Written out field by field rather than through one helper, so the place of the duration in
    // each part is visible.
    expected.Header(input).L(input.GetSplitterType()).D(4.5);
    const CAudioInfo& info = input.GetAudioInfo();
    expected.Header(info).L(info.GetAudioType()).U(info.GetSampleRate());
    expected.S(info.GetChannelCount()).S(info.GetBitsPerSample()).D(4.5);
    AppendVideoInfo(expected, input.GetVideoInfo());
    EXPECT_EQ(Saved(task), expected.Keys());

    // A second save gives a stream to load from, since the check above keeps just the keys.
    CRecordingStorage stream;
    task.Save(stream);
    CConvertVideo loaded;
    loaded.Load(stream);
    EXPECT_EQ(Str(loaded.GetInputFile().GetFilePath()), "/in/clip.mov");
    EXPECT_EQ(loaded.GetVideoInput().GetDuration(), 4.5);
    EXPECT_EQ(Str(loaded.GetOutputFile().GetFilePath()), "/out/clip.avi");
}

// A new file is empty or zero throughout. The video type is never set, so it is saved as the 0
// between the splitter and audio types.
TEST(MediaFile, FreshFileAndSavedOrder)
{
    CMediaFile file;
    EXPECT_EQ(Str(file.GetFilePath()), "");
    EXPECT_EQ(file.GetSplitterType(), 0);
    EXPECT_EQ(file.GetVideoType(), 0);
    EXPECT_EQ(file.GetAudioType(), 0);
    EXPECT_EQ(file.GetDuration(), 0.0);
    EXPECT_EQ(file.GetSampleRate(), 0u);
    EXPECT_EQ(file.GetBitsPerSample(), 0);
    EXPECT_EQ(file.GetChannelCount(), 0);
    file.SetFilePath("/in/song.wav");
    file.SetSplitterType(kSplitterWav);
    file.SetAudioType(kAudioPcm);
    file.SetDuration(61.5);
    file.SetSampleRate(48000);
    file.SetBitsPerSample(24);
    file.SetChannelCount(6);
    // Only the folder is cut off; the extension stays.
    EXPECT_EQ(Str(file.GetFileNameOnly()), "song.wav");
    CKeys expected;
    // Channels are saved before bits, the reverse of their slot order.
    expected.Header(file).T("/in/song.wav").L(kSplitterWav).L(0).L(kAudioPcm).D(61.5);
    expected.U(48000).S(6).S(24);
    EXPECT_EQ(Saved(file), expected.Keys());
}

// The target is rebuilt from the source's name and the chosen extension, and the folder is
// dropped. Before an extension is set, the target is the bare name "clip".
TEST(ConversionMediaFile, TargetFollowsPathAndExtension)
{
    CConversionMediaFile file;
    CNoticeRecorder recorder;
    recorder.Listen(file);
    file.SetFilePath("/in/clip.mov");
    EXPECT_EQ(Str(file.GetTargetFile()), "clip");
    // Drops the notices from setting the path, so the check below sees just those sent by the
    // extension: first the extension's, then the target's.
    recorder.Clear();
    file.SetExtension("wmv");
    EXPECT_EQ(Str(file.GetTargetFile()), "clip.wmv");
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{Code("cvmg"), Code("cvmh")}));

    // The first dot cuts; a later path keeps the existing target's name. An extension without
    // any name makes no target.
    CConversionMediaFile parts;
    // The extension is remembered although it makes no target yet, and setting the path then
    // completes "clip.avi".
    parts.SetExtension("avi");
    EXPECT_EQ(Str(parts.GetTargetFile()), "");
    parts.SetFilePath("/in/clip.part1.mov");
    EXPECT_EQ(Str(parts.GetTargetFile()), "clip.avi");
    parts.SetFilePath("/in/other.mov");
    EXPECT_EQ(Str(parts.GetTargetFile()), "clip.avi");
    // A target given with a folder and its own extension is reduced when the next extension
    // arrives: the folder and ".x" go, leaving "name.mp4".
    parts.SetTargetFile("/deep/folder/name.x");
    parts.SetExtension("mp4");
    EXPECT_EQ(Str(parts.GetTargetFile()), "name.mp4");
}

// The target comes from saved text that may hold any path. Loading keeps just the last part, so
// "../../etc/a.avi" becomes "a.avi".
TEST(ConversionMediaFile, LoadedTargetNeverLeadsIntoAnotherFolder)
{
    CConversionMediaFile file;
    file.SetFilePath("/in/a.mov");
    file.SetTargetFile("../../etc/a.avi");
    CTextKeyStorage keys;
    file.Save(keys);
    CConversionMediaFile loaded;
    loaded.Load(keys);
    EXPECT_EQ(Str(loaded.GetTargetFile()), "a.avi");
}

// A negative rate is accepted but stored as 0. A ratio is kept exactly as given: 1.3334 is not
// moved to 4:3, unlike the output ratio that CVideoOutput restores on loading.
TEST(ConversionVideoFile, FrameRateAndRatiosAsGiven)
{
    CConversionVideoFile file;
    EXPECT_TRUE(file.SetFrameRate(25));
    EXPECT_TRUE(file.SetFrameRate(-1));
    EXPECT_EQ(file.GetFrameRate(), 0.0);
    EXPECT_TRUE(file.SetInputAspectRatio(1.3334));
    EXPECT_EQ(file.GetInputAspectRatio(), 1.3334);
    file.SetWidth(720);
    file.SetHeight(576);
    // Set again because the -1 above left the rate at 0.
    file.SetFrameRate(25);
    file.SetExtension("avi");
    file.SetFilePath("/in/v.mov");
    CKeys expected;
    expected.Header(file).T("/in/v.mov").L(0).L(0).L(0).D(0).U(0).S(0).S(0);
    // The fields of the derived classes follow those of the plain media file: extension, target,
    // size and rate, then the input ratio between two values still at 0.
    expected.T("avi").T("v.avi").S(720).S(576).D(25).D(0).D(1.3334).D(0);
    EXPECT_EQ(Saved(file), expected.Keys());
}

// Every new class through a real INI file: its keys are those of the numbered-key form, and a
// fresh object loaded from the file saves them again.
class IniFileRoundTrip : public testing::TestWithParam<const char*> {};

// Runs on an object in its default state, so it covers empty texts and zeros as well as the order
// of the keys.
TEST_P(IniFileRoundTrip, KeysMatchAndReload)
{
    kttest::TempHome home;
    const std::string path = home.Path() + "/object.ini";
    const LONG type = TypeId(GetParam());
    CPersistObject* object = CMetaClassController::CreateOne(type);
    ASSERT_NE(object, nullptr);
    CTextKeyStorage expected;
    object->Save(expected);
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        object->Save(storage);
    }
    for (size_t i = 0; i < expected.Keys().size(); ++i) {
        char buffer[1024] = {};
        // An absent key yields "<missing>" and fails the comparison even where the expected text
        // is empty.
        GetPrivateProfileStringA("Settings", std::to_string(i).c_str(), "<missing>", buffer,
                                 sizeof buffer, path.c_str());
        EXPECT_EQ(std::string(buffer), expected.Keys()[i]) << "key " << i;
    }
    CPersistObject* loaded = CMetaClassController::CreateOne(type);
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        loaded->Load(storage);
        EXPECT_FALSE(storage.HasLostData());
    }
    // Comparing a second save covers each saved value without naming the fields of any class.
    CTextKeyStorage again;
    loaded->Save(again);
    EXPECT_EQ(again.Keys(), expected.Keys());
    delete loaded;
    delete object;
}

// One run per type id, so a new class is covered by adding its id here. No name generator is
// given, so the cases are numbered 0 to 14 in this order, and an id inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Media, IniFileRoundTrip,
                         testing::Values("asrc", "acdt", "vsrc", "sccp", "hotk", "srcp", "vcap",
                                         "vmcp", "aucp", "cvta", "mtow", "cvtv", "mdfl", "cvmf",
                                         "cvvf"));

} // namespace
