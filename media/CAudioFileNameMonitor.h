#pragma once
// CAudioFileNameMonitor: the single-file monitor that uses the audio extension of the observed
// container type (UFileExtensions). As its base otherwise.
#include "media/CMediaFileNameMonitor.h"

class CAudioFileNameMonitor : public CMediaFileNameMonitor {
public:
    CAudioFileNameMonitor();
    CAudioFileNameMonitor(const CAudioFileNameMonitor& other);
    CAudioFileNameMonitor& operator=(const CAudioFileNameMonitor& other);
    ~CAudioFileNameMonitor() override;

    // "err" without media information.
    CString GetExtension() const override;
};
