/*
 * Runs the audio and video source controllers against made-up capture devices, so the expected
 * lines are known whatever hardware is present. Devices are published first, then a system is
 * built that lists them, and the controllers fill their combo boxes from that system. The tests go
 * both ways: a setter on the source must show in the controls by itself, and a choice in a control
 * must reach the source through an Enter method. The system has to exist before a source is
 * attached and is destroyed only after the controllers have let go.
 */
#include "panels/CSourceControllers.h"

#include <memory>
#include <string>
#include <vector>

#include "graph/system/CCaptureDevice.h"
#include "graph/system/CDirectShowSystem.h"
#include "panels/tests/ControllerFixture.h"
#include "platform/dshow/SystemDeviceEnum.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"

namespace {

DEFINE_GUID(kClsidDeskCard, 0x3A51C0E2, 0x7D44, 0x4B19, 0x9C, 0x0E, 0x73, 0x72, 0x63, 0x63, 0x74,
            0x01);
DEFINE_GUID(kClsidUsbCard, 0x3A51C0E2, 0x7D44, 0x4B19, 0x9C, 0x0E, 0x73, 0x72, 0x63, 0x63, 0x74,
            0x02);
DEFINE_GUID(kClsidCamera, 0x3A51C0E2, 0x7D44, 0x4B19, 0x9C, 0x0E, 0x73, 0x72, 0x63, 0x63, 0x74,
            0x03);

// Builds a sound card's pins: one flagged true for each line, then a single "Capture" pin flagged
// false. Only the lines may turn up in the connector list, which is why the tests never expect
// "Capture" there.
graphtest::SStandInShape Card(std::vector<const char16_t*> lines)
{
    graphtest::SStandInShape card;
    for (const char16_t* line : lines)
        card.pins.push_back({line, MEDIATYPE_Audio, true});
    card.pins.push_back({u"Capture", MEDIATYPE_Audio, false});
    return card;
}

// The display name is a fixed prefix plus the friendly name, so devices with different friendly
// names also get different display names.
void Publish(REFCLSID category, const char16_t* name, REFCLSID clsid)
{
    DeviceEntry entry;
    entry.friendlyName = name;
    entry.displayName = std::u16string(u"@device:cm:{panels}\\") + name;
    entry.filterClsid = clsid;
    DShowPublishDevice(category, entry);
}

// Copies the entries in list order, so comparing the result checks order and count as well as the
// texts.
std::vector<std::string> Items(const CComboBox& combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        items.emplace_back(text);
    }
    return items;
}

// Two sound cards with lines of their own and a camera, published once for this program.
class SourceControllerTest : public ControllerFixture {
protected:
    // The test framework calls this once before the suite's first test; publishing in SetUp would
    // repeat the entries for every test.
    static void SetUpTestSuite()
    {
        Publish(CLSID_AudioInputDeviceCategory, u"Desk Card", kClsidDeskCard);
        Publish(CLSID_AudioInputDeviceCategory, u"USB Card", kClsidUsbCard);
        Publish(CLSID_VideoInputDeviceCategory, u"Desk Camera", kClsidCamera);
    }
    void SetUp() override
    {
        ControllerFixture::SetUp();
        system = graphtest::MakeUnprobedSystem();
        // The controllers are never handed a system, so this makes sure the shared pointer leads
        // to the same one the tests read their expected names from.
        ASSERT_EQ(CDirectShowSystem::sSystem, system.get());
        Make(device, CBS_DROPDOWNLIST);
        Make(connector, CBS_DROPDOWNLIST);
        Make(autoVolume, BS_AUTORADIOBUTTON);
        Make(manualVolume, BS_AUTORADIOBUTTON);
        Make(captureAudio);
        ASSERT_TRUE(volume.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), frame, 900));
    }
    void TearDown() override
    {
        // Both controllers drop their sources while the system still exists; a controller without
        // a source is allowed, so this also works for the one a test did not use.
        audio.SetAudioSource(nullptr);
        video.SetVideoSource(nullptr);
        system.reset();
        ControllerFixture::TearDown();
    }
    // Selecting from code sends no change notification, so the tests call the Enter method
    // themselves. A text that is not in the list gives -1, which clears the selection.
    void Choose(CComboBox& combo, const char* text)
    {
        combo.SetCurSel(combo.FindStringExact(-1, text));
    }

    graphtest::StCom com;
    graphtest::StStandIn desk{kClsidDeskCard, Card({u"Line-in", u"Microphone"})};
    graphtest::StStandIn usb{kClsidUsbCard, Card({u"Headset", u"Rear Mic", u"CD Audio"})};
    std::unique_ptr<CDirectShowSystem> system;
    CComboBox device, connector;
    CButton autoVolume, manualVolume, captureAudio;
    CSliderCtrl volume;
    CAudioSourceController audio;
    CVideoSourceController video;
};

TEST_F(SourceControllerTest, TheAudioSourceFollowsTheDeviceAndItsLines)
{
    CAudioSource source;
    // Device and connector are set before the source is attached, so attaching alone has to fill
    // both lists and select the stored entries.
    source.SetDevice("Desk Card");
    source.SetConnector("Microphone");
    audio.SetControls(&device, &connector, &autoVolume, &manualVolume, &volume);
    audio.SetAudioSource(&source);

    // The names are read from the system rather than written out, so the check holds even if it
    // lists further devices.
    std::vector<std::string> names;
    for (LONG i = 0; i < system->GetAudioDeviceCount(); ++i)
        names.emplace_back(system->GetAudioDevice(i)->GetDeviceName());
    EXPECT_EQ(Items(device), names);
    EXPECT_STREQ(Selected(device), "Desk Card");
    EXPECT_EQ(Items(connector), (std::vector<std::string>{"Line-in", "Microphone"}));
    EXPECT_STREQ(Selected(connector), "Microphone");
    EXPECT_FALSE(system->GetAudioDeviceByName("Desk Card")->IsSelected()); // let go after listing

    // Switching the device lists the new device's lines.
    Choose(device, "USB Card");
    audio.EnterDevice();
    EXPECT_STREQ(source.GetDevice(), "USB Card");
    EXPECT_EQ(Items(connector), (std::vector<std::string>{"Headset", "Rear Mic", "CD Audio"}));
    Choose(connector, "Rear Mic");
    audio.EnterConnector();
    EXPECT_STREQ(source.GetConnector(), "Rear Mic");
    // The text joins device and connector with a hyphen.
    bool ok = true;
    EXPECT_STREQ(audio.GetText(ok), "USB Card-Rear Mic");

    // A device the system does not know leaves no lines and no selection.
    source.SetDevice("Unplugged Card");
    EXPECT_EQ(device.GetCurSel(), -1);
    EXPECT_EQ(connector.GetCount(), 0);
}

TEST_F(SourceControllerTest, TheVolumeSliderShowsOnlyForAManualVolume)
{
    CAudioSource source;
    source.SetAutoVolume(true);
    source.SetVolume(40);
    audio.SetControls(&device, &connector, &autoVolume, &manualVolume, &volume);
    audio.SetAudioSource(&source);
    EXPECT_EQ(autoVolume.GetCheck(), BST_CHECKED);
    EXPECT_FALSE(volume.IsWindowVisible());
    EXPECT_EQ(volume.GetPos(), 40);

    audio.EnterAutoVolume(false);
    EXPECT_FALSE(source.GetAutoVolume());
    EXPECT_EQ(manualVolume.GetCheck(), BST_CHECKED);
    EXPECT_EQ(autoVolume.GetCheck(), BST_UNCHECKED);
    EXPECT_TRUE(volume.IsWindowVisible());
    // Moving the slider leaves the source alone until EnterVolume reads the position; the other
    // way round, SetVolume moves the slider directly.
    volume.SetPos(75);
    audio.EnterVolume();
    EXPECT_EQ(source.GetVolume(), 75);
    source.SetVolume(10);
    EXPECT_EQ(volume.GetPos(), 10);
    audio.EnterAutoVolume(true);
    EXPECT_FALSE(volume.IsWindowVisible());

    // An unchanged choice is shown again as stored.
    manualVolume.SetCheck(BST_CHECKED);
    autoVolume.SetCheck(BST_UNCHECKED);
    // The source already holds true, so this call changes no value, yet it has to put back the two
    // buttons that were just swapped.
    audio.EnterAutoVolume(true);
    EXPECT_EQ(autoVolume.GetCheck(), BST_CHECKED);
    EXPECT_EQ(manualVolume.GetCheck(), BST_UNCHECKED);

    audio.Disable();
    EXPECT_FALSE(device.IsWindowEnabled());
    EXPECT_FALSE(connector.IsWindowEnabled());
    audio.Enable();
    EXPECT_TRUE(device.IsWindowEnabled());
    // Without a source the controls are disabled again, although Enable was called just before.
    audio.SetAudioSource(nullptr);
    EXPECT_FALSE(device.IsWindowEnabled());
    bool ok = true;
    EXPECT_STREQ(audio.GetText(ok), "");
}

TEST_F(SourceControllerTest, TheVideoSourceMirrorsItsDeviceAndAudioSwitch)
{
    CVideoSource source;
    video.SetControls(&device, &captureAudio);
    video.SetVideoSource(&source);
    std::vector<std::string> names;
    for (LONG i = 0; i < system->GetVideoDeviceCount(); ++i)
        names.emplace_back(system->GetVideoDevice(i)->GetDeviceName());
    EXPECT_EQ(Items(device), names);
    // Preset to the opposite of the expected result, so the check below proves that GetText wrote
    // it.
    bool ok = true;
    source.SetDevice("");
    EXPECT_STREQ(video.GetText(ok), "");
    EXPECT_FALSE(ok);

    Choose(device, "Desk Camera");
    video.EnterDevice();
    EXPECT_STREQ(source.GetDevice(), "Desk Camera");
    EXPECT_STREQ(video.GetText(ok), "Desk Camera");
    EXPECT_TRUE(ok);
    source.SetDevice("Gone Camera");
    EXPECT_EQ(device.GetCurSel(), -1);

    // Puts the box in the state opposite to the source, so the test works whichever value a new
    // source has. If it starts false, the box is checked, EnterCaptureAudio must store true, and
    // setting false afterwards must clear the box.
    captureAudio.SetCheck(source.GetCaptureAudio() ? BST_UNCHECKED : BST_CHECKED);
    // Taken before EnterCaptureAudio, which changes the value it is derived from.
    const bool wanted = !source.GetCaptureAudio();
    video.EnterCaptureAudio();
    EXPECT_EQ(source.GetCaptureAudio(), wanted);
    source.SetCaptureAudio(!wanted);
    EXPECT_EQ(captureAudio.GetCheck(), wanted ? BST_UNCHECKED : BST_CHECKED);
}

} // namespace
