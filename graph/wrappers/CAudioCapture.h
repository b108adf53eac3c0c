#pragma once
// CAudioCapture: the wrapper of an audio capture device, found by its friendly name among the
// audio input devices. Create also lists the device's input lines (its input pins, as
// CCaptureConnector records), switches on the line named by SetAudioConnector and sets its
// recording level (automatic gain, or a level in percent) through the line's
// IAMAudioInputMixer; SetVolume applies a changed level at once to a created filter. Owns its
// connector records. Thread of the graph; never copied.
// CCaptureConnector: one input line of a device, by the name of its pin.
#include <string>

#include "core/CPointerList.h"
#include "graph/wrappers/CCaptureFilter.h"

class CCaptureConnector {
public:
    CCaptureConnector() = default;
    virtual ~CCaptureConnector() = default;
    void SetName(const char* name) { mName = name != nullptr ? name : ""; }
    const std::string& GetName() const { return mName; }

private:
    std::string mName;
};

class CAudioCapture : public CCaptureFilter {
public:
    CAudioCapture(CDirectShowGraph* graph, const char* wrapperName);
    virtual ~CAudioCapture();

    // Stores the name of the line Create switches on (matched exactly); empty: none.
    void SetAudioConnector(const char* name);
    void SetMuteInput(bool mute) { mMuteInput = mute; } // stored only
    // Nothing when both equal the stored values; else stores them and applies them at once.
    void SetVolume(bool automaticGain, unsigned char level);
    bool GetAutomaticGain() const { return mAutomaticGain; }
    unsigned char GetLevel() const { return mLevel; }

    // CCaptureFilter::Create, then the lines are listed, the chosen one switched on and its
    // level set; false when the device's filter cannot be made.
    bool Create() override;
    // Forgets the lines, then releases the pin and the filter.
    void Release() override;

    void PopulateAudioConnectors();
    void ClearAudioConnectors();
    // Takes ownership.
    void AddAudioConnector(CCaptureConnector* connector);
    // Removes without deleting; the caller owns it afterwards.
    void RemoveAudioConnector(CCaptureConnector* connector);
    LONG GetAudioConnectorCount() const;
    // Borrowed; valid until the lines are listed again or released. Null out of range.
    CCaptureConnector* GetAudioConnector(LONG index) const;
    // The first line whose name matches by SameName (letter case ignored); null when none.
    CCaptureConnector* FindAudioConnector(const char* name) const;

    // The input pin named exactly as the audio connector, with a reference for the caller;
    // null when the name is empty, no filter is held or no pin has that name.
    IPin* GetActivePin();
    // Switches the pin's line on (borrowed pin); nothing when it has no mixer.
    void ActivateInputPin(IPin* pin);
    void ActivateAudioConnector();
    // Sets the active line's recording level: AMF_AUTOMATICGAIN or level x 0.01.
    void AdjustVolume();

protected:
    std::string mAudioConnector;
    CPointerList mConnectors; // of CCaptureConnector*, owned
    bool mMuteInput = false;
    bool mAutomaticGain = true;
    unsigned char mLevel = 50;
};
