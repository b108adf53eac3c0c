#pragma once
// The machine's capture devices as FFmpeg's libavdevice lists them: V4L2 video inputs and ALSA
// sound inputs. Only hardware is listed (no null, default or plug-in PCMs), so a machine without
// devices lists nothing; listing never waits for a device. Any thread.
#include <string>
#include <vector>

#include "platform/av/MediaStream.h"

namespace av {

struct CaptureDevice {
    MediaKind kind = MediaKind::Other;
    std::string input; // libavdevice's input format, e.g. "video4linux2", "alsa"
    std::string url;   // what that input opens, e.g. "/dev/video0", "plughw:CARD=PCH,DEV=0"
    std::string name;  // the name shown to the user
    std::string card;  // sound inputs: the ALSA card id whose mixer holds the input lines
};

// The video or sound capture devices, in the order the system lists them; each name is unique
// (a second device of the same name gets " #2", and so on).
std::vector<CaptureDevice> ListCaptureDevices(MediaKind kind);

// Whether an ALSA PCM name from the hint list stands for one hardware capture device (one entry
// per card and device: the "plughw:CARD=...,DEV=..." form, which converts sample formats), and
// the card's id in *card.
bool IsAlsaHardwareCapture(const std::string& pcmName, std::string* card);

// Registers libavdevice's inputs once (every caller that opens or lists them calls it first).
void RegisterCaptureInputs();

// The name shown for a device: the first line of the description, else the url.
std::string CaptureDeviceName(const std::string& description, const std::string& url);

} // namespace av
