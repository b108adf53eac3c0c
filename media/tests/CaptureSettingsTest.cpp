// Sources, screen part, hot keys and recording settings: defaults, clamping, the older layout of
// the audio source, loads that refuse a damaged screen part or key, and the saved keys of each
// class in the order it writes them.
#include <gtest/gtest.h>

#include "core/CMetaClass.h"
#include "media/CAudioCaptureDetection.h"
#include "media/CAudioCdTrack.h"
#include "media/CAudioCaptureSetting2.h"
#include "media/CScreenRecorderSetting.h"
#include "media/CVideoMotionCapture.h"
#include "media/tests/MediaKeys.h"

using namespace mediatest;

namespace {

// Checks the settings of audio, screen and camera recording: their defaults, their limits and
// their saved form. The append helpers write down the keys expected of each part, and larger
// settings are put together from them in saving order. Saved gives the keys a class really writes,
// and ExpectRoundTrip takes an object through both storage forms and back. Other tests overwrite
// single keys by their position before loading, so they depend on the order the helpers describe.
void AppendAudioSource(CKeys& keys, const CAudioSource& source)
{
    keys.Header(source).T(Str(source.GetDevice())).T(Str(source.GetConnector()));
    keys.B(source.GetAutoVolume()).C(source.GetVolume());
}

// The captured window is not among the keys, since a handle has no meaning outside the session
// that made it.
void AppendScreenInput(CKeys& keys, const CScreenInput& input)
{
    keys.Header(input).L(input.GetCapture()).S(input.GetX()).S(input.GetY());
    keys.S(input.GetWidth()).S(input.GetHeight());
    keys.B(input.GetCaptureCursor()).B(input.GetCaptureAudio());
}

// The key code comes last, which lets the test of refused codes replace it as the last key.
void AppendHotKey(CKeys& keys, const CHotKey& key)
{
    keys.Header(key).B(key.GetCtl()).B(key.GetAlt()).B(key.GetShift()).C(key.GetKeyCode());
}

// The part that the recording settings share, output type and output file, stands in front of what
// each of them adds.
void AppendWriter(CKeys& keys, const CAudioWriter& writer)
{
    keys.Header(writer);
    AppendVideoType(keys, writer.GetVideoType());
    AppendFile(keys, writer.GetOutputFile());
}

// The storage is new at each call, so the keys are those of this one object. The object is not
// const because Save is called on it.
std::vector<SKey> Saved(CPersistObject& object)
{
    CRecordingStorage storage;
    object.Save(storage);
    return storage.Keys();
}

// Saves the object in both forms and loads each into a fresh object of its type, which must
// save the same keys again and read every key written.
template <typename T>
void ExpectRoundTrip(T& object)
{
    CRecordingStorage stream;
    object.Save(stream);
    // The fresh object starts with defaults, so a value that the load skips comes out wrong in the
    // comparison below, provided the caller has set it to something other than its default.
    T fromStream;
    fromStream.Load(stream);
    // A load that stops early would leave bytes here, and in a larger stream the next object would
    // then start at the wrong place.
    EXPECT_FALSE(stream.CanRead(1)) << "bytes left unread";
    CTextKeyStorage keys;
    object.Save(keys);
    T fromKeys;
    fromKeys.Load(keys);
    EXPECT_EQ(keys.GetKeysRead(), keys.Keys().size());
    // The loaded objects keep the saved identity, so their keys match the original's.
    EXPECT_EQ(Saved(fromStream), stream.Keys());
    CTextKeyStorage again;
    fromKeys.Save(again);
    EXPECT_EQ(again.Keys(), keys.Keys());
}

TEST(AudioSource, DefaultsClampAndCodes)
{
    CAudioSource source;
    EXPECT_EQ(Str(source.GetDevice()), "");
    EXPECT_TRUE(source.GetAutoVolume());
    EXPECT_EQ(source.GetVolume(), 50);
    CNoticeRecorder recorder;
    recorder.Listen(source);
    EXPECT_TRUE(source.SetDevice("Line Capture"));
    EXPECT_TRUE(source.SetConnector("Microphone"));
    EXPECT_TRUE(source.SetAutoVolume(false));
    EXPECT_TRUE(source.SetVolume(255));
    EXPECT_EQ(source.GetVolume(), 100);
    // The setter clamps before it compares: 101 becomes 100, which the call with 255 has already
    // stored, so this is no change and adds no fifth code.
    EXPECT_FALSE(source.SetVolume(101));
    EXPECT_EQ(recorder.Codes(),
              (std::vector<LONG>{Code("asrd"), Code("asre"), Code("asrf"), Code("asrg")}));

    CAudioCaptureDetection detection;
    EXPECT_TRUE(detection.SetAudioVolume(255));
    // The detection's own volume is a separate value that goes up to 255; the limit of 100 applies
    // to the source's volume.
    EXPECT_EQ(detection.GetAudioVolume(), 255);
    EXPECT_TRUE(detection.IsInstanceOf(Code("asrc")));
    EXPECT_EQ(detection.GetObjectType(), Code("acdt"));
}

// Both classes of "acdt" registered; the microphone test first, so the registry makes it.
TEST(AudioCaptureDetection, OwnsTheSharedTypeId)
{
    EXPECT_TRUE(CAudioCaptureDetection::sInitialized);
    EXPECT_TRUE(CAudioCdTrack::sInitialized);
    // Two classes share this type id and the registry answers with one of them. Creating by "acdt"
    // therefore gives the microphone test and not a CD track, as the missing "aipt" below
    // confirms.
    EXPECT_EQ(CMetaClassController::GetMetaClass(Code("acdt")),
              &CAudioCaptureDetection::sMetaClass);
    CPersistObject* made = CMetaClassController::CreateOne(Code("acdt"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsInstanceOf(Code("asrc")));
    EXPECT_FALSE(made->IsInstanceOf(Code("aipt")));
    delete made;
}

TEST(AudioSource, SavedKeysAndRoundTrip)
{
    CAudioSource source;
    source.SetDevice("Line Capture");
    source.SetConnector("Line In");
    // Automatic volume and level are moved off their defaults, true and 50, so that a load that
    // left them out would show.
    source.SetAutoVolume(false);
    source.SetVolume(73);
    CKeys expected;
    AppendAudioSource(expected, source);
    EXPECT_EQ(Saved(source), expected.Keys());
    ExpectRoundTrip(source);

    CAudioCaptureDetection detection;
    detection.SetDevice("Mic");
    detection.SetTestStatus(3);
    detection.SetAudioVolume(200);
    CKeys detectionKeys;
    AppendAudioSource(detectionKeys, detection);
    // The derived class adds its status and its volume after the whole source part.
    detectionKeys.L(3).C(200);
    EXPECT_EQ(Saved(detection), detectionKeys.Keys());
    ExpectRoundTrip(detection);
}

// A source of the older layout: the header with version 1001 and the two names only.
CTextKeyStorage OlderLayoutSource()
{
    CTextKeyStorage keys;
    keys.Save(ULONG{0});
    keys.Save(ULONG{77});
    keys.Save(ULONG{1001});
    keys.Save("Old Device");
    keys.Save("Old Line");
    return keys;
}

TEST(AudioSource, OlderLayoutLoadsTheCleanLevel)
{
    CAudioSource source;
    // Both values start away from the defaults, so the later true and 50 must come from the load.
    // The older layout has no keys for them.
    source.SetAutoVolume(false);
    source.SetVolume(10);
    CTextKeyStorage keys = OlderLayoutSource();
    source.Load(keys);
    EXPECT_EQ(keys.GetKeysRead(), keys.Keys().size());
    EXPECT_EQ(Str(source.GetDevice()), "Old Device");
    EXPECT_EQ(Str(source.GetConnector()), "Old Line");
    EXPECT_TRUE(source.GetAutoVolume());
    EXPECT_EQ(source.GetVolume(), 50);

    // The microphone test's Clean leaves the source part alone: its level stays.
    CAudioCaptureDetection detection;
    detection.SetAutoVolume(false);
    detection.SetVolume(10);
    CTextKeyStorage detectionKeys = OlderLayoutSource();
    // The detection's own two keys follow directly after the names, because the older source part
    // ends there. They must be read even though the level is missing.
    detectionKeys.Save(LONG{2});
    detectionKeys.Save(static_cast<unsigned char>(9));
    detection.Load(detectionKeys);
    EXPECT_FALSE(detection.GetAutoVolume());
    EXPECT_EQ(detection.GetVolume(), 10);
    EXPECT_EQ(detection.GetTestStatus(), 2);
    EXPECT_EQ(detection.GetAudioVolume(), 9);
}

TEST(AudioSource, LoadedVolumeAboveTheRangeIsClamped)
{
    CAudioSource source;
    CTextKeyStorage keys;
    source.Save(keys);
    // The volume is the last key of a source. Writing it into the storage goes round the setter,
    // so the load itself has to clamp it.
    keys.Keys().back() = "200";
    CAudioSource loaded;
    loaded.Load(keys);
    EXPECT_EQ(loaded.GetVolume(), 100);
}

TEST(ScreenInput, FlagsSurviveAndTheWindowIsNeverLoaded)
{
    CScreenInput input;
    EXPECT_EQ(input.GetCapture(), kCaptureFullScreen);
    EXPECT_EQ(input.GetWidth(), 320);
    EXPECT_EQ(input.GetHeight(), 240);
    EXPECT_TRUE(input.GetCaptureCursor());
    EXPECT_FALSE(input.GetCaptureAudio());
    input.SetCapture(kCaptureRectangle);
    input.SetX(10);
    input.SetY(20);
    input.SetWidth(640);
    input.SetHeight(360);
    // The handle is a made-up number that is stored and compared; no window is needed for it.
    input.SetWindow(reinterpret_cast<HWND>(0x1234));
    CKeys expected;
    AppendScreenInput(expected, input);
    EXPECT_EQ(Saved(input), expected.Keys());
    ExpectRoundTrip(input);

    CRecordingStorage stream;
    input.Save(stream);
    CScreenInput fresh;
    fresh.Load(stream);
    // The handle was set when the object was saved, yet the loaded one has none.
    EXPECT_EQ(fresh.GetWindow(), nullptr);
    EXPECT_TRUE(fresh.GetCaptureCursor());
    EXPECT_FALSE(fresh.GetCaptureAudio());
    EXPECT_EQ(fresh.GetCapture(), kCaptureRectangle);

    // A window of this session stays what it was across a load; a copy takes it.
    CScreenInput holder;
    holder.SetWindow(reinterpret_cast<HWND>(0x99));
    CRecordingStorage second;
    input.Save(second);
    holder.Load(second);
    EXPECT_EQ(holder.GetWindow(), reinterpret_cast<HWND>(0x99));
    CScreenInput copy;
    copy = input;
    EXPECT_EQ(copy.GetWindow(), reinterpret_cast<HWND>(0x1234));
}

// Key indices of a saved screen input: 3 header keys, then mode, x, y, width, height.
TEST(ScreenInput, DamagedModeOrRectangleKeepsThePreviousValues)
{
    // The load checks the mode and the rectangle separately, so damage to one leaves the other
    // loaded. An edge is position plus size: 65500 + 400 = 65900 and 65400 + 300 = 65700. Each
    // number alone fits into 16 bits, but the sums do not.
    struct {
        const char* name;
        size_t key;
        const char* text;
        bool modeKept;
        bool rectangleKept;
    } cases[] = {
        {"unknown mode", 3, "7", true, false},
        {"zero width", 6, "0", false, true},
        {"zero height", 7, "0", false, true},
        {"right edge past the range", 4, "65500", false, true},
        {"bottom edge past the range", 5, "65400", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScreenInput saved;
        saved.SetCapture(kCaptureFollowCursor);
        saved.SetX(100);
        saved.SetY(50);
        saved.SetWidth(400);
        saved.SetHeight(300);
        CTextKeyStorage keys;
        saved.Save(keys);
        keys.Keys()[c.key] = c.text;
        CScreenInput loaded;
        loaded.Load(keys);
        // The loaded object is fresh, so its previous mode is the default, full screen, and a
        // refused mode leaves that in place.
        EXPECT_EQ(loaded.GetCapture(), c.modeKept ? kCaptureFullScreen : kCaptureFollowCursor);
        if (c.rectangleKept) {
            // The rectangle is taken whole or not at all: with a zero width, the sound position
            // 100, 50 is dropped as well and all four defaults stay.
            EXPECT_EQ(loaded.GetX(), 0);
            EXPECT_EQ(loaded.GetY(), 0);
            EXPECT_EQ(loaded.GetWidth(), 320);
            EXPECT_EQ(loaded.GetHeight(), 240);
        } else {
            EXPECT_EQ(loaded.GetX(), 100);
            EXPECT_EQ(loaded.GetWidth(), 400);
            EXPECT_EQ(loaded.GetHeight(), 300);
        }
    }
}

TEST(HotKey, LoadedKeyCodeThatNamesNoKeyIsRefused)
{
    CHotKey key;
    EXPECT_EQ(key.GetKeyCode(), 27);
    key.SetShift(true);
    key.SetKeyCode(0x41);
    CKeys expected;
    AppendHotKey(expected, key);
    EXPECT_EQ(Saved(key), expected.Keys());
    ExpectRoundTrip(key);
    // Each code replaces the saved 0x41 in an otherwise good record. None of them may be taken
    // over, at either end of the byte or in between.
    for (const char* code : {"0", "255", "16", "17", "18", "160", "165"}) {
        SCOPED_TRACE(code);
        CTextKeyStorage keys;
        key.Save(keys);
        keys.Keys().back() = code;
        CHotKey loaded;
        loaded.Load(keys);
        // A refused code leaves the default 27, while the Shift flag from the same record is
        // loaded: the refusal concerns the code alone and does not undo the rest.
        EXPECT_EQ(loaded.GetKeyCode(), 27);
        EXPECT_TRUE(loaded.GetShift());
    }
}

TEST(ScreenRecorderSetting, FreshSettingAndItsKeys)
{
    CScreenRecorderSetting setting;
    // One key code for each hot key index; the three differ in nothing else.
    const unsigned char keys[] = {13, 35, 32};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(setting.GetHotKey(i).GetCtl());
        EXPECT_FALSE(setting.GetHotKey(i).GetAlt());
        EXPECT_FALSE(setting.GetHotKey(i).GetShift());
        EXPECT_EQ(setting.GetHotKey(i).GetKeyCode(), keys[i]);
    }
    const CVideoType& type = setting.GetVideoType();
    EXPECT_EQ(type.GetSplitterType(), kSplitterAvi);
    EXPECT_EQ(type.GetAudioCodec().GetAudioType(), kAudioPcm);
    EXPECT_FALSE(type.GetVideoOutput().GetKeepFrameRate());
    EXPECT_TRUE(type.GetVideoOutput().GetKeepSize());
    EXPECT_EQ(type.GetVideoOutput().GetFrameRate(), 5.0);
    EXPECT_TRUE(setting.GetMinimizeWhenCapture());

    setting.SetMinimizeWhenCapture(false);
    setting.GetScreenInput().SetCapture(kCaptureWindow);
    setting.GetAudioSource().SetDevice("Line Capture");
    // Changing one of the three hot keys makes a mix-up in their order visible beyond their key
    // codes.
    setting.GetHotKey(2).SetAlt(true);
    CKeys expected;
    // The order of a saved setting: the writer part, the screen, the audio source, the hot keys by
    // index, and the minimize flag last.
    AppendWriter(expected, setting);
    AppendScreenInput(expected, setting.GetScreenInput());
    AppendAudioSource(expected, setting.GetAudioSource());
    for (int i = 0; i < 3; ++i)
        AppendHotKey(expected, setting.GetHotKey(i));
    expected.B(false);
    EXPECT_EQ(Saved(setting), expected.Keys());
    ExpectRoundTrip(setting);
}

TEST(VideoRecorder, SourcesAndMotionSurviveALoad)
{
    CVideoMotionCapture capture;
    EXPECT_EQ(capture.GetVideoType().GetSplitterType(), kSplitterWindowsMedia);
    EXPECT_FALSE(capture.GetMotionOn());
    capture.GetVideoSource().SetDevice("Test Camera");
    // The flag is set against the value a fresh source is expected to have, and the checks after
    // the load look for it again.
    capture.GetVideoSource().SetCaptureAudio(false);
    capture.GetAudioSource().SetDevice("Test Line");
    capture.SetMotionOn(true);
    CKeys expected;
    AppendWriter(expected, capture);
    const CVideoSource& video = capture.GetVideoSource();
    // The expected device and flag are written out here instead of read from the object, so a
    // setter that failed to store them would show up too.
    expected.Header(video).T("Test Camera").B(false);
    AppendAudioSource(expected, capture.GetAudioSource());
    expected.B(true);
    EXPECT_EQ(Saved(capture), expected.Keys());
    ExpectRoundTrip(capture);

    CRecordingStorage stream;
    capture.Save(stream);
    CVideoMotionCapture loaded;
    loaded.Load(stream);
    EXPECT_EQ(Str(loaded.GetVideoSource().GetDevice()), "Test Camera");
    EXPECT_FALSE(loaded.GetVideoSource().GetCaptureAudio());
    EXPECT_EQ(Str(loaded.GetAudioSource().GetDevice()), "Test Line");
    EXPECT_TRUE(loaded.GetMotionOn());
}

TEST(AudioCaptureSetting2, PcmWaveWithItsSource)
{
    CAudioCaptureSetting2 setting;
    EXPECT_EQ(setting.GetVideoType().GetSplitterType(), kSplitterWav);
    EXPECT_EQ(setting.GetVideoType().GetAudioCodec().GetAudioType(), kAudioPcm);
    setting.GetAudioSource().SetVolume(12);
    // Nothing follows the audio source: the setting adds no key of its own after the writer part
    // and this one.
    CKeys expected;
    AppendWriter(expected, setting);
    AppendAudioSource(expected, setting.GetAudioSource());
    EXPECT_EQ(Saved(setting), expected.Keys());
    ExpectRoundTrip(setting);
}

} // namespace
