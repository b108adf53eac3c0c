/*
 * Turns what FFmpeg's device inputs report into CaptureDevice records. ListCaptureDevices
 * registers the inputs, picks one by kind, and passes each reported source through the PCM filter
 * and the naming helper before it numbers repeated names. Another kind, a missing input format or
 * a failed listing gives an empty list with no reason attached.
 */
#include "platform/av/CaptureDevices.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <mutex>

namespace av {

namespace {

const char* InputOf(MediaKind kind) { return kind == MediaKind::Video ? "video4linux2" : "alsa"; }

} // namespace

void RegisterCaptureInputs()
{
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

bool IsAlsaHardwareCapture(const std::string& pcmName, std::string* card)
{
    static const std::string prefix = "plughw:CARD=";
    if (pcmName.compare(0, prefix.size(), prefix) != 0)
        return false;
    // For "plughw:CARD=PCH,DEV=0" the prefix takes 12 characters and the comma is at 15, so the id
    // is the 3 characters "PCH". Without a comma the rest of the name is the id.
    const size_t end = pcmName.find(',', prefix.size());
    const std::string id = pcmName.substr(
        prefix.size(), end == std::string::npos ? std::string::npos : end - prefix.size());
    if (id.empty())
        return false;
    if (card)
        *card = id;
    return true;
}

std::string CaptureDeviceName(const std::string& description, const std::string& url)
{
    const std::string first = description.substr(0, description.find('\n'));
    return first.empty() ? url : first;
}

std::vector<CaptureDevice> ListCaptureDevices(MediaKind kind)
{
    std::vector<CaptureDevice> devices;
    if (kind != MediaKind::Video && kind != MediaKind::Audio)
        return devices;
    RegisterCaptureInputs();
    const AVInputFormat* input = av_find_input_format(InputOf(kind));
    if (input == nullptr)
        return devices;
    AVDeviceInfoList* list = nullptr;
    if (avdevice_list_input_sources(input, nullptr, nullptr, &list) < 0 || list == nullptr) {
        avdevice_free_list_devices(&list);
        return devices;
    }
    for (int i = 0; i < list->nb_devices; ++i) {
        const AVDeviceInfo* info = list->devices[i];
        if (info == nullptr || info->device_name == nullptr)
            continue;
        CaptureDevice device;
        device.kind = kind;
        device.input = InputOf(kind);
        device.url = info->device_name;
        // For sound this test also fills device.card; a video device skips it and keeps an empty
        // card.
        if (kind == MediaKind::Audio && !IsAlsaHardwareCapture(device.url, &device.card))
            continue;
        device.name =
            CaptureDeviceName(info->device_description ? info->device_description : "", device.url);
        devices.push_back(std::move(device));
    }
    avdevice_free_list_devices(&list);
    // Devices are found by name, so equal names are told apart.
    std::vector<std::string> names;
    for (CaptureDevice& device : devices) {
        int same = 1;
        for (const std::string& earlier : names)
            if (earlier == device.name)
                ++same;
        // The name goes in before its suffix is added, so three devices called "Cam" count 1, 2
        // and 3 and become "Cam", "Cam #2" and "Cam #3".
        names.push_back(device.name);
        if (same > 1)
            device.name += " #" + std::to_string(same);
    }
    return devices;
}

} // namespace av
