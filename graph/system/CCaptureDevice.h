#pragma once
// CCaptureDevice: one capture device the system object lists: its friendly name (shown and
// compared) and its moniker display name. While selected it holds a private graph with the
// device's capture filter, so that the audio device can list its input lines; Deselect (or the
// destructor) lets both go. CVideoCaptureDevice and CAudioCaptureDevice make the matching
// capture filter wrapper. Owns its graph and filter while selected. User-interface thread only;
// never copied.
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CCaptureConnector;
class CCaptureFilter;
class CDirectShowGraph;

class CCaptureDevice {
public:
    CCaptureDevice() = default;
    CCaptureDevice(const CCaptureDevice&) = delete;
    CCaptureDevice& operator=(const CCaptureDevice&) = delete;
    // Deselects.
    virtual ~CCaptureDevice();

    // A new capture filter wrapper on the device's graph (the caller owns it); null here.
    virtual CCaptureFilter* CreateCaptureFilter();

    void SetDeviceName(const char* name) { mDeviceName = name; }
    void SetDisplayName(const char* name) { mDisplayName = name; }
    const CString& GetDeviceName() const { return mDeviceName; }
    const CString& GetDisplayName() const { return mDisplayName; }

    // Makes the private graph and the device's capture filter in it (a filter that cannot be made
    // simply has no lines). Nothing when already selected; a graph that cannot be made stays,
    // without filter, until Deselect.
    void Select();
    // Releases and deletes the capture filter and the graph.
    void Deselect();
    bool IsSelected() const { return mGraph != nullptr; }

protected:
    // Borrowed; null while not selected.
    CDirectShowGraph* GetGraph() const { return mGraph; }
    CCaptureFilter* GetCaptureFilter() const { return mCaptureFilter; }

private:
    CString mDeviceName;
    CString mDisplayName;
    CDirectShowGraph* mGraph = nullptr;       // owned while selected
    CCaptureFilter* mCaptureFilter = nullptr; // owned while selected
};

class CVideoCaptureDevice : public CCaptureDevice {
public:
    // A CVideoCapture named "Video Capture".
    CCaptureFilter* CreateCaptureFilter() override;
};

class CAudioCaptureDevice : public CCaptureDevice {
public:
    // A CAudioCapture named "Audio Capture".
    CCaptureFilter* CreateCaptureFilter() override;

    // The selected device's input lines; 0 or null while not selected. Borrowed results, valid
    // until Deselect.
    LONG GetAudioConnectorCount() const;
    CCaptureConnector* GetAudioConnector(LONG index) const;
    // By CCaptureFilter::SameName (case ignored).
    CCaptureConnector* FindAudioConnector(const char* name) const;
};
