#pragma once
// CVideoFileNameMonitor: the single-file monitor that uses the video extension of the observed
// container type (UFileExtensions). As its base otherwise.
#include "media/CMediaFileNameMonitor.h"

class CVideoFileNameMonitor : public CMediaFileNameMonitor {
public:
    CVideoFileNameMonitor();
    CVideoFileNameMonitor(const CVideoFileNameMonitor& other);
    CVideoFileNameMonitor& operator=(const CVideoFileNameMonitor& other);
    ~CVideoFileNameMonitor() override;

    // "err" without media information.
    CString GetExtension() const override;
};
