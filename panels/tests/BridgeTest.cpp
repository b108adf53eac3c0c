// The bridge: every output setting and every probed input value reaches the administrator, the
// full output path replaces the folder last, playback of an item can leave out its picture, and
// what probing a clip found lands in a new item in the fixed order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/CListener.h"
#include "graph/admin/CFilePlaybackAdministrator.h"
#include "media/CAudioReader.h"
#include "media/CVideoBatch.h"
#include "panels/UDirectShowBridge.h"
#include "platform/av/TestClips.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

// Opens the converter's stored settings to the test.
class CVisibleConverter : public CVideoConverterAdministrator {
public:
    using CAudioWriterAdministrator::mAudioBitrate;
    using CAudioWriterAdministrator::mAudioCodec;
    using CAudioWriterAdministrator::mBitsPerSample;
    using CAudioWriterAdministrator::mChannelCount;
    using CAudioWriterAdministrator::mFilePath;
    using CAudioWriterAdministrator::mProfile;
    using CAudioWriterAdministrator::mSampleRate;
    using CAudioWriterAdministrator::mSplitterType;
    using CAudioWriterAdministrator::mUseOriginal;
    using CVideoConverterAdministrator::mInputAudioType;
    using CVideoConverterAdministrator::mInputDuration;
    using CVideoConverterAdministrator::mInputFile;
    using CVideoConverterAdministrator::mInputFrameRate;
    using CVideoConverterAdministrator::mInputHeight;
    using CVideoConverterAdministrator::mInputSplitterType;
    using CVideoConverterAdministrator::mInputVideoType;
    using CVideoConverterAdministrator::mInputWidth;
    using CVideoConverterAdministrator::mRegulateTimecode;
    using CVideoWriterAdministrator::mFrameRate;
    using CVideoWriterAdministrator::mHeight;
    using CVideoWriterAdministrator::mInputAspectRatio;
    using CVideoWriterAdministrator::mOutputAspectRatio;
    using CVideoWriterAdministrator::mScaling;
    using CVideoWriterAdministrator::mUseInputFrameRate;
    using CVideoWriterAdministrator::mUseInputSize;
    using CVideoWriterAdministrator::mVideoCodec;
    using CVideoWriterAdministrator::mWidth;
};

// The path and the splitter type have public getters, so the playback test needs just the two
// stream types opened.
class CVisiblePlayback : public CFilePlaybackAdministrator {
public:
    using CFilePlaybackAdministrator::mAudioType;
    using CFilePlaybackAdministrator::mVideoType;
};

// Every change notice of the objects it is given, in arrival order, as four-character codes.
class CNoticeLog : public CListener {
public:
    // Accepts whatever message arrives, without regard to the sender or the parameters, so one log
    // can listen to several objects and keep their notices in a single sequence.
    bool Respond(LONG message, CBroadcaster*, LONG_PTR, LONG_PTR) override
    {
        std::string code(4, ' ');
        // The highest byte becomes the first character: 0x70737367 gives 0x70, 0x73, 0x73, 0x67
        // with shifts of 24, 16, 8 and 0, which reads "pssg". The string is created with four
        // characters because the loop assigns by index and does not append.
        for (int i = 0; i < 4; ++i)
            code[i] = static_cast<char>((static_cast<ULONG>(message) >> (24 - 8 * i)) & 0xFF);
        codes.push_back(code);
        return true;
    }
    // Repeated notices stay in the list; the order test reduces them to first arrivals itself.
    std::vector<std::string> codes;
};

// The keep flags are switched on while explicit numbers are set as well. The converter must
// therefore receive both: a bridge that dropped the 352 x 288 size because the input's size is
// kept would fail the test.
void FillBatch(CVideoBatch& batch)
{
    CVideoType& type = batch.GetVideoType();
    type.SetSplitterType(kSplitterWindowsMedia);
    CAudioCodec& audio = type.GetAudioCodec();
    audio.SetDisplayName("Sound Coder");
    audio.SetKeepInfo(true);
    audio.SetSampleRate(32000);
    audio.SetChannelCount(1);
    audio.SetBitsPerSample(8);
    audio.SetBitrate(96000);
    type.GetWmCodec().SetProfile("Video for broadband (300 Kbps)");
    type.GetVideoCodec().SetDisplayName("Picture Coder");
    CVideoOutput& output = type.GetVideoOutput();
    output.SetKeepSize(true);
    output.SetWidth(352);
    output.SetHeight(288);
    output.SetKeepFrameRate(true);
    output.SetFrameRate(12.5);
    output.SetAspectRatio(16.0 / 9.0);
    output.SetScaling(kPanScan);
    output.SetRegulateTimecode(false);
    // The trailing slash matters, since the item's file name is expected directly behind it:
    // "/srv/out/" and "Holiday.wmv" give "/srv/out/Holiday.wmv".
    batch.GetOutputFile().SetFilePath("/srv/out/");
}

// Applies the batch first and the item second to the same converter. The checks on the batch's
// settings run after both calls, so they also show that applying the item leaves those settings in
// place.
TEST(BridgeTest, TheBatchAndTheItemReachTheConverterAndTheFullPathComesLast)
{
    CVideoBatch batch;
    FillBatch(batch);
    CAudioReader item;
    item.GetInputFile().SetFilePath("/media/in/Holiday.mpg");
    item.GetOutputFile().SetFilePath("Holiday.wmv");
    CVideoInput& input = item.GetVideoInput();
    input.SetSplitterType(kSplitterMpeg1);
    input.SetDuration(42.5);
    // An input without sound: the missing stream must reach the converter as kAudioNone.
    input.GetAudioInfo().SetAudioType(kAudioNone);
    CVideoInfo& video = input.GetVideoInfo();
    video.SetVideoType(kVideoMpeg1);
    video.SetWidth(320);
    video.SetHeight(240);
    video.SetFrameRate(29.97);
    // Deliberately not the ratio of the size, as 320 / 240 is about 1.33. Finding 1.5 in the
    // converter shows that the stored ratio was handed over and not worked out again. It is set
    // after width and height because those setters derive a ratio of their own.
    video.SetAspectRatio(1.5);

    CVisibleConverter converter;
    UDirectShowBridge::Apply(batch, converter);
    EXPECT_STREQ("/srv/out/", converter.mFilePath); // the folder alone, until the item comes
    UDirectShowBridge::Apply(batch, item, converter);

    const CVideoType& type = batch.GetVideoType();
    const CVideoOutput& output = type.GetVideoOutput();
    EXPECT_EQ(kSplitterWindowsMedia, converter.mSplitterType);
    EXPECT_STREQ("Sound Coder", converter.mAudioCodec);
    // Comparing with the batch's getters instead of literals keeps this a test of the transfer: if
    // a setter adjusts a value before storing it, the converter still has to hold what the batch
    // reports.
    EXPECT_EQ(type.GetAudioCodec().GetKeepInfo(), converter.mUseOriginal);
    EXPECT_EQ(type.GetAudioCodec().GetSampleRate(), converter.mSampleRate);
    EXPECT_EQ(type.GetAudioCodec().GetChannelCount(), converter.mChannelCount);
    EXPECT_EQ(type.GetAudioCodec().GetBitsPerSample(), converter.mBitsPerSample);
    EXPECT_EQ(type.GetAudioCodec().GetBitrate(), converter.mAudioBitrate);
    EXPECT_STREQ(type.GetWmCodec().GetProfile(), converter.mProfile);
    EXPECT_STREQ("Picture Coder", converter.mVideoCodec);
    EXPECT_EQ(output.GetKeepSize(), converter.mUseInputSize);
    EXPECT_EQ(output.GetWidth(), converter.mWidth);
    EXPECT_EQ(output.GetHeight(), converter.mHeight);
    EXPECT_EQ(output.GetKeepFrameRate(), converter.mUseInputFrameRate);
    EXPECT_DOUBLE_EQ(output.GetFrameRate(), converter.mFrameRate);
    // The output ratio of 16:9 differs from the input ratio of 1.5, so a bridge that swapped the
    // two would be noticed. The sizes differ in the same way, 352 x 288 for output and 320 x 240
    // for input.
    EXPECT_DOUBLE_EQ(output.GetAspectRatio(), converter.mOutputAspectRatio);
    EXPECT_EQ(output.GetScaling(), converter.mScaling);
    EXPECT_FALSE(converter.mRegulateTimecode);

    EXPECT_STREQ("/media/in/Holiday.mpg", converter.mInputFile);
    EXPECT_EQ(kSplitterMpeg1, converter.mInputSplitterType);
    EXPECT_EQ(kVideoMpeg1, converter.mInputVideoType);
    EXPECT_EQ(kAudioNone, converter.mInputAudioType);
    EXPECT_DOUBLE_EQ(42.5, converter.mInputDuration);
    EXPECT_DOUBLE_EQ(1.5, converter.mInputAspectRatio);
    EXPECT_EQ(320, converter.mInputWidth);
    EXPECT_EQ(240, converter.mInputHeight);
    EXPECT_DOUBLE_EQ(29.97, converter.mInputFrameRate);
    EXPECT_STREQ("/srv/out/Holiday.wmv", converter.mFilePath);
}

// Runs the same item through both values of the flag. Only the video type may depend on it; path,
// container and sound type must be the same in both passes.
TEST(BridgeTest, PlaybackOfAnItemLeavesOutThePictureOnlyWhenAskedTo)
{
    CAudioReader item;
    item.GetInputFile().SetFilePath("/media/in/clip.avi");
    item.GetVideoInput().SetSplitterType(kSplitterAvi);
    item.GetVideoInput().GetVideoInfo().SetVideoType(kVideoMjpeg);
    item.GetVideoInput().GetAudioInfo().SetAudioType(kAudioPcm);
    for (bool audioOnly : {false, true}) {
        // A new administrator for each pass, so the second cannot pass on values left by the
        // first.
        CVisiblePlayback playback;
        UDirectShowBridge::Apply(item, playback, audioOnly);
        EXPECT_STREQ("/media/in/clip.avi", playback.GetFilePath());
        EXPECT_EQ(kSplitterAvi, playback.GetSplitterType());
        EXPECT_EQ(audioOnly ? kVideoNone : kVideoMjpeg, playback.mVideoType);
        EXPECT_EQ(kAudioPcm, playback.mAudioType);
    }
}

// Writes a real clip, lets a playback administrator open it and copies what it found into an empty
// item, while a log records the notices that the item's parts send.
TEST(BridgeTest, AProbedClipFillsANewItemInTheFixedOrder)
{
    const std::string folder = kttest::MakeTempDir("bridge");
    const std::string path = folder + "/tone.avi";
    av::testing::ClipSpec recipe;
    recipe.container = "avi";
    recipe.videoCodec = "mjpeg";
    recipe.width = 176;
    recipe.height = 144;
    recipe.audioCodec = "pcm_s16le";
    recipe.sampleRate = 22050;
    recipe.channels = 1;
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(recipe, path, &error)) << error;

    // Declared before the probe and therefore destroyed after it.
    graphtest::StCom com;
    CFilePlaybackAdministrator probe;
    probe.SetFilePath(path.c_str());
    ASSERT_TRUE(probe.Create());

    CAudioReader item;
    CNoticeLog log;
    CVideoInput& input = item.GetVideoInput();
    // The four objects announce their changes separately. The log has to be attached to each of
    // them before the bridge runs, or the early notices would be lost.
    for (CBroadcaster* sender : std::initializer_list<CBroadcaster*>{
             &item.GetInputFile(), &input, &input.GetAudioInfo(), &input.GetVideoInfo()})
        sender->AddListener(&log);
    UDirectShowBridge::Apply(probe, item);
    // Read while the probe is still open, for comparison after its release.
    const double probedAspect = probe.GetAspectRatio();
    probe.Release();

    EXPECT_STREQ(path.c_str(), item.GetInputFile().GetFilePath());
    EXPECT_EQ(kSplitterAvi, input.GetSplitterType());
    // The recipe names neither a length nor a frame rate, so the one second here and the 25 frames
    // per second below are what the clip writer uses when they are left alone.
    EXPECT_NEAR(1.0, input.GetDuration(), 0.05);
    EXPECT_EQ(22050u, input.GetAudioInfo().GetSampleRate());
    EXPECT_EQ(1, input.GetAudioInfo().GetChannelCount());
    // Follows from the recipe's pcm_s16le, which is signed 16-bit sound.
    EXPECT_EQ(16, input.GetAudioInfo().GetBitsPerSample());
    EXPECT_NE(kVideoNone, input.GetVideoInfo().GetVideoType());
    EXPECT_EQ(176, input.GetVideoInfo().GetWidth());
    EXPECT_EQ(144, input.GetVideoInfo().GetHeight());
    EXPECT_DOUBLE_EQ(25.0, input.GetVideoInfo().GetFrameRate());

    // Path, container, duration, sound, then the picture; a value the new item already held
    // announces nothing. The size setters derive an aspect ratio, so the probed one is set last
    // and stands.
    const std::vector<std::string> order = {"pssg", "mdig", "vipv", "aing", "ainl", "ainm",
                                            "ainn", "vinf", "iing", "iinh", "vini"};
    // Keeps the first arrival of each listed code. Later repeats and codes outside the list do not
    // count.
    std::vector<std::string> firsts;
    for (const std::string& code : log.codes)
        if (std::find(order.begin(), order.end(), code) != order.end() &&
            std::find(firsts.begin(), firsts.end(), code) == firsts.end())
            firsts.push_back(code);
    // The fixed order reduced to the codes that did arrive. If the arrivals were "pssg", "vipv",
    // "mdig", this list would be "pssg", "mdig", "vipv" and the comparison would fail; a code that
    // never came fails nothing here.
    std::vector<std::string> expected;
    for (const std::string& code : order)
        if (std::find(firsts.begin(), firsts.end(), code) != firsts.end())
            expected.push_back(code);
    EXPECT_EQ(expected, firsts);
    // Without a minimum, an empty log would satisfy the comparison above. Up to three of the
    // eleven codes may stay silent.
    EXPECT_GE(firsts.size(), 8u);
    EXPECT_DOUBLE_EQ(probedAspect, input.GetVideoInfo().GetAspectRatio());
}

} // namespace
