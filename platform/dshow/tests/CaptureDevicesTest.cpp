// The capture device list over libavdevice: which sound inputs it lists.
#include <gtest/gtest.h>

#include "platform/av/CaptureDevices.h"

namespace {} // namespace

TEST(CaptureDevices, OnlyTheHardwareFormOfEachSoundInputIsListed)
{
    struct Case {
        const char* pcm;
        bool listed;
        const char* card;
    };
    // Only the plughw form with a card name is listed. The name runs from after CARD= to the comma
    // or the end, so "plughw:CARD=PCH,DEV=0" gives PCH and "plughw:CARD=USB" gives USB. An empty
    // name is refused, and a refused entry leaves card empty.
    const Case cases[] = {
        {"plughw:CARD=PCH,DEV=0", true, "PCH"},
        {"plughw:CARD=USB", true, "USB"},
        {"hw:CARD=PCH,DEV=0", false, ""},
        {"sysdefault:CARD=PCH", false, ""},
        {"null", false, ""},
        {"default", false, ""},
        {"plughw:CARD=,DEV=0", false, ""},
        {"dsnoop:CARD=PCH,DEV=0", false, ""},
    };
    for (const Case& c : cases) {
        std::string card;
        EXPECT_EQ(c.listed, av::IsAlsaHardwareCapture(c.pcm, &card)) << c.pcm;
        EXPECT_EQ(c.card, card) << c.pcm;
    }
    // Only the first line of the description becomes the name; with an empty description the
    // second argument is used instead.
    EXPECT_EQ("HDA Intel PCH, ALC Analog",
              av::CaptureDeviceName("HDA Intel PCH, ALC Analog\nDefault Audio", "x"));
    EXPECT_EQ("/dev/video0", av::CaptureDeviceName("", "/dev/video0"));
}
