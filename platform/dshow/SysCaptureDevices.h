#pragma once
// The machine's capture devices in the system device enumerator: each V4L2 camera in
// CLSID_VideoInputDeviceCategory and each ALSA sound input in CLSID_AudioInputDeviceCategory,
// as a moniker with its "FriendlyName" (unique within its category), a display name ending in
// "\" and that name, and a class of its own that makes the device's capture filter (SysCapture.h,
// with the card's recording lines for sound). A machine without devices publishes nothing, so
// both categories enumerate as empty. The enumerator runs this provider once, from the thread
// of its first enumeration.
#include <string>

#include "platform/win32/Guid.h"

void SysPublishCaptureDevices();

// The display name of a device moniker: "@device:cm:{category}\" + friendly name.
std::u16string SysCaptureDisplayName(REFCLSID category, const std::u16string& friendlyName);
