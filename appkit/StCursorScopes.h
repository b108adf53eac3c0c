#pragma once
// Cursor scopes: for their lifetime the system's move cursor (StSelectCursor, while the user
// marks something on the screen) or its wait cursor (StWaitCursor) is set; the destructor sets
// the cursor that was in force before, so nested scopes restore in reverse order. The
// user-interface thread.
#include "platform/user/UserTypes.h"

class StSelectCursor {
public:
    StSelectCursor();
    virtual ~StSelectCursor();
    StSelectCursor(const StSelectCursor&) = delete;
    StSelectCursor& operator=(const StSelectCursor&) = delete;

private:
    HCURSOR mPrevious;
};

class StWaitCursor {
public:
    StWaitCursor();
    virtual ~StWaitCursor();
    StWaitCursor(const StWaitCursor&) = delete;
    StWaitCursor& operator=(const StWaitCursor&) = delete;

private:
    HCURSOR mPrevious;
};
