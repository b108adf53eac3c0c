/*
 * Limits the device search of the capture base to video input devices.
 */
#include "graph/wrappers/CVideoCapture.h"

CVideoCapture::CVideoCapture(CDirectShowGraph* graph, const char* wrapperName)
    : CCaptureFilter(graph, wrapperName)
{
    mCategory = CLSID_VideoInputDeviceCategory;
}

CVideoCapture::~CVideoCapture() = default;
