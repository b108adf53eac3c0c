#pragma once
// CAudioBatchLoop: converts an audio batch file by file through an audio converter
// administrator, with the media loop's checks, overwrite question and one message naming every
// file that failed; a failed file never stops the run.
// The batch is borrowed (see CMediaBatchLoop). User-interface thread only; never copied.
#include "panels/CMediaBatchLoop.h"

class CAudioBatchLoop : public CMediaBatchLoop {
public:
    CAudioBatchLoop();
    ~CAudioBatchLoop() override;

    // A new audio converter administrator; the loop owns it.
    CDirectShowAdministrator* CreateAdministrator() override;
    // The batch's settings and the item onto the administrator, then Create and Play.
    bool ProcessItem() override;

    // Done durations plus the running item's share, over the total; 0 for a total of 0.
    double GetProgress() override;
    // The administrator's progress action; null without one.
    CProgressAction* GetChildAction() override;
};
