// The bridge's rows for single-file conversion and recording tasks: every setting of each task
// reaches its administrator, and where two rows set the same value the later one stands.
#include <gtest/gtest.h>

#include <string>

#include "graph/admin/CCaptureAdministrators.h"
#include "graph/wrappers/UFilterUtils.h"
#include "media/CAudioCaptureSetting2.h"
#include "media/CConvertVideo.h"
#include "media/CScreenRecorderSetting.h"
#include "panels/UDirectShowBridge.h"

namespace {

// Makes an std::string so that EXPECT_EQ compares characters and a failure prints both texts.
std::string Text(const CString& text) { return static_cast<const char*>(text); }

// Makes inherited members public through using declarations so the test can read what the bridge
// stored. It adds no data and overrides nothing, so the bridge works on an ordinary recording
// administrator. A member that becomes private in its base, or is renamed there, stops this from
// compiling.
class CVisibleRecording : public CAudioRecordingAdministrator {
public:
    using CAudioRecordingAdministrator::mAudioConnector;
    using CAudioRecordingAdministrator::mAudioSource;
    using CAudioRecordingAdministrator::mAutomaticGain;
    using CAudioRecordingAdministrator::mLevel;
    using CAudioWriterAdministrator::mAudioCodec;
    using CAudioWriterAdministrator::mChannelCount;
    using CAudioWriterAdministrator::mFilePath;
    using CAudioWriterAdministrator::mSampleRate;
    using CAudioWriterAdministrator::mSplitterType;
};

// The same device for screen capture. The members come from three levels, the audio writer, the
// video writer and the screen administrator itself, because one Apply call has to fill all of
// them.
class CVisibleScreen : public CScreenCaptureAdministrator {
public:
    using CAudioWriterAdministrator::mAudioCodec;
    using CAudioWriterAdministrator::mFilePath;
    using CAudioWriterAdministrator::mSplitterType;
    using CScreenCaptureAdministrator::mAudioConnector;
    using CScreenCaptureAdministrator::mAudioSource;
    using CScreenCaptureAdministrator::mAutomaticGain;
    using CScreenCaptureAdministrator::mBlockSize;
    using CScreenCaptureAdministrator::mCapture;
    using CScreenCaptureAdministrator::mCaptureAudio;
    using CScreenCaptureAdministrator::mCaptureCursor;
    using CScreenCaptureAdministrator::mCaptureHeight;
    using CScreenCaptureAdministrator::mCaptureWidth;
    using CScreenCaptureAdministrator::mCaptureX;
    using CScreenCaptureAdministrator::mCaptureY;
    using CScreenCaptureAdministrator::mLevel;
    using CScreenCaptureAdministrator::mWindow;
    using CVideoWriterAdministrator::mFrameRate;
    using CVideoWriterAdministrator::mUseInputFrameRate;
    using CVideoWriterAdministrator::mUseInputSize;
    using CVideoWriterAdministrator::mVideoCodec;
};

// Opens both sides of a conversion: file path, splitter type and video codec for the output, and
// the matching path, splitter type, size and duration for the input.
class CVisibleConverter : public CVideoConverterAdministrator {
public:
    using CAudioWriterAdministrator::mFilePath;
    using CAudioWriterAdministrator::mSplitterType;
    using CVideoConverterAdministrator::mInputDuration;
    using CVideoConverterAdministrator::mInputFile;
    using CVideoConverterAdministrator::mInputHeight;
    using CVideoConverterAdministrator::mInputSplitterType;
    using CVideoConverterAdministrator::mInputWidth;
    using CVideoConverterAdministrator::mRegulateTimecode;
    using CVideoWriterAdministrator::mVideoCodec;
};

// Shared by the audio and the screen recording test, which both expect these four values back.
// Automatic volume false has to arrive as mAutomaticGain false, and the volume 35 as mLevel 35.
void FillSource(CAudioSource& source)
{
    source.SetDevice("Line Capture");
    source.SetConnector("Line In");
    source.SetAutoVolume(false);
    source.SetVolume(35);
}

// Fills one setting object, applies it once to a new administrator and reads back the fields.
// File, codec and source sit in separate parts of the setting, so a part the bridge leaves out
// shows as a wrong value in its own group of checks.
TEST(TaskBridge, AudioRecordingTakesItsOutputAndItsSource)
{
    CAudioCaptureSetting2 setting;
    setting.GetOutputFile().SetFilePath("/rec/voice.wav");
    setting.GetVideoType().GetAudioCodec().SetDisplayName("PCM");
    setting.GetVideoType().GetAudioCodec().SetSampleRate(16000);
    setting.GetVideoType().GetAudioCodec().SetChannelCount(1);
    FillSource(setting.GetAudioSource());
    CVisibleRecording recording;
    // The types of the two arguments decide which Apply runs; the visible subclass converts to its
    // base for the call.
    UDirectShowBridge::Apply(setting, recording);
    EXPECT_EQ(Text(recording.mFilePath), "/rec/voice.wav");
    // The test sets no splitter type itself; the expected one agrees with the .wav ending of the
    // path.
    EXPECT_EQ(recording.mSplitterType, kSplitterWav);
    EXPECT_EQ(Text(recording.mAudioCodec), "PCM");
    EXPECT_EQ(recording.mSampleRate, 16000u);
    EXPECT_EQ(recording.mChannelCount, 1);
    EXPECT_EQ(Text(recording.mAudioSource), "Line Capture");
    EXPECT_EQ(Text(recording.mAudioConnector), "Line In");
    EXPECT_FALSE(recording.mAutomaticGain);
    EXPECT_EQ(recording.mLevel, 35);
}

TEST(TaskBridge, ScreenRecordingTakesScreenSourceOutputBlockSizeAndTheSourcesRate)
{
    CScreenRecorderSetting setting;
    CScreenInput& input = setting.GetScreenInput();
    input.SetCapture(kCaptureWindow);
    // Position and size are four different numbers, so two swapped fields cannot pass unnoticed.
    input.SetX(12);
    input.SetY(34);
    input.SetWidth(640);
    input.SetHeight(480);
    // A made-up handle that belongs to no window here; the test only compares its value
    // afterwards.
    input.SetWindow(reinterpret_cast<HWND>(0x77));
    input.SetCaptureCursor(false);
    input.SetCaptureAudio(true);
    FillSource(setting.GetAudioSource());
    setting.GetOutputFile().SetFilePath("/rec/screen.avi");
    // A name that matches no compressor must still be handed on unchanged, and it makes the block
    // size lookup further down fall back to its default.
    setting.GetVideoType().GetVideoCodec().SetDisplayName("No Such Compressor");
    CVisibleScreen screen;
    // Gives the block size a recognisable old value, so the test can tell that Apply replaced it
    // rather than left it alone.
    screen.SetBlockSize(99);
    UDirectShowBridge::Apply(setting, screen);
    EXPECT_EQ(screen.mCapture, kCaptureWindow);
    EXPECT_EQ(screen.mCaptureX, 12);
    EXPECT_EQ(screen.mCaptureY, 34);
    EXPECT_EQ(screen.mCaptureWidth, 640);
    EXPECT_EQ(screen.mCaptureHeight, 480);
    EXPECT_EQ(screen.mWindow, reinterpret_cast<HWND>(0x77));
    EXPECT_FALSE(screen.mCaptureCursor);
    EXPECT_TRUE(screen.mCaptureAudio);
    EXPECT_EQ(Text(screen.mAudioSource), "Line Capture");
    EXPECT_EQ(Text(screen.mAudioConnector), "Line In");
    EXPECT_FALSE(screen.mAutomaticGain);
    EXPECT_EQ(screen.mLevel, 35);
    EXPECT_EQ(Text(screen.mFilePath), "/rec/screen.avi");
    EXPECT_EQ(screen.mSplitterType, kSplitterAvi);
    EXPECT_EQ(Text(screen.mVideoCodec), "No Such Compressor");
    // The test sets neither a frame rate nor a size choice on the video type; 5.0 and true are
    // what a setting left alone in these points leads to. 5.0 has an exact binary form, so plain
    // equality is enough.
    EXPECT_EQ(screen.mFrameRate, 5.0);
    EXPECT_TRUE(screen.mUseInputSize);
    // The compressor's block size (a compressor the system does not know has its default),
    // whatever was set before.
    EXPECT_EQ(screen.mBlockSize, UFilterUtils::GetVideoEncoderBlockSize("No Such Compressor"));
    // Backs up the check before it: were the default itself 99, that check would pass even if
    // Apply copied nothing.
    EXPECT_NE(screen.mBlockSize, 99);
    // The output row said not to keep the rate (KeepFrameRate false); the screen row after it
    // stands.
    EXPECT_TRUE(screen.mUseInputFrameRate);
}

TEST(TaskBridge, SingleFileConversionTakesOutputTimecodesInputFileAndProbedInput)
{
    // The output is AVI and the input QuickTime, with different paths, so a mix-up of the two
    // sides would show in both the path and the splitter checks.
    CConvertVideo task;
    task.GetOutputFile().SetFilePath("/out/clip.avi");
    task.GetVideoType().GetVideoCodec().SetDisplayName("MJPEG Compressor");
    task.GetVideoType().GetVideoOutput().SetRegulateTimecode(false);
    task.GetInputFile().SetFilePath("/in/clip.mov");
    // What a probe would find is entered by hand, so the bridge has to take these values from the
    // task and the input path need not lead to a real clip.
    task.GetVideoInput().SetSplitterType(kSplitterQuickTime);
    // 7.5 can be stored exactly as a double, which allows the plain equality check below.
    task.GetVideoInput().SetDuration(7.5);
    task.GetVideoInput().GetVideoInfo().SetWidth(320);
    task.GetVideoInput().GetVideoInfo().SetHeight(240);
    CVisibleConverter converter;
    UDirectShowBridge::Apply(task, converter);
    EXPECT_EQ(Text(converter.mFilePath), "/out/clip.avi");
    EXPECT_EQ(converter.mSplitterType, kSplitterAvi);
    EXPECT_EQ(Text(converter.mVideoCodec), "MJPEG Compressor");
    EXPECT_FALSE(converter.mRegulateTimecode);
    EXPECT_EQ(Text(converter.mInputFile), "/in/clip.mov");
    EXPECT_EQ(converter.mInputSplitterType, kSplitterQuickTime);
    EXPECT_EQ(converter.mInputDuration, 7.5);
    EXPECT_EQ(converter.mInputWidth, 320);
    EXPECT_EQ(converter.mInputHeight, 240);
}

} // namespace
