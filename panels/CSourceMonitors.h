#pragma once
// The capture source monitors: a source without a device gets the system's first capture
// device, and the audio one takes the device's first input line whose name holds "Mic" or
// "mic" (none: an empty line) whenever the device changes. They ask CDirectShowSystem::sSystem
// and do nothing without one. The sources are borrowed; never copied. User-interface thread.
#include "core/CListener.h"

class CAudioSource;
class CVideoSource;

class CAudioSourceMonitor : public CListener {
public:
    CAudioSourceMonitor();
    CAudioSourceMonitor(const CAudioSourceMonitor&) = delete;
    CAudioSourceMonitor& operator=(const CAudioSourceMonitor&) = delete;
    ~CAudioSourceMonitor() override;

    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    virtual void SetAudioSource(CAudioSource* source);
    virtual void FirstDevice();
    virtual void SideEffectDeviceChanged();

private:
    CAudioSource* mSource = nullptr;
};

class CVideoSourceMonitor : public CListener {
public:
    CVideoSourceMonitor();
    CVideoSourceMonitor(const CVideoSourceMonitor&) = delete;
    CVideoSourceMonitor& operator=(const CVideoSourceMonitor&) = delete;
    ~CVideoSourceMonitor() override;

    virtual void SetVideoSource(CVideoSource* source);
    virtual void FirstDevice();

private:
    CVideoSource* mSource = nullptr;
};
