// Codecs and output types: setter rules and change codes, the older stored layout, the fresh
// output type, copying, and the saved form of one output type (a settings file) key by key.
#include <gtest/gtest.h>

#include <functional>

#include "media/CAudioType.h"
#include "media/CVideoType.h"
#include "media/tests/MediaKeys.h"

using namespace mediatest;

namespace {

// One setter under test. It is called through apply, which passes on the setter's result; code is
// the single notice expected, and stored checks the value through the getter.
template <typename T>
struct SSetterCase {
    const char* name;
    std::function<bool(T&)> apply;
    LONG code;
    std::function<bool(const T&)> stored;
};

// Applies each case twice to a fresh object. The first call must report a change and send exactly
// one notice; the second, with the same value, must do neither. A case therefore needs a value
// other than the default, such as a bitrate of 128000 against the fresh 1048576.
template <typename T>
void RunSetterCases(const std::vector<SSetterCase<T>>& cases)
{
    for (const SSetterCase<T>& c : cases) {
        SCOPED_TRACE(c.name);
        T object;
        CNoticeRecorder recorder;
        recorder.Listen(object);
        EXPECT_TRUE(c.apply(object));
        // This has to be an ASSERT, as the next line reads element 0. A failure leaves the
        // function, so the remaining cases are not run.
        ASSERT_EQ(recorder.Notices().size(), 1u);
        EXPECT_EQ(recorder.Notices()[0].what, c.code);
        EXPECT_TRUE(c.stored(object));
        recorder.Clear();
        EXPECT_FALSE(c.apply(object));
        EXPECT_TRUE(recorder.Codes().empty());
    }
}

TEST(OutputTypeSetters, AudioCodec)
{
    RunSetterCases<CAudioCodec>({
        {"DisplayName", [](CAudioCodec& o) { return o.SetDisplayName("MPEG Layer-3"); },
         Code("acod"),
         [](const CAudioCodec& o) { return Str(o.GetDisplayName()) == "MPEG Layer-3"; }},
        {"DeviceName", [](CAudioCodec& o) { return o.SetDeviceName("dev"); }, Code("acoe"),
         [](const CAudioCodec& o) { return Str(o.GetDeviceName()) == "dev"; }},
        {"Bitrate", [](CAudioCodec& o) { return o.SetBitrate(128000); }, Code("acof"),
         [](const CAudioCodec& o) { return o.GetBitrate() == 128000u; }},
        {"AsIs", [](CAudioCodec& o) { return o.SetAsIs(true); }, Code("acog"),
         [](const CAudioCodec& o) { return o.GetAsIs(); }},
        {"KeepInfo", [](CAudioCodec& o) { return o.SetKeepInfo(true); }, Code("acoh"),
         [](const CAudioCodec& o) { return o.GetKeepInfo(); }},
        {"SampleRate (inherited)", [](CAudioCodec& o) { return o.SetSampleRate(22050); },
         Code("ainl"), [](const CAudioCodec& o) { return o.GetSampleRate() == 22050u; }},
    });
    // Names compare byte for byte: a change of case is a change.
    CAudioCodec codec;
    // This call only sets the starting name, so that the next one differs from it in case alone.
    codec.SetDisplayName("pcm");
    EXPECT_TRUE(codec.SetDisplayName("PCM"));
    EXPECT_FALSE(codec.SetDisplayName("PCM"));
}

TEST(OutputTypeSetters, VideoCodec)
{
    RunSetterCases<CVideoCodec>({
        {"DisplayName", [](CVideoCodec& o) { return o.SetDisplayName("MJPEG Compressor"); },
         Code("vcoe"),
         [](const CVideoCodec& o) { return Str(o.GetDisplayName()) == "MJPEG Compressor"; }},
        {"DeviceName", [](CVideoCodec& o) { return o.SetDeviceName("dev"); }, Code("vcof"),
         [](const CVideoCodec& o) { return Str(o.GetDeviceName()) == "dev"; }},
        {"Quality", [](CVideoCodec& o) { return o.SetQuality(40); }, Code("vcog"),
         [](const CVideoCodec& o) { return o.GetQuality() == 40; }},
        {"AsIs", [](CVideoCodec& o) { return o.SetAsIs(true); }, Code("vcoh"),
         [](const CVideoCodec& o) { return o.GetAsIs(); }},
    });
    CVideoCodec codec;
    CNoticeRecorder recorder;
    recorder.Listen(codec);
    // Values above 100 are stored as 100. From the fresh 75 this is a real change and is announced
    // once.
    EXPECT_TRUE(codec.SetQuality(150));
    EXPECT_EQ(codec.GetQuality(), 100);
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{Code("vcog")}));
    EXPECT_FALSE(codec.SetQuality(100));
    // The comparison is made after the limit is applied: 255 becomes 100, equals the stored value
    // and counts as no change.
    EXPECT_FALSE(codec.SetQuality(255)); // maps onto the stored 100
    EXPECT_EQ(recorder.Codes().size(), 1u);
}

TEST(OutputTypeSetters, WmCodec)
{
    RunSetterCases<CWmCodec>({
        {"Version", [](CWmCodec& o) { return o.SetVersion(9); }, Code("wmcd"),
         [](const CWmCodec& o) { return o.GetVersion() == 9; }},
        {"Profile", [](CWmCodec& o) { return o.SetProfile("Video for broadband (250 Kbps)"); },
         Code("wmce"),
         [](const CWmCodec& o) { return Str(o.GetProfile()) == "Video for broadband (250 Kbps)"; }},
    });
    // The notice for a new version and the type id of the class are one number, "wmcd". Changing
    // either would break this link.
    EXPECT_EQ(msgWmCodecVersionChanged, kTypeIdWmCodec);
}

// The setter takes a number as it is, without a range check: 77 and -3 are stored and read back
// unchanged.
TEST(OutputTypeSetters, VideoTypeTakesEveryContainer)
{
    CVideoType type;
    for (LONG value : {0, 5, 12, 1001, 77, -3}) {
        type.SetSplitterType(static_cast<ESplitterType>(value));
        EXPECT_EQ(type.GetSplitterType(), value);
    }
}

// The defaults matter beyond this test: the setter cases need values that differ from them, and
// Fill has to move away from them.
TEST(OutputType, FreshTypes)
{
    CVideoType type;
    EXPECT_EQ(type.GetSplitterType(), kSplitterAvi);
    const CAudioCodec& audio = type.GetAudioCodec();
    EXPECT_EQ(audio.GetAudioType(), kAudioDetect);
    EXPECT_EQ(audio.GetSampleRate(), 44100u);
    EXPECT_EQ(audio.GetChannelCount(), 2);
    EXPECT_EQ(audio.GetBitsPerSample(), 16);
    EXPECT_EQ(audio.GetBitrate(), 1048576u);
    EXPECT_EQ(audio.GetTempAudioType(), kAudioPcm);
    EXPECT_EQ(type.GetWmCodec().GetVersion(), 8);
    EXPECT_TRUE(type.GetWmCodec().GetProfile().IsEmpty());
    const CVideoOutput& output = type.GetVideoOutput();
    EXPECT_EQ(output.GetWidth(), 320);
    EXPECT_EQ(output.GetHeight(), 240);
    // The doubles are compared exactly. That works because the value is expected to be stored as
    // given, not computed or rounded on the way.
    EXPECT_EQ(output.GetFrameRate(), 29.97);
    EXPECT_EQ(output.GetAspectRatio(), 4.0 / 3.0);
    EXPECT_EQ(output.GetScaling(), kLetterBox);
    EXPECT_TRUE(output.GetRegulateTimecode());
    EXPECT_EQ(type.GetVideoCodec().GetQuality(), 75);
    EXPECT_EQ(type.GetVideoCodec().GetTempVideoType(), kVideoMjpeg);
    EXPECT_EQ(CAudioType().GetSplitterType(), kSplitterWav);
    // The type check climbs through the base classes, so a video type also answers to "atyp" and
    // "mdif". It does not work downwards: a plain audio type is no "vtyp".
    EXPECT_TRUE(type.IsInstanceOf(Code("atyp")));
    EXPECT_TRUE(type.IsInstanceOf(Code("mdif")));
    EXPECT_FALSE(CAudioType().IsInstanceOf(Code("vtyp")));
}

// A filled output type, every field away from its default.
void Fill(CVideoType& type)
{
    type.SetSplitterType(kSplitterWindowsMedia);
    type.GetAudioCodec().SetAudioType(kAudioWmaV2);
    type.GetAudioCodec().SetSampleRate(32000);
    type.GetAudioCodec().SetChannelCount(1);
    type.GetAudioCodec().SetBitsPerSample(8);
    type.GetAudioCodec().SetDisplayName("Windows Media Audio V2");
    // The empty name keeps the empty-text case in the saved form: it still takes two keys, a
    // length of 0 and the empty text.
    type.GetAudioCodec().SetDeviceName("");
    type.GetAudioCodec().SetBitrate(64000);
    type.GetAudioCodec().SetAsIs(true);
    type.GetAudioCodec().SetKeepInfo(true);
    type.GetWmCodec().SetVersion(9);
    // The accented letters take two bytes each in UTF-8, so this text has 10 characters but a
    // length key of 12. A count of characters would show up as a wrong key.
    type.GetWmCodec().SetProfile("Profil \xC3\xA9t\xC3\xA9");
    // ShortCut sets several output values in one go, among them the width of 720 that the
    // assignment test expects. The single setters follow it so that their values are the ones that
    // stand.
    type.GetVideoOutput().ShortCut(kDiscDvd, kTvPal, 3);
    type.GetVideoOutput().SetVideoType(kVideoDv);
    type.GetVideoOutput().SetOriginalAspectRatio(16.0 / 9.0);
    type.GetVideoOutput().SetScaling(kPanScan);
    type.GetVideoCodec().SetDisplayName("DV Video Encoder");
    type.GetVideoCodec().SetDeviceName("dv0");
    type.GetVideoCodec().SetQuality(90);
    type.GetVideoCodec().SetAsIs(true);
}

// The 46 keys are 4 for the type itself, 14 for the audio codec, 6 for the WM codec, 13 for the
// video output and 9 for the video codec.
TEST(OutputType, SettingsFileHoldsKeysZeroToFortyFive)
{
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "filled" : "fresh");
        CVideoType type;
        if (filled)
            Fill(type);
        CRecordingStorage storage;
        type.Save(storage);
        CKeys expected;
        AppendVideoType(expected, type);
        ASSERT_EQ(storage.Keys().size(), 46u);
        EXPECT_EQ(storage.Keys(), expected.Keys());
        // Spot checks of the layout against the key numbers of the settings file.
        EXPECT_EQ(storage.Keys()[3], (SKey{'L', Dec(type.GetSplitterType())}));
        // Key 21 follows from the parts before it: 4 for the type, 14 for the audio codec and 3
        // for the WM codec's header make 21 keys, numbered 0 to 20.
        EXPECT_EQ(storage.Keys()[21], (SKey{'S', Dec(type.GetWmCodec().GetVersion())}));
        EXPECT_EQ(storage.Keys()[27], (SKey{'S', Dec(type.GetVideoOutput().GetWidth())}));
        EXPECT_EQ(storage.Keys()[36], (SKey{'L', Dec(type.GetVideoOutput().GetScaling())}));
        EXPECT_EQ(storage.Keys()[44], (SKey{'C', Dec(type.GetVideoCodec().GetQuality())}));
    }
}

TEST(OutputType, RoundTripKeepsEveryValueAndAnnouncesOnlyLoads)
{
    CVideoType type;
    Fill(type);
    CPersistStorage storage;
    type.Save(storage);

    CVideoType loaded;
    CNoticeRecorder top, audio, wm, output, video;
    top.Listen(loaded);
    audio.Listen(loaded.GetAudioCodec());
    wm.Listen(loaded.GetWmCodec());
    output.Listen(loaded.GetVideoOutput());
    video.Listen(loaded.GetVideoCodec());
    loaded.Load(storage);
    // The load must ask for no more than the save wrote; reading past the end would mean that the
    // two disagree about the layout.
    EXPECT_FALSE(storage.HasReadPastEnd());

    CRecordingStorage again, original;
    // Both objects are saved again and compared key by key, which covers each saved field without
    // naming it.
    loaded.Save(again);
    type.Save(original);
    EXPECT_EQ(again.Keys(),
              original.Keys()); // ids included: the loaded objects took the stored ones
    // Each embedded object announces its own load exactly once. The codes of the single setters
    // must not appear, even though the values changed.
    for (CNoticeRecorder* r : {&top, &audio, &wm, &video})
        EXPECT_EQ(r->Codes(), (std::vector<LONG>{msgObjectLoaded}));
    EXPECT_EQ(output.Codes(), (std::vector<LONG>{msgObjectLoaded})); // 16/9 was stored exactly
}

// A settings file of the older layout: a fallback type where the compressor names stand.
TEST(OutputType, OlderLayoutLoadsTheFallbackTypesAndNoNames)
{
    // All versions here, down to 0, must take the older branch, which reads one fallback type
    // where the current form has two names.
    for (ULONG version : {1001u, 1000u, 0u}) {
        SCOPED_TRACE(version);
        CPersistStorage storage;
        // The header is written by hand in its saved order: serial, object id, version. The typed
        // braces choose the Save overload and with it the width in the stream; a different type
        // would shift all that follows.
        storage.Save(ULONG{1});
        storage.Save(ULONG{2});
        storage.Save(version);
        storage.Save(LONG{kAudioMp3});
        storage.Save(ULONG{22050});
        storage.Save(USHORT{1});
        storage.Save(USHORT{16});
        storage.Save(LONG{kAudioMp3}); // the fallback type
        storage.Save(ULONG{56000});
        storage.Save(false);
        storage.Save(true);
        CAudioCodec codec;
        // The name is filled beforehand so that the test can tell a load that clears it from one
        // that merely leaves it alone.
        codec.SetDisplayName("PCM");
        codec.Load(storage);
        EXPECT_TRUE(codec.GetDisplayName().IsEmpty());
        EXPECT_TRUE(codec.GetDeviceName().IsEmpty());
        EXPECT_EQ(codec.GetTempAudioType(), kAudioMp3);
        EXPECT_EQ(codec.GetBitrate(), 56000u);
        EXPECT_TRUE(codec.GetKeepInfo());
        // After the load the object carries the current version, not the stored one, so the next
        // save uses the current layout.
        EXPECT_EQ(codec.GetVersion(), kPersistVersion);
        EXPECT_FALSE(storage.HasReadPastEnd());

        // The video codec follows the same rule with fewer fields: header, fallback type, quality
        // as one byte, then the as-is flag.
        CPersistStorage videoStorage;
        videoStorage.Save(ULONG{1});
        videoStorage.Save(ULONG{3});
        videoStorage.Save(version);
        videoStorage.Save(LONG{kVideoDv});
        videoStorage.Save(static_cast<unsigned char>(60));
        videoStorage.Save(true);
        CVideoCodec video;
        video.SetDisplayName("Cinepak");
        video.Load(videoStorage);
        EXPECT_TRUE(video.GetDisplayName().IsEmpty());
        EXPECT_EQ(video.GetTempVideoType(), kVideoDv);
        EXPECT_EQ(video.GetQuality(), 60);
        EXPECT_TRUE(video.GetAsIs());
        EXPECT_FALSE(videoStorage.HasReadPastEnd());
    }
}

// Assignment copies values but not identity: the target keeps its own object id and its listener.
// No notice goes out, neither from the type nor from the embedded objects watched here, so whoever
// follows the target by notices does not learn of the new values.
TEST(OutputType, AssignmentCopiesTheWholeTypeSilently)
{
    CVideoType source;
    Fill(source);
    CVideoType target;
    CNoticeRecorder top, output, audio;
    top.Listen(target);
    output.Listen(target.GetVideoOutput());
    audio.Listen(target.GetAudioCodec());
    const ULONG id = target.GetObjectId();
    target = source;
    EXPECT_TRUE(top.Codes().empty());
    EXPECT_TRUE(output.Codes().empty());
    EXPECT_TRUE(audio.Codes().empty());
    EXPECT_EQ(target.GetObjectId(), id);
    EXPECT_EQ(target.GetListenerCount(), 1);
    CRecordingStorage a, b;
    source.SaveSelf(a);
    target.SaveSelf(b);
    // Equal apart from the embedded objects' own ids.
    ASSERT_EQ(a.Keys().size(), b.Keys().size());
    // The two key lists cannot be compared as a whole because of the embedded ids, so the test
    // takes the first key and a few values from different parts.
    EXPECT_EQ(a.Keys()[0], b.Keys()[0]);
    EXPECT_EQ(Str(target.GetWmCodec().GetProfile()), Str(source.GetWmCodec().GetProfile()));
    EXPECT_EQ(target.GetVideoOutput().GetWidth(), 720);
    EXPECT_EQ(target.GetVideoCodec().GetQuality(), 90);

    CPersistObject* clone = source.Clone();
    // The type is asserted before the static_cast below, which does no check of its own. The clone
    // belongs to the caller, who deletes it through the base pointer.
    ASSERT_TRUE(clone->IsInstanceOf(kTypeIdVideoType));
    CRecordingStorage c;
    clone->SaveSelf(c);
    EXPECT_EQ(c.Keys().size(), a.Keys().size());
    EXPECT_EQ(static_cast<CVideoType*>(clone)->GetAudioCodec().GetBitrate(), 64000u);
    delete clone;
}

} // namespace
