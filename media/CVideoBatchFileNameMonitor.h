#pragma once
// CVideoBatchFileNameMonitor: the batch file-name monitor that names items with the video
// extension of the batch's file type (UFileExtensions). As its base otherwise.
#include "media/CBatchFileNameMonitor.h"

class CVideoBatchFileNameMonitor : public CBatchFileNameMonitor {
public:
    CVideoBatchFileNameMonitor();
    CVideoBatchFileNameMonitor(const CVideoBatchFileNameMonitor& other);
    CVideoBatchFileNameMonitor& operator=(const CVideoBatchFileNameMonitor& other);
    ~CVideoBatchFileNameMonitor() override;

    // "err" without a batch.
    CString GetExtension() const override;
};
