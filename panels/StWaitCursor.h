#pragma once
// StWaitCursor: shows the wait cursor for its scope and puts back the cursor it replaced.
// User-interface thread only.
#include "platform/user/Gdi.h"

class StWaitCursor {
public:
    StWaitCursor() : mPrevious(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~StWaitCursor() { SetCursor(mPrevious); }
    StWaitCursor(const StWaitCursor&) = delete;
    StWaitCursor& operator=(const StWaitCursor&) = delete;

private:
    HCURSOR mPrevious;
};
