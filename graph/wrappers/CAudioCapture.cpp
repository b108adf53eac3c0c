/*
 * Drives an audio capture device's input lines through the input pins of its filter.
 * ForEachInputPin does the walking for both the list of connector records and the search for the
 * active pin, and MixerOf gets the mixer through which a line is switched on and its level set.
 * The records serve callers only: activation and volume search the filter's pins again by the
 * stored connector name, so changing the list does not change the active line.
 */
#include "graph/wrappers/CAudioCapture.h"

#include "graph/base/UWideText.h"

namespace {

// The mixer of a line's pin (borrowed pin), with a reference for the caller; null when none.
IAMAudioInputMixer* MixerOf(IPin* pin)
{
    void* mixer = nullptr;
    if (pin == nullptr || FAILED(pin->QueryInterface(IID_IAMAudioInputMixer, &mixer)))
        return nullptr;
    return static_cast<IAMAudioInputMixer*>(mixer);
}

// Calls visit(pin, name) for each input pin of filter whose information can be read, until it
// answers false.
template <typename Visit>
void ForEachInputPin(IBaseFilter* filter, Visit visit)
{
    IEnumPins* pins = nullptr;
    if (filter == nullptr || FAILED(filter->EnumPins(&pins)) || pins == nullptr)
        return;
    pins->Reset();
    IPin* pin = nullptr;
    bool more = true;
    // The visitor gets a borrowed pin, released right after the visit, so one that wants to keep
    // it must add a reference.
    while (more && pins->Next(1, &pin, nullptr) == S_OK && pin != nullptr) {
        PIN_INFO info{};
        if (SUCCEEDED(pin->QueryPinInfo(&info))) {
            if (info.dir == PINDIR_INPUT)
                more = visit(pin, UWideText::ToMultiByte(info.achName));
            // QueryPinInfo returns the owning filter with an added reference. Keeping it would
            // leave the device's filter alive after the wrapper lets go.
            if (info.pFilter != nullptr)
                info.pFilter->Release();
        }
        pin->Release();
        pin = nullptr;
    }
    pins->Release();
}

} // namespace

CAudioCapture::CAudioCapture(CDirectShowGraph* graph, const char* wrapperName)
    : CCaptureFilter(graph, wrapperName)
{
    mCategory = CLSID_AudioInputDeviceCategory;
}

CAudioCapture::~CAudioCapture() { CAudioCapture::Release(); }

void CAudioCapture::SetAudioConnector(const char* name)
{
    mAudioConnector = name != nullptr ? name : "";
}

void CAudioCapture::SetVolume(bool automaticGain, unsigned char level)
{
    // Before Create the new values are only stored, because AdjustVolume finds no filter; Create
    // applies them later. Repeating the stored values does not touch the device.
    if (automaticGain == mAutomaticGain && level == mLevel)
        return;
    mAutomaticGain = automaticGain;
    mLevel = level;
    AdjustVolume();
}

bool CAudioCapture::Create()
{
    if (!CCaptureFilter::Create())
        return false;
    // All three steps need the filter made above. Their outcome does not affect the result: a
    // device without the named line, or a line without a mixer, still counts as created.
    PopulateAudioConnectors();
    ActivateAudioConnector();
    AdjustVolume();
    return true;
}

void CAudioCapture::Release()
{
    ClearAudioConnectors();
    CCaptureFilter::Release();
}

void CAudioCapture::PopulateAudioConnectors()
{
    // Starts from an empty list, so calling it again replaces the records instead of doubling
    // them.
    ClearAudioConnectors();
    ForEachInputPin(mFilter, [this](IPin*, const std::string& name) {
        auto* connector = new CCaptureConnector;
        connector->SetName(name.c_str());
        AddAudioConnector(connector);
        return true;
    });
}

void CAudioCapture::ClearAudioConnectors()
{
    // The list holds plain pointers, so the records are deleted one by one before RemoveAll
    // empties it.
    for (int i = 0, count = mConnectors.GetItemCount(); i < count; ++i)
        delete static_cast<CCaptureConnector*>(mConnectors.GetAt(i));
    mConnectors.RemoveAll();
}

void CAudioCapture::AddAudioConnector(CCaptureConnector* connector)
{
    if (connector != nullptr)
        mConnectors.Add(connector);
}

void CAudioCapture::RemoveAudioConnector(CCaptureConnector* connector)
{
    mConnectors.Remove(connector);
}

LONG CAudioCapture::GetAudioConnectorCount() const { return mConnectors.GetItemCount(); }

CCaptureConnector* CAudioCapture::GetAudioConnector(LONG index) const
{
    if (index < 0 || index >= mConnectors.GetItemCount())
        return nullptr;
    return static_cast<CCaptureConnector*>(mConnectors.GetAt(index));
}

CCaptureConnector* CAudioCapture::FindAudioConnector(const char* name) const
{
    for (int i = 0, count = mConnectors.GetItemCount(); i < count; ++i) {
        auto* connector = static_cast<CCaptureConnector*>(mConnectors.GetAt(i));
        // Ignores letter case, unlike GetActivePin. A name that differs from the pin's only in
        // case is found here, yet activates nothing.
        if (SameName(connector->GetName().c_str(), name))
            return connector;
    }
    return nullptr;
}

IPin* CAudioCapture::GetActivePin()
{
    if (mAudioConnector.empty() || mFilter == nullptr)
        return nullptr;
    IPin* active = nullptr;
    ForEachInputPin(mFilter, [this, &active](IPin* pin, const std::string& name) {
        if (name != mAudioConnector)
            return true;
        // The walk releases its own reference once the visitor returns, so this one keeps the pin
        // valid for the caller. Returning false ends the walk at the first match.
        pin->AddRef();
        active = pin;
        return false;
    });
    return active;
}

void CAudioCapture::ActivateInputPin(IPin* pin)
{
    if (IAMAudioInputMixer* mixer = MixerOf(pin)) {
        mixer->put_Enable(TRUE);
        mixer->Release();
    }
}

void CAudioCapture::ActivateAudioConnector()
{
    if (IPin* pin = GetActivePin()) {
        ActivateInputPin(pin);
        pin->Release();
    }
}

void CAudioCapture::AdjustVolume()
{
    // The pin is looked up anew on each call, so a connector name changed since Create takes
    // effect here.
    IPin* pin = GetActivePin();
    if (pin == nullptr)
        return;
    if (IAMAudioInputMixer* mixer = MixerOf(pin)) {
        // Automatic gain wins over the stored level, which is kept for later. Otherwise percent
        // becomes a fraction: level 50 gives 0.5.
        mixer->put_MixLevel(mAutomaticGain ? AMF_AUTOMATICGAIN : mLevel * 0.01);
        mixer->Release();
    }
    pin->Release();
}
