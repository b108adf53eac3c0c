/*
 * Fills in capture settings that a source does not have yet. Setting a source registers the
 * monitor as its listener and then offers the first device of the system if none is named. For
 * audio, the device change that follows comes back through Respond, where a microphone line is
 * looked up and stored as the connector. The video monitor ends with the device, as it has no
 * connector to choose.
 */
#include "panels/CSourceMonitors.h"

#include <string>

#include "graph/system/CCaptureDevice.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/wrappers/CAudioCapture.h"
#include "media/CAudioSource.h"
#include "media/CVideoSource.h"

CAudioSourceMonitor::CAudioSourceMonitor() = default;

CAudioSourceMonitor::~CAudioSourceMonitor() = default; // the listener leaves every broadcaster

void CAudioSourceMonitor::SetAudioSource(CAudioSource* source)
{
    // For the same source the listener is not registered a second time, but FirstDevice still
    // runs, so a repeated call can fill in a device that was missing before.
    if (source != mSource) {
        if (mSource != nullptr)
            mSource->RemoveListener(this);
        mSource = source;
        // Listening starts before FirstDevice, so that the device set there is already answered by
        // choosing its input line.
        if (source != nullptr)
            source->AddListener(this);
    }
    FirstDevice();
}

void CAudioSourceMonitor::FirstDevice()
{
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    // A device that is already named is kept, even if the system does not know it.
    if (system == nullptr || mSource == nullptr || !mSource->GetDevice().IsEmpty())
        return;
    if (CAudioCaptureDevice* device = system->GetAudioDevice(0))
        mSource->SetDevice(device->GetDeviceName());
}

void CAudioSourceMonitor::SideEffectDeviceChanged()
{
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    if (system == nullptr || mSource == nullptr)
        return;
    CAudioCaptureDevice* device = system->GetAudioDeviceByName(mSource->GetDevice());
    // For an unknown device the connector stays as it is, unlike a known device without a
    // microphone line, which gets an empty one.
    if (device == nullptr)
        return;
    // Taken before Select, so that the device is let go at the end only if it was this method that
    // selected it.
    const bool wasSelected = device->IsSelected();
    device->Select();
    std::string line;
    for (LONG index = 0; index < device->GetAudioConnectorCount(); ++index) {
        CCaptureConnector* connector = device->GetAudioConnector(index);
        if (connector == nullptr)
            continue;
        const std::string& name = connector->GetName();
        // The first match wins: from "Line In", "Front Mic" and "Rear Mic" the second is taken.
        // Only these two spellings are looked for, so "MIC" does not match. The name is copied
        // into line, which stays valid after Deselect.
        if (name.find("Mic") != std::string::npos || name.find("mic") != std::string::npos) {
            line = name;
            break;
        }
    }
    // A device that someone else had selected stays so.
    if (!wasSelected)
        device->Deselect();
    // Still empty when no name matched, so a connector left from the previous device does not
    // survive the change.
    mSource->SetConnector(line.c_str());
}

bool CAudioSourceMonitor::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2)
{
    if (what == msgAudioSourceDeviceChanged) {
        SideEffectDeviceChanged();
        return true;
    }
    return CListener::Respond(what, sender, value1, value2);
}

CVideoSourceMonitor::CVideoSourceMonitor() = default;

CVideoSourceMonitor::~CVideoSourceMonitor() = default;

void CVideoSourceMonitor::SetVideoSource(CVideoSource* source)
{
    // Works as in the audio monitor: the old source is left before the new one is joined, and an
    // unchanged source goes straight to FirstDevice.
    if (source != mSource) {
        if (mSource != nullptr)
            mSource->RemoveListener(this);
        mSource = source;
        if (source != nullptr)
            source->AddListener(this);
    }
    FirstDevice();
}

void CVideoSourceMonitor::FirstDevice()
{
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    if (system == nullptr || mSource == nullptr || !mSource->GetDevice().IsEmpty())
        return;
    // The first entry can be null, in which case the source stays without a device.
    if (CVideoCaptureDevice* device = system->GetVideoDevice(0))
        mSource->SetDevice(device->GetDeviceName());
}
