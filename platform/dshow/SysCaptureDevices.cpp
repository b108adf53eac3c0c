/*
 * Publishes the capture devices that were found and later makes their filters on demand.
 * Publishing gives each device a class id built from a number, records the pair in a process-wide
 * table and registers one shared factory function under that id. When a class is created, the
 * factory looks the id up in the table to learn which device is meant. The table is the only link
 * between the two steps, and its lock is held just for the access itself.
 */
#include "platform/dshow/SysCaptureDevices.h"

#include <mutex>
#include <vector>

#include "platform/av/CaptureDevices.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowGuids.h"
#include "platform/dshow/SysCapture.h"
#include "platform/dshow/SysCaptureMixer.h"
#include "platform/dshow/SystemDeviceEnum.h"
#include "platform/win32/TextConversion.h"

namespace {

// Device classes: this GUID with the device's number in its last two bytes (video in the first
// of the two ranges, sound in the second).
DEFINE_GUID(kClsidCaptureDeviceBase, 0x7C1E0A52, 0x3D4B, 0x4A8F, 0xB6, 0x2D, 0x5E, 0x91, 0x0C, 0x47,
            0x00, 0x00);
// Video numbers start at 0 and sound numbers here, so the two kinds get different ids as long as
// there are fewer than 32768 cameras.
constexpr unsigned kSoundDeviceOffset = 0x8000;

struct PublishedDevice {
    CLSID clsid;
    av::CaptureDevice device;
};

struct DeviceTable {
    std::mutex lock;
    std::vector<PublishedDevice> devices; // guarded by lock
};

DeviceTable& TheTable()
{
    // Allocated once and never deleted, so the table stays valid for calls that arrive while
    // static objects are being destroyed.
    static auto* table = new DeviceTable;
    return *table;
}

CLSID DeviceClsid(unsigned number)
{
    // The high byte goes first: number 0x8001, the second sound device, ends the id in 80 01.
    CLSID clsid = kClsidCaptureDeviceBase;
    clsid.Data4[6] = static_cast<unsigned char>(number >> 8);
    clsid.Data4[7] = static_cast<unsigned char>(number & 0xFF);
    return clsid;
}

std::u16string WideOf(const std::string& text)
{
    const int size =
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(size > 0 ? size : 0), u'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), wide.data(),
                            size);
    return wide;
}

HRESULT CreateDeviceFilter(REFCLSID clsid, IUnknown* outer, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    // The entry is copied out under the lock, so that opening the device, which may take long,
    // does not hold up other users of the table.
    av::CaptureDevice device;
    bool found = false;
    {
        std::lock_guard<std::mutex> guard(TheTable().lock);
        for (const PublishedDevice& published : TheTable().devices)
            if (IsEqualGUID(published.clsid, clsid)) {
                device = published.device;
                found = true;
            }
    }
    if (!found)
        return REGDB_E_CLASSNOTREG;
    const bool video = device.kind == av::MediaKind::Video;
    SysInputLines lines = video ? SysInputLines() : SysAlsaInputLines(device.card);
    return SysCreateCaptureFilter(device.input.c_str(), device.url.c_str(), video, std::move(lines),
                                  riid, ppv);
}

void Publish(av::MediaKind kind, REFCLSID category, unsigned firstNumber)
{
    unsigned number = firstNumber;
    for (const av::CaptureDevice& device : av::ListCaptureDevices(kind)) {
        const CLSID clsid = DeviceClsid(number++);
        {
            // The order matters: the table entry and the class registration are in place before
            // the device is published, so a moniker that can be seen can also be bound.
            std::lock_guard<std::mutex> guard(TheTable().lock);
            TheTable().devices.push_back({clsid, device});
        }
        ComRegisterClassWithId(clsid, CreateDeviceFilter);
        DeviceEntry entry;
        entry.friendlyName = WideOf(device.name);
        entry.displayName = SysCaptureDisplayName(category, entry.friendlyName);
        entry.filterClsid = clsid;
        DShowPublishDevice(category, entry);
    }
}

} // namespace

std::u16string SysCaptureDisplayName(REFCLSID category, const std::u16string& friendlyName)
{
    // A GUID in text form has 38 characters with its braces and hyphens; the 39th is the
    // terminator.
    OLECHAR text[39];
    StringFromGUID2(category, text, 39);
    return u"@device:cm:" + std::u16string(text) + u"\\" + friendlyName;
}

void SysPublishCaptureDevices()
{
    Publish(av::MediaKind::Video, CLSID_VideoInputDeviceCategory, 0);
    Publish(av::MediaKind::Audio, CLSID_AudioInputDeviceCategory, kSoundDeviceOffset);
}
