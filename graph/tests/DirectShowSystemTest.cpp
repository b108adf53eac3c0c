// The system object: its device, compressor, container and profile lists, its look-ups (a null
// argument answers the default) and the device notices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CListener.h"
#include "graph/system/CAudioCompressor.h"
#include "graph/system/CCaptureDevice.h"
#include "graph/system/CVideoCompressor.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "graph/system/CWmProfile.h"
#include "graph/wrappers/CAudioCapture.h"
#include "graph/wrappers/UFilterUtils.h"
#include "platform/dshow/SystemDeviceEnum.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"

namespace {

DEFINE_GUID(kClsidFakeCard, 0x6D2E0C41, 0x1B7A, 0x4F33, 0x8E, 0x21, 0x64, 0x65, 0x76, 0x69, 0x63,
            0x01);

// A system that probes nothing, for the list rules.
std::unique_ptr<CDirectShowSystem> BareSystem() { return graphtest::MakeUnprobedSystem(); }

// Both members are constructed before a test body runs and destroyed after it, so they outlast the
// systems that the bodies create as locals.
class DirectShowSystemTest : public ::testing::Test {
protected:
    graphtest::StCom mCom;
    kttest::TempHome mHome;
};

TEST_F(DirectShowSystemTest, TheStartUpListsTheProbedCompressorsSortedAndTheTables)
{
    CWindowsMediaSystem system;
    // Construction alone registers the object as the current system; no further call is made
    // before the lists are read.
    EXPECT_EQ(&system, CDirectShowSystem::sSystem);
    // More than one entry is required so that the loop below compares at least one pair. Equal
    // names are allowed next to each other.
    ASSERT_GT(system.GetVideoCompressorCount(), 1);
    for (int i = 1; i < system.GetVideoCompressorCount(); ++i)
        EXPECT_LE(std::string(system.GetVideoCompressor(i - 1)->GetDisplayName()),
                  std::string(system.GetVideoCompressor(i)->GetDisplayName()));
    ASSERT_GT(system.GetAudioCompressorCount(), 1);
    EXPECT_TRUE(system.GetAudioCompressor(0)->GetUncompressed()); // PCM leads
    // Starts at 2 because entry 0 is exempt from the order: PCM leads even when entry 1 has a name
    // that sorts before it.
    for (int i = 2; i < system.GetAudioCompressorCount(); ++i)
        EXPECT_LE(std::string(system.GetAudioCompressor(i - 1)->GetDisplayName()),
                  std::string(system.GetAudioCompressor(i)->GetDisplayName()));

    EXPECT_TRUE(CDirectShowSystem::IsDv("DV Video Encoder"));
    EXPECT_FALSE(CDirectShowSystem::IsDv("MJPEG Compressor"));
    EXPECT_EQ(system.FindAudioCompressor("PCM"), system.FindAudioCompressor(kSplitterWav));
    EXPECT_EQ(system.FindAudioCompressor("PCM"), system.FindAudioCompressor(kSplitterAvi));
    // For AVI the default is simply the first entry of the sorted list, so adding a compressor
    // with an earlier name changes it.
    EXPECT_EQ(system.FindVideoCompressor(kSplitterAvi), system.GetVideoCompressor(0));
    // WAV has no video compressor to offer, and the answer is null rather than the first entry.
    EXPECT_EQ(nullptr, system.FindVideoCompressor(kSplitterWav));

    // Codec maps: only installed compressors are named.
    EXPECT_EQ("DV Video Encoder", std::string(system.FindVideoCodec(kVideoDv)));
    EXPECT_EQ("", std::string(system.FindVideoCodec(kVideoCinepak))); // not installed here
    EXPECT_EQ("", std::string(system.FindVideoCodec(kVideoMpeg2)));   // no map entry
    EXPECT_EQ("PCM", std::string(system.FindAudioCodec(kAudioPcm)));

    // Container names: 3 and 14 share a name, which finds 3.
    EXPECT_EQ(12, system.GetSplitterTypeCount());
    EXPECT_EQ("AVI", std::string(system.GetSplitterName(0)));
    // Indexes run from 0 to 11, so 12 is the first one out of range and yields an empty name.
    EXPECT_EQ("", std::string(system.GetSplitterName(12)));
    EXPECT_EQ(kSplitterMpeg2, system.GetSplitterType("MPEG-2 Video"));
    EXPECT_EQ("MPEG-2 Video", std::string(system.GetSplitterTypeName(kSplitterMpeg2Demux)));
    // Names are matched with letter case, and a name that is not found falls back to detection.
    EXPECT_EQ(kSplitterDetect, system.GetSplitterType("mpeg-2 video"));

    // The block size the output sizes follow comes from the list.
    EXPECT_EQ(system.FindVideoCompressor("DV Video Encoder")->GetBlockSize(),
              UFilterUtils::GetVideoEncoderBlockSize("DV Video Encoder"));
    // An unknown compressor gets a block size of 1, of which every whole number is a multiple, so
    // it puts no limit on a size.
    EXPECT_EQ(1, UFilterUtils::GetVideoEncoderBlockSize("no such compressor"));
}

TEST_F(DirectShowSystemTest, LookUpsWithANullArgumentAnswerTheirDefault)
{
    CWindowsMediaSystem system;
    EXPECT_EQ(nullptr, system.FindVideoCompressor(static_cast<const char*>(nullptr)));
    EXPECT_EQ(nullptr, system.FindAudioCompressor(static_cast<const char*>(nullptr)));
    EXPECT_EQ(nullptr, system.GetAudioDeviceByName(nullptr));
    EXPECT_EQ(kSplitterDetect, system.GetSplitterType(nullptr));
    EXPECT_EQ(nullptr, system.GetProfile(0, nullptr));
    EXPECT_FALSE(CDirectShowSystem::IsDv(nullptr));
    EXPECT_EQ("", std::string(CDirectShowSystem::AudioCodecToFriendlyName(nullptr)));
    EXPECT_EQ("", std::string(CDirectShowSystem::AudioCodecFromFriendlyName(nullptr)));
    EXPECT_EQ(0u, system.GetHighestSampleRate(nullptr));
    // The casts choose between the pin and the filter overload, since a bare nullptr would fit
    // both.
    EXPECT_FALSE(system.PopulateAudioCompressorSettings(nullptr, static_cast<IPin*>(nullptr)));
    // Here the compressor is a real one, so the refusal must come from the null filter and not
    // from the first argument.
    EXPECT_FALSE(system.PopulateAudioCompressorSettings(system.GetAudioCompressor(0),
                                                        static_cast<IBaseFilter*>(nullptr)));
    // Adding null must be ignored. A stored null device would make the count below 1, and later
    // look-ups would meet it.
    system.AddVideoCompressor(nullptr);
    system.AddAudioDevice(nullptr);
    EXPECT_EQ(0, system.GetAudioDeviceCount());
}

TEST_F(DirectShowSystemTest, SortedListsAndTheirLookUps)
{
    auto system = BareSystem();
    EXPECT_EQ(0, system->GetVideoCompressorCount());
    EXPECT_EQ(0, system->GetAudioCompressorCount());
    EXPECT_EQ(nullptr, system->FindAudioCompressor(kSplitterWav));
    // The calls arrive as B(4), A, B(8) and the list becomes A, B(8), B(4). Index 1 is therefore
    // the newer B, while the look-up by name gives the older one at index 2.
    CVideoCompressor* older = system->CreateVideoCompressor("B", 4);
    system->CreateVideoCompressor("A", 1);
    CVideoCompressor* newer = system->CreateVideoCompressor("B", 8);
    ASSERT_EQ(3, system->GetVideoCompressorCount());
    // Among equal names the one added later stands first, so the last match is the older one.
    EXPECT_EQ(newer, system->GetVideoCompressor(1));
    EXPECT_EQ(older, system->FindVideoCompressor("B"));

    CAudioCompressor* z = system->CreateAudioCompressor("Zeta");
    CAudioCompressor* a = system->CreateAudioCompressor("Alpha");
    auto* pcm = new CAudioCompressor();
    pcm->SetDisplayName("PCM");
    // The flag has to be set before the compressor is added, because the place is chosen at that
    // moment. Otherwise "PCM" would be sorted by name between "Alpha" and "Zeta".
    pcm->SetUncompressed(true);
    system->AddAudioCompressor(pcm);
    ASSERT_EQ(3, system->GetAudioCompressorCount());
    EXPECT_EQ(pcm, system->GetAudioCompressor(0));
    EXPECT_EQ(a, system->GetAudioCompressor(1));
    EXPECT_EQ(z, system->GetAudioCompressor(2));
    // WAV prefers "PCM" even where another supporting compressor stands before it.
    a->SetMuxSupport(kMuxSupported, kSplitterWav);
    // The name "PCM" is not enough: that entry has not yet been marked as supporting WAV, so
    // "Alpha", which has, is the answer.
    EXPECT_EQ(a, system->FindAudioCompressor(kSplitterWav));
    pcm->SetUncompressed(false); // the list keeps its order; the look-up goes by name
    pcm->SetMuxSupport(kMuxSupported, kSplitterWav);
    EXPECT_EQ(pcm, system->FindAudioCompressor(kSplitterWav));
    z->SetMuxSupport(kMuxSupported, kSplitterOgg);
    // Ogg has no preferred name here; "Zeta" is found because it is the one marked for that
    // container.
    EXPECT_EQ(z, system->FindAudioCompressor(kSplitterOgg));

    // The highest rate the ACM wrapper can also give.
    a->AddSetting(new CAudioCompressorSetting(48000, 2, 16, 0));
    a->AddSetting(new CAudioCompressorSetting(22050, 2, 16, 0));
    // No compressor named "ACM Wrapper" is listed yet, so the higher of Alpha's own two rates is
    // the answer.
    EXPECT_EQ(48000u, system->GetHighestSampleRate(a));
    CAudioCompressor* wrapper = system->CreateAudioCompressor("ACM Wrapper");
    wrapper->AddSetting(new CAudioCompressorSetting(22050, 2, 16, 0));
    wrapper->AddSetting(new CAudioCompressorSetting(96000, 2, 16, 0));
    // Alpha offers 48000 and 22050, the wrapper 22050 and 96000. The one rate they share is 22050,
    // so adding the wrapper lowers the answer.
    EXPECT_EQ(22050u, system->GetHighestSampleRate(a));
    // Measured against itself the wrapper loses nothing and keeps its 96000. "Zeta" has no
    // settings at all, which gives 0.
    EXPECT_EQ(96000u, system->GetHighestSampleRate(wrapper));
    EXPECT_EQ(0u, system->GetHighestSampleRate(z));

    // Both conversions leave a name alone that is already in the target form, so a caller need not
    // know which form it holds.
    EXPECT_EQ("PCM/Uncompressed", std::string(CDirectShowSystem::AudioCodecToFriendlyName("PCM")));
    EXPECT_EQ("PCM/Uncompressed",
              std::string(CDirectShowSystem::AudioCodecToFriendlyName("PCM/Uncompressed")));
    EXPECT_EQ("PCM",
              std::string(CDirectShowSystem::AudioCodecFromFriendlyName("PCM/Uncompressed")));
    EXPECT_EQ("PCM", std::string(CDirectShowSystem::AudioCodecFromFriendlyName("PCM")));
    // A plain system holds no profiles.
    EXPECT_EQ(0, system->GetProfileCount());
    EXPECT_FALSE(system->HasProfile(8));
    EXPECT_EQ(0u, system->FindClosestBitrate(100000, true, true));
}

TEST_F(DirectShowSystemTest, WithoutAudioNeededNoAudioCompressorIsListed)
{
    // Must be cleared before the constructor, which reads it. It is set back right after, ahead of
    // the assertions, so that a failing one cannot leave the static changed for later tests.
    CDirectShowSystem::sNeedsAudio = false;
    CDirectShowSystem system;
    CDirectShowSystem::sNeedsAudio = true;
    EXPECT_EQ(0, system.GetAudioCompressorCount());
    EXPECT_EQ(nullptr, system.FindAudioCompressor(kSplitterWav));
    // Video compressors are still listed, so the switch affects audio alone.
    EXPECT_GT(system.GetVideoCompressorCount(), 0);
}

// Keeps the device notices with the address of the device they concern, in the order they arrive.
class CNoticeRecorder : public CListener {
public:
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        // A range check, so it relies on the message codes from video-added to audio-removed lying
        // next to each other. Other messages are passed on without being recorded.
        if (message >= msgVideoDeviceAdded && message <= msgAudioDeviceRemoved)
            notices.push_back({message, data1});
        return CListener::ListenToMessage(message, data1, data2);
    }
    std::vector<std::pair<LONG, const void*>> notices;
};

TEST_F(DirectShowSystemTest, DevicesAreListedFoundAndAnnounced)
{
    // A sound card with three lines, published ahead of whatever the machine has.
    graphtest::SStandInShape card;
    // The true flag makes these pins inputs, which are what the device counts as its connectors.
    for (const char16_t* line : {u"Line-in", u"Microphone", u"CD Audio"})
        card.pins.push_back({line, MEDIATYPE_Audio, true});
    // An output, so it must not be counted: the card has four pins but three connectors.
    card.pins.push_back({u"Capture", MEDIATYPE_Audio, false});
    graphtest::StStandIn cardClass(kClsidFakeCard, card);
    DeviceEntry entry;
    entry.friendlyName = u"Test Card";
    entry.displayName = u"@device:cm:{test}\\Test Card";
    entry.filterClsid = kClsidFakeCard;
    // Published before the system is made, because the device list is read during construction.
    DShowPublishDevice(CLSID_AudioInputDeviceCategory, entry);

    auto system = BareSystem();
    ASSERT_GT(system->GetAudioDeviceCount(), 0);
    CAudioCaptureDevice* device = system->GetAudioDevice(0);
    EXPECT_EQ("Test Card", std::string(device->GetDeviceName()));
    EXPECT_EQ("@device:cm:{test}\\Test Card", std::string(device->GetDisplayName()));
    EXPECT_EQ(nullptr, system->GetAudioDevice(system->GetAudioDeviceCount()));
    EXPECT_EQ(0, device->GetAudioConnectorCount()); // not selected
    ASSERT_EQ(system.get(), CDirectShowSystem::sSystem);
    EXPECT_EQ(device, system->GetAudioDeviceByName("Test Card"));
    EXPECT_EQ(nullptr, system->GetAudioDeviceByName("test card")); // exact names only
    // Starts with a value that is no line's name, so it shows whether the look-up wrote to it.
    CString connector = "untouched";
    EXPECT_EQ("Test Card", std::string(system->FindFirstAudioCapture(connector)));
    // "Line-in" comes first on the card, so the microphone is chosen by preference and not by
    // position.
    EXPECT_EQ("Microphone", std::string(connector));
    // The look-up had to learn the card's lines, yet it must leave the device unselected as it
    // found it.
    EXPECT_FALSE(device->IsSelected());
    // Selecting is what makes the connectors available: the count was 0 before and is 3 now.
    device->Select();
    EXPECT_EQ(3, device->GetAudioConnectorCount());
    ASSERT_NE(nullptr, device->FindAudioConnector("microphone")); // letter case ignored
    device->Deselect();

    CNoticeRecorder recorder;
    system->AddListener(&recorder);
    auto* camera = new CVideoCaptureDevice();
    camera->SetDeviceName("Camera");
    system->AddVideoDevice(camera);
    // A new device goes to the end of the list, behind those the machine already has.
    EXPECT_EQ(camera, system->GetVideoDevice(system->GetVideoDeviceCount() - 1));
    // The first capture device is known by name only if the machine has no camera of its own.
    if (system->GetVideoDeviceCount() == 1) {
        EXPECT_EQ("Camera", std::string(system->FindFirstVideoCapture()));
    }
    // Removing takes the device off the list without destroying it, so the caller deletes it
    // afterwards.
    system->RemoveVideoDevice(camera);
    delete camera;
    // Exactly two: adding and removing announce one notice each, and the audio look-ups came
    // before the recorder was attached.
    ASSERT_EQ(2u, recorder.notices.size());
    EXPECT_EQ(msgVideoDeviceAdded, recorder.notices[0].first);
    EXPECT_EQ(msgVideoDeviceRemoved, recorder.notices[1].first);
    EXPECT_EQ(static_cast<const void*>(camera), recorder.notices[0].second);
}

TEST_F(DirectShowSystemTest, AMachineWithoutDevicesAnswersEmptyNames)
{
    auto system = BareSystem();
    // Takes entry 0 each time and reads the count anew, since every removal shortens the list. The
    // removal comes before the delete, so the list does not hold a destroyed device.
    while (system->GetAudioDeviceCount() > 0) { // whatever this machine has goes
        CAudioCaptureDevice* device = system->GetAudioDevice(0);
        system->RemoveAudioDevice(device);
        delete device;
    }
    while (system->GetVideoDeviceCount() > 0) {
        CVideoCaptureDevice* device = system->GetVideoDevice(0);
        system->RemoveVideoDevice(device);
        delete device;
    }
    CString connector = "kept";
    EXPECT_EQ("", std::string(system->FindFirstAudioCapture(connector)));
    // When nothing is found the connector keeps its old value, so callers must judge by the
    // returned name.
    EXPECT_EQ("kept", std::string(connector));
    EXPECT_EQ("", std::string(system->FindFirstVideoCapture()));
}

TEST_F(DirectShowSystemTest, ProfileNamesAreTheSameAtEveryStartAndFindTheirProfile)
{
    // Holds copies of versions and names, because the profiles themselves go away with the first
    // system at the end of the block.
    std::vector<std::pair<unsigned short, std::string>> first;
    {
        CWindowsMediaSystem system;
        ASSERT_GT(system.GetProfileCount(), 0);
        for (int i = 0; i < system.GetProfileCount(); ++i) {
            const CWmProfile* profile = system.GetProfile(i);
            // An empty name would be useless as a stored setting, since the name and version
            // together are the key.
            ASSERT_FALSE(profile->GetName().IsEmpty());
            first.emplace_back(profile->GetVersion(), profile->GetName().GetString());
            // A stored name and version find exactly this profile again.
            EXPECT_EQ(profile, system.GetProfile(profile->GetVersion(), profile->GetName()));
        }
    }
    CWindowsMediaSystem again;
    // Names that settings files already hold still find a profile of their version.
    const std::pair<unsigned short, const char*> stored[] = {
        {4, "Video for dial-up modems (56 Kbps)"},
        {7, "Video for dial-up modems (56 Kbps)"},
        {8, "Windows Media Video 8 for Dial-up Modems (56 Kbps)"},
        {9, "Windows Media Video 8 with Audio 9 for Dial-up Modems (56 Kbps)"},
    };
    for (const auto& [version, name] : stored) {
        const CWmProfile* profile = again.GetProfile(version, name);
        ASSERT_NE(nullptr, profile) << name;
        // The same modem name is stored for versions 4 and 7, so the version must take part in the
        // search and not just the name.
        EXPECT_EQ(version, profile->GetVersion());
    }
    // Fatal, because the loop uses the new system's indexes to read the saved list and would run
    // past its end if the counts differed.
    ASSERT_EQ(static_cast<int>(first.size()), again.GetProfileCount());
    for (int i = 0; i < again.GetProfileCount(); ++i) {
        // Compared place by place, so the order of the profiles must be the same at each start as
        // well as their names.
        EXPECT_EQ(first[static_cast<size_t>(i)].first, again.GetProfile(i)->GetVersion());
        EXPECT_EQ(first[static_cast<size_t>(i)].second,
                  std::string(again.GetProfile(i)->GetName()));
    }
}

} // namespace
