/*
 * Switches a capture device on and off by building a private graph with one capture filter. Select
 * makes the graph first, then asks the virtual CreateCaptureFilter for a wrapper, which the
 * subclasses build on that graph; Deselect undoes this in reverse. The audio queries read the
 * filter that Select left.
 */
#include "graph/system/CCaptureDevice.h"

#include "graph/base/CDirectShowGraph.h"
#include "graph/wrappers/CAudioCapture.h"
#include "graph/wrappers/CVideoCapture.h"

CCaptureDevice::~CCaptureDevice() { Deselect(); }

CCaptureFilter* CCaptureDevice::CreateCaptureFilter() { return nullptr; }

void CCaptureDevice::Select()
{
    if (mGraph != nullptr)
        return;
    mGraph = new CDirectShowGraph();
    if (!mGraph->Create())
        return;
    mCaptureFilter = CreateCaptureFilter();
    if (mCaptureFilter == nullptr)
        return;
    mCaptureFilter->SetDeviceName(mDisplayName);
    mCaptureFilter->Create(); // a failed filter simply has no lines
}

void CCaptureDevice::Deselect()
{
    // The filter goes first because it was built on the graph. Clearing both pointers lets a
    // second call do nothing and a later Select start anew.
    if (mCaptureFilter != nullptr) {
        mCaptureFilter->Release();
        delete mCaptureFilter;
        mCaptureFilter = nullptr;
    }
    if (mGraph != nullptr) {
        mGraph->Release();
        delete mGraph;
        mGraph = nullptr;
    }
}

CCaptureFilter* CVideoCaptureDevice::CreateCaptureFilter()
{
    return new CVideoCapture(GetGraph(), "Video Capture");
}

CCaptureFilter* CAudioCaptureDevice::CreateCaptureFilter()
{
    return new CAudioCapture(GetGraph(), "Audio Capture");
}

LONG CAudioCaptureDevice::GetAudioConnectorCount() const
{
    // The cast holds because this class's CreateCaptureFilter makes a CAudioCapture; a null stays
    // null.
    auto* capture = static_cast<CAudioCapture*>(GetCaptureFilter());
    return capture != nullptr ? capture->GetAudioConnectorCount() : 0;
}

CCaptureConnector* CAudioCaptureDevice::GetAudioConnector(LONG index) const
{
    auto* capture = static_cast<CAudioCapture*>(GetCaptureFilter());
    return capture != nullptr ? capture->GetAudioConnector(index) : nullptr;
}

CCaptureConnector* CAudioCaptureDevice::FindAudioConnector(const char* name) const
{
    auto* capture = static_cast<CAudioCapture*>(GetCaptureFilter());
    return capture != nullptr ? capture->FindAudioConnector(name) : nullptr;
}
