/*
 * Keeps the controls of a sound or picture source in step with the source's stored settings. Both
 * controllers work alike: setting a source swaps the listener and refreshes, Respond maps each
 * change message to the Reflect method for that setting, and the Enter methods write a control's
 * value to the source. An Enter method calls its Reflect method only when the setter returns
 * false, which puts the stored value back on screen. In the audio controller the connector list
 * depends on the device, so reflecting a device also rebuilds and reselects the connectors.
 */
#include "panels/CSourceControllers.h"

#include <algorithm>

#include "core/UStringBuffer.h"
#include "graph/system/CCaptureDevice.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/wrappers/CAudioCapture.h"
#include "panels/UCheckControls.h"
#include "panels/UControllerUtils.h"

using UCheckControls::IsChecked;
using UCheckControls::Usable;

// ---- CAudioSourceController

void CAudioSourceController::SetControls(CComboBox* device, CComboBox* connector,
                                         CButton* autoVolume, CButton* manualVolume,
                                         CSliderCtrl* volume)
{
    mDevice = device;
    mConnector = connector;
    mAutoVolume = autoVolume;
    mManualVolume = manualVolume;
    mVolume = volume;
    // The range has to be set before ReflectVolume places the slider, since a slider keeps its
    // position within its range.
    if (Usable(mVolume))
        mVolume->SetRange(0, kMaxVolume);
}

void CAudioSourceController::SetAudioSource(CAudioSource* source)
{
    // The controls are read afresh only when Swap reports a change, so handing over the same
    // source again costs no device listing.
    if (UControllerUtils::Swap(this, mSource, source))
        Refresh();
}

void CAudioSourceController::PopulateDeviceCombo()
{
    const CDirectShowSystem* system = CDirectShowSystem::sSystem;
    // Without a system the count is 0, which keeps the lambda from being asked for a device
    // through a null pointer.
    UCheckControls::FillDeviceNames(mDevice, system ? system->GetAudioDeviceCount() : 0,
                                    [system](long i) { return system->GetAudioDevice(i); });
}

void CAudioSourceController::PopulateConnectorCombo()
{
    if (!Usable(mConnector) || !mSource)
        return;
    // Emptied before the device is looked up, so a device that is not found leaves an empty list
    // and not the lines of the previous one.
    mConnector->ResetContent();
    const CDirectShowSystem* system = CDirectShowSystem::sSystem;
    CAudioCaptureDevice* device =
        system ? system->GetAudioDeviceByName(mSource->GetDevice()) : nullptr;
    if (!device)
        return;
    // Remembered before Select, because afterwards there is no telling whether the device was
    // already in use.
    const bool wasSelected = device->IsSelected();
    // The connectors are counted and named while the device is selected, so this must stay ahead
    // of the loop and Deselect must stay behind it.
    device->Select();
    for (LONG i = 0; i < device->GetAudioConnectorCount(); ++i)
        mConnector->AddString(device->GetAudioConnector(i)->GetName().c_str());
    if (!wasSelected) // a device another part holds open stays open
        device->Deselect();
}

void CAudioSourceController::ReflectDevice()
{
    if (!Usable(mDevice) || !mSource)
        return;
    UControllerUtils::SelectText(mDevice, mSource->GetDevice(), false);
    // The connectors belong to the device just shown. Refilling empties the combo, so the stored
    // connector is selected again afterwards.
    PopulateConnectorCombo();
    ReflectConnector();
}

void CAudioSourceController::ReflectConnector()
{
    if (Usable(mConnector) && mSource)
        UControllerUtils::SelectText(mConnector, mSource->GetConnector(), false);
}

void CAudioSourceController::ReflectAutoVolume()
{
    if (!Usable(mAutoVolume) || !Usable(mManualVolume) || !mSource)
        return;
    // One stored flag drives three controls: the two buttons get opposite states, and the slider
    // is hidden while the volume is automatic.
    const bool automatic = mSource->GetAutoVolume();
    UCheckControls::SetChecked(mAutoVolume, automatic);
    UCheckControls::SetChecked(mManualVolume, !automatic);
    UControllerUtils::Show(mVolume, !automatic);
}

void CAudioSourceController::ReflectVolume()
{
    if (Usable(mVolume) && mSource)
        mVolume->SetPos(mSource->GetVolume());
}

void CAudioSourceController::EnterDevice()
{
    // The combo is set back only on refusal; an accepted device is shown when the source's change
    // message reaches Respond.
    if (Usable(mDevice) && mSource &&
        !mSource->SetDevice(UControllerUtils::GetSelectedText(mDevice)))
        ReflectDevice();
}

void CAudioSourceController::EnterConnector()
{
    if (Usable(mConnector) && mSource &&
        !mSource->SetConnector(UControllerUtils::GetSelectedText(mConnector)))
        ReflectConnector();
}

void CAudioSourceController::EnterAutoVolume(bool automatic)
{
    if (mSource && !mSource->SetAutoVolume(automatic))
        ReflectAutoVolume();
}

void CAudioSourceController::EnterVolume()
{
    if (!Usable(mVolume) || !mSource)
        return;
    // Clamping keeps the value inside the slider's range and makes the narrowing cast below
    // harmless: 130 becomes 100, whereas an unclamped 300 would wrap to 44.
    const int position = std::clamp(mVolume->GetPos(), 0, kMaxVolume);
    if (!mSource->SetVolume(static_cast<unsigned char>(position)))
        ReflectVolume();
}

void CAudioSourceController::EnableCombos(bool enable)
{
    UControllerUtils::Enable(mDevice, enable);
    UControllerUtils::Enable(mConnector, enable);
}

void CAudioSourceController::Refresh()
{
    // Without a source the combos are only disabled; their lists and the volume controls stay as
    // they were.
    if (!mSource) {
        EnableCombos(false);
        return;
    }
    EnableCombos(true);
    // The device list must exist before ReflectDevice selects from it. ReflectDevice also handles
    // the connector combo, so that needs no step of its own here.
    PopulateDeviceCombo();
    ReflectDevice();
    ReflectAutoVolume();
    ReflectVolume();
}

void CAudioSourceController::Enable()
{
    // Refresh decides the final state: with no source set, it disables the combos again.
    EnableCombos(true);
    Refresh();
}

void CAudioSourceController::Disable() { EnableCombos(false); }

char* CAudioSourceController::GetText(bool&)
{
    if (!mSource)
        return UStringBuffer::Text("");
    // A device "USB Audio" with connector "Line In" gives "USB Audio-Line In". The dash is added
    // even when a part is empty, so a source with neither gives "-".
    CString text = mSource->GetDevice();
    text += "-";
    text += mSource->GetConnector();
    return UStringBuffer::Text(text);
}

bool CAudioSourceController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                     LONG_PTR value2)
{
    // Each change message redraws one setting and returns true as handled; unknown messages go to
    // the base class.
    switch (what) {
    case msgAudioSourceDeviceChanged:
        ReflectDevice();
        return true;
    case msgAudioSourceConnectorChanged:
        ReflectConnector();
        return true;
    case msgAudioSourceAutoVolumeChanged:
        ReflectAutoVolume();
        return true;
    case msgAudioSourceVolumeChanged:
        ReflectVolume();
        return true;
    default:
        return CObjectController::Respond(what, sender, value1, value2);
    }
}

bool CAudioSourceController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // Clears mSource when the destroyed object is the source, so the null tests in the other
    // methods stop later use. The message is passed on in either case.
    if (message == msgBroadcasterDestroyed)
        UControllerUtils::ForgetDestroyed(data1, mSource);
    return CListener::ListenToMessage(message, data1, data2);
}

// ---- CVideoSourceController

void CVideoSourceController::SetControls(CComboBox* device, CButton* captureAudio)
{
    mDevice = device;
    // The pointers are only stored; nothing is drawn until SetVideoSource or Refresh is called.
    mCaptureAudio = captureAudio;
}

void CVideoSourceController::SetVideoSource(CVideoSource* source)
{
    if (UControllerUtils::Swap(this, mSource, source))
        Refresh();
}

void CVideoSourceController::PopulateDeviceCombo()
{
    const CDirectShowSystem* system = CDirectShowSystem::sSystem;
    // As in the audio controller, a missing system gives a count of 0, so the lambda has nothing
    // to look up.
    UCheckControls::FillDeviceNames(mDevice, system ? system->GetVideoDeviceCount() : 0,
                                    [system](long i) { return system->GetVideoDevice(i); });
}

void CVideoSourceController::ReflectDevice()
{
    if (Usable(mDevice) && mSource)
        UControllerUtils::SelectText(mDevice, mSource->GetDevice(), false);
}

void CVideoSourceController::ReflectCaptureAudio()
{
    if (mSource)
        UCheckControls::SetChecked(mCaptureAudio, mSource->GetCaptureAudio());
}

void CVideoSourceController::EnterDevice()
{
    // The source is written only when both the combo and the source are there; a refused name
    // brings the stored device back.
    if (Usable(mDevice) && mSource &&
        !mSource->SetDevice(UControllerUtils::GetSelectedText(mDevice)))
        ReflectDevice();
}

void CVideoSourceController::EnterCaptureAudio()
{
    // Usable is tested first because IsChecked is given the dereferenced button.
    if (Usable(mCaptureAudio) && mSource && !mSource->SetCaptureAudio(IsChecked(*mCaptureAudio)))
        ReflectCaptureAudio();
}

void CVideoSourceController::Refresh()
{
    // The device list is filled even without a source; the two Reflect calls then leave the
    // controls alone.
    PopulateDeviceCombo();
    ReflectDevice();
    ReflectCaptureAudio();
}

char* CVideoSourceController::GetText(bool& ok)
{
    if (!mSource)
        return UStringBuffer::Text("");
    // Set only on this path, so a caller that may have no source should give ok a value before the
    // call.
    ok = !mSource->GetDevice().IsEmpty();
    return UStringBuffer::Text(mSource->GetDevice());
}

bool CVideoSourceController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                     LONG_PTR value2)
{
    switch (what) {
    case msgVideoSourceDeviceChanged:
        ReflectDevice();
        return true;
    case msgVideoSourceCaptureAudioChanged:
        ReflectCaptureAudio();
        return true;
    default:
        return CObjectController::Respond(what, sender, value1, value2);
    }
}

bool CVideoSourceController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // Forgetting the source here is what keeps the Reflect and Enter methods from reaching a
    // destroyed object.
    if (message == msgBroadcasterDestroyed)
        UControllerUtils::ForgetDestroyed(data1, mSource);
    return CListener::ListenToMessage(message, data1, data2);
}
