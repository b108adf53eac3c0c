/*
 * Drives the audio codec, video codec and file type controllers through real controls, with no
 * panel around them. The fixture builds a compressor system with known settings, creates the
 * controls and hands them to the controllers; a test then attaches a codec or type object and
 * works from either side. A setter on the model must show in the controls, and a selection made in
 * a control must reach the model once the matching Enter method is called. That call is needed
 * because SetCurSel and SetPos send the parent no notification.
 */
#include "panels/CAudioCodecController.h"
#include "panels/CVideoCodecController.h"
#include "panels/CVideoTypeController.h"

#include <memory>

#include "graph/system/CAudioCompressor.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/system/CVideoCompressor.h"
#include "panels/tests/ControllerFixture.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

class CodecControllerTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        system = graphtest::MakeUnprobedSystem();
        // The controllers are never handed a system, so the compressors made below can reach them
        // only if the static pointer names this one.
        ASSERT_EQ(CDirectShowSystem::sSystem, system.get());

        // Takes 44.1 kHz only: stereo at 16 bits with two bitrates, mono at 8 bits.
        CAudioCompressor* mp3 = system->CreateAudioCompressor("Sound Squeezer");
        mp3->SetMuxSupport(kMuxSupported, kSplitterAvi);
        mp3->AddSetting(new CAudioCompressorSetting(44100, 2, 16, 128000));
        mp3->AddSetting(new CAudioCompressorSetting(44100, 2, 16, 192000));
        mp3->AddSetting(new CAudioCompressorSetting(44100, 1, 8, 64000));
        CAudioCompressor* pcm = system->CreateAudioCompressor("PCM");
        pcm->SetMuxSupport(kMuxSupported, kSplitterAvi);
        pcm->SetMuxSupport(kMuxSupported, kSplitterWav);
        // 705600 is 22050 samples x 2 channels x 16 bits, the plain PCM data rate.
        pcm->AddSetting(new CAudioCompressorSetting(22050, 2, 16, 705600));
        // Has no settings and no AVI entry, so it must be missing while the splitter is AVI and
        // appear once it is WAV.
        CAudioCompressor* wavOnly = system->CreateAudioCompressor("Wave Only");
        wavOnly->SetMuxSupport(kMuxSupported, kSplitterWav);

        CVideoCompressor* packer = system->CreateVideoCompressor("Picture Packer", 0);
        packer->SetMuxSupport(kMuxSupported, kSplitterAvi);
        CVideoCompressor* other = system->CreateVideoCompressor("Never In AVI", 0);
        other->SetMuxSupport(kMuxNotSupported, kSplitterAvi);

        for (CComboBox* combo : {&audioCompressor, &rate, &bits, &bitrate, &videoCompressor})
            Make(*combo, CBS_DROPDOWNLIST);
        Make(stereo, BS_RADIOBUTTON);
        Make(mono, BS_RADIOBUTTON);
        Make(bitsLabel);
        Make(bitrateLabel);
        Make(about, BS_PUSHBUTTON);
        Make(settings, BS_PUSHBUTTON);
        // The base fixture has no Make for sliders. Id 900 stays clear of the ids Make counts up
        // from 100, and a slider's default range of 0 to 100 holds the positions used below.
        ASSERT_TRUE(quality.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), frame, 900));

        audio.SetControls(&audioCompressor, &rate, &bits, &stereo, &mono, &bitrate);
        audio.SetStatics(&bitsLabel, &bitrateLabel);
        audio.SetSplitterType(kSplitterAvi);
        video.SetControls(&videoCompressor, &about, &settings, &quality);
    }
    // The controllers let go of their codecs before the system is reset; the frame, parent of all
    // the controls, goes last.
    void TearDown() override
    {
        audio.SetAudioCodec(nullptr);
        video.SetVideoCodec(nullptr);
        system.reset();
        ControllerFixture::TearDown();
    }
    // Declared first and so destroyed last, after the system, the controls and the controllers,
    // which in turn go before the controls they point to.
    graphtest::StCom com;
    std::unique_ptr<CDirectShowSystem> system;
    CComboBox audioCompressor, rate, bits, bitrate, videoCompressor;
    CButton stereo, mono, about, settings;
    CStatic bitsLabel, bitrateLabel;
    CSliderCtrl quality;
    CAudioCodecController audio;
    CVideoCodecController video;
};

// Follows the cascade from compressor to rate, channels, bits and bitrate, where each list holds
// what the settings still allow after the choices before it. 44100 Hz, stereo, 16 bits leaves two
// bitrates; mono leaves one setting, 8 bits at 64000.
TEST_F(CodecControllerTest, TheAudioListsFollowTheCompressorsSettings)
{
    CAudioCodec codec;
    codec.SetDisplayName("Sound Squeezer");
    codec.SetSampleRate(44100);
    codec.SetChannelCount(2);
    codec.SetBitsPerSample(16);
    codec.SetBitrate(192000);
    audio.SetAudioCodec(&codec);
    ASSERT_EQ(audioCompressor.GetCount(), 2); // the WAV-only compressor is not offered for AVI
    EXPECT_STREQ(Selected(audioCompressor), "Sound Squeezer");
    ASSERT_EQ(rate.GetCount(), 1);
    EXPECT_STREQ(Selected(rate), "44.1 khz - CD Quality");
    EXPECT_EQ(stereo.GetCheck(), BST_CHECKED);
    EXPECT_TRUE(mono.IsWindowEnabled());
    ASSERT_EQ(bits.GetCount(), 1);
    EXPECT_STREQ(Selected(bits), "16 bits - Normal");
    ASSERT_EQ(bitrate.GetCount(), 2);
    EXPECT_STREQ(Selected(bitrate), "192.0 kb/sec");
    bool ok = true;
    EXPECT_STREQ(audio.GetText(ok), "44.1 khz - CD Quality Stereo");

    // Item 0 is the lower of the two stereo bitrates, so the model must go from 192000 to 128000.
    bitrate.SetCurSel(0);
    audio.EnterBitrate();
    EXPECT_EQ(codec.GetBitrate(), 128000u);

    // Mono at 44.1 kHz has 8 bits only; the cascade refills bits and bitrates.
    codec.SetChannelCount(1);
    EXPECT_EQ(mono.GetCheck(), BST_CHECKED);
    ASSERT_EQ(bits.GetCount(), 1); // refilled: 8 bits only
    // Set explicitly, so the two checks below do not depend on what the channel change did to the
    // model's bit depth.
    codec.SetBitsPerSample(8);
    EXPECT_STREQ(Selected(bits), "8 bits - Low");
    EXPECT_EQ(bitrate.GetCount(), 1);

    // A rate without settings: bits and bitrate disappear with their labels.
    codec.SetSampleRate(22050);
    EXPECT_FALSE(bits.IsWindowVisible());
    EXPECT_FALSE(bitsLabel.IsWindowVisible());
    EXPECT_FALSE(bitrate.IsWindowVisible());
    EXPECT_FALSE(bitrateLabel.IsWindowVisible());
    // 44.1 kHz is the one rate listed, so 22050 matches no item and the selection is cleared
    // instead of staying on the old rate.
    EXPECT_EQ(rate.GetCurSel(), -1);
}

TEST_F(CodecControllerTest, PcmShowsByItsFriendlyNameAndComesBackAsPcm)
{
    CAudioCodec codec;
    codec.SetDisplayName("Sound Squeezer");
    audio.SetAudioCodec(&codec);
    // The list shows a friendlier text than the name the codec stores, so the search uses the
    // first and the check on the codec the second.
    const int index = audioCompressor.FindStringExact(-1, "PCM/Uncompressed");
    ASSERT_GE(index, 0);
    audioCompressor.SetCurSel(index);
    audio.EnterAudioCodec();
    EXPECT_STREQ(codec.GetDisplayName(), "PCM");
    EXPECT_STREQ(Selected(audioCompressor), "PCM/Uncompressed");
    // Either outcome passes, as long as list and model agree: PCM's own rate is selected if the
    // codec took it, otherwise nothing is.
    EXPECT_STREQ(Selected(rate), codec.GetSampleRate() == 22050 ? "22.05 khz - Medium" : "");

    audio.SetSplitterType(kSplitterWav);
    // The count is 2 as before, but Sound Squeezer, which has AVI support only, has made way for
    // Wave Only.
    EXPECT_EQ(audioCompressor.GetCount(), 2); // PCM and the WAV-only one
}

TEST_F(CodecControllerTest, WithoutACodecTheAudioControlsAreDisabled)
{
    audio.SetAudioCodec(nullptr);
    audio.Refresh();
    EXPECT_FALSE(audioCompressor.IsWindowEnabled());
    EXPECT_FALSE(stereo.IsWindowEnabled());
    bool ok = true;
    EXPECT_STREQ(audio.GetText(ok), "");
}

TEST_F(CodecControllerTest, TheVideoCompressorAndQualityFollowTheCodec)
{
    CVideoCodec codec;
    codec.SetDisplayName("Picture Packer");
    codec.SetQuality(75);
    video.SetVideoCodec(&codec);
    // Never In AVI is left out although this test gives the video controller no splitter type.
    ASSERT_EQ(videoCompressor.GetCount(), 1);
    EXPECT_STREQ(Selected(videoCompressor), "Picture Packer");
    EXPECT_EQ(quality.GetPos(), 75);
    EXPECT_FALSE(about.IsWindowVisible()); // no such filter: no dialogs to offer
    quality.SetPos(40);
    video.EnterQuality();
    EXPECT_EQ(codec.GetQuality(), 40);
    codec.SetQuality(90);
    EXPECT_EQ(quality.GetPos(), 90);
    // A name that matches no compressor clears the selection but stays in the model, as the
    // summary shows, until the user picks an item.
    codec.SetDisplayName("Gone");
    EXPECT_EQ(videoCompressor.GetCurSel(), -1);
    bool ok = true;
    EXPECT_STREQ(video.GetText(ok), "Gone");
    videoCompressor.SetCurSel(0);
    video.EnterVideoCodec();
    EXPECT_STREQ(codec.GetDisplayName(), "Picture Packer");
}

} // namespace

namespace {

TEST_F(CodecControllerTest, TheAudioFileTypesMapBothWaysAndOggHasNoItem)
{
    CComboBox fileType;
    Make(fileType, CBS_DROPDOWNLIST);
    CVideoTypeController controller(true);
    controller.SetControls(&fileType);
    CVideoType type;
    type.SetSplitterType(kSplitterWav);
    controller.SetVideoType(&type);
    ASSERT_EQ(fileType.GetCount(), 4);
    EXPECT_STREQ(Selected(fileType), "WAV");
    fileType.SetCurSel(1);
    controller.EnterSplitterType();
    EXPECT_EQ(type.GetSplitterType(), kSplitterMpeg1);
    bool ok = true;
    EXPECT_STREQ(controller.GetText(ok), "MP3"); // no panel to add its summary
    type.SetSplitterType(static_cast<ESplitterType>(1000));
    EXPECT_STREQ(Selected(fileType), "MP3 - MPEG Layer3"); // Ogg has no item: kept
    EXPECT_STREQ(controller.GetText(ok), "OGG");
    fileType.SetCurSel(-1);
    controller.EnterSplitterType(); // nothing chosen: only shown again
    EXPECT_EQ(type.GetSplitterType(), static_cast<ESplitterType>(1000));
    // QuickTime is not among the audio file types, so the summary is empty.
    type.SetSplitterType(kSplitterQuickTime);
    EXPECT_STREQ(controller.GetText(ok), "");
    // The type is declared after the controller and is destroyed first, so it is detached while it
    // still exists.
    controller.SetVideoType(nullptr);
}

} // namespace
