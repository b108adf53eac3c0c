#pragma once
// CWmvHandlerInputFilters: the Windows Media chain through the older Windows Media source, whose
// two outputs may carry either stream: the one the "ICM Handler" takes is the video, the other
// goes to the "ACM Handler". Owns both handler wrappers besides what CWmvInputFilters owns.
// One thread at a time.
#include "graph/wrappers/CConverterFilters.h"
#include "graph/input/CFormatInputFilters.h"

class CWmvHandlerInputFilters : public CWmvInputFilters {
public:
    explicit CWmvHandlerInputFilters(CDirectShowGraph* graph);
    // Releases, deletes the handlers, then as CWmvInputFilters.
    virtual ~CWmvHandlerInputFilters();
    bool AllocateFilters() override;
    // The source, then the ICM and the ACM handler.
    bool CreateFilters() override;
    bool ConnectFilters() override;
    CFilterPin* GetVideoOutPin() override;
    CFilterPin* GetAudioOutPin() override;
    void Disconnect() override;
    void Release() override;

protected:
    CAsfIcmHandler* mIcmHandler; // owned
    CAsfAcmHandler* mAcmHandler; // owned
};
