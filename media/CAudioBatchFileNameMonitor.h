#pragma once
// CAudioBatchFileNameMonitor: the batch file-name monitor that names items with the audio
// extension of the batch's file type (UFileExtensions). As its base otherwise.
#include "media/CBatchFileNameMonitor.h"

class CAudioBatchFileNameMonitor : public CBatchFileNameMonitor {
public:
    CAudioBatchFileNameMonitor();
    CAudioBatchFileNameMonitor(const CAudioBatchFileNameMonitor& other);
    CAudioBatchFileNameMonitor& operator=(const CAudioBatchFileNameMonitor& other);
    ~CAudioBatchFileNameMonitor() override;

    // "err" without a batch.
    CString GetExtension() const override;
};
